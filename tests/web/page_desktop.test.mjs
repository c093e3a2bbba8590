// The page against the desktop game, in a real Chromium: against the
// headless kiemura-peer through the real kiemura-relay behind a proxy that
// delays every byte (the page hosting and the peer joining, and the other
// way round), straight to a peer that listens itself, and a page whose own
// connection drops mid-game and comes back; then against a real kiemura
// window under Xvfb, its keys pressed by xdotool, through the relay,
// straight, and with the page's connection cut mid-game (the page says it
// lost its connection, the window's title that the friend left). Each plays a whole two-player game with
// keys on both sides: the page's replay is the desktop side's --record byte
// for byte, and the simulator plays it to the checkpoint lines both wrote
// at every game end.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import {
  desktopProgram, missingTool, peerProgram, pressKeys, startSide, startXvfb, waitForTitle, windowOf, xdotool,
} from './desktop.mjs';
import { hold, openGame, startBrowser } from './harness.mjs';
import {
  pause, replayOf, setTwoPlayers, simulatorCheckpoints, startDelay, startRelay, virtualTime, waitFor, waitForConnection,
  waitForEnd, waitForPicture, waitForTime,
} from './online.mjs';

// Press and release of `key` at `at` ms, held `held` ms, as script lines.
const tap = (key, at, held) => `at ${at} press ${key}\nat ${at + held} release ${key}\n`;

// When the page hosts, it starts the game at this virtual time (the peer's
// keys are stamped in it), once the settings are made.
const pageStartsGame = 2000;

// The joining peer's part when the page hosts: worm 2 turns left, right and
// left early in the game (worms that go straight reach the wall in under
// two seconds).
const joinerScript = tap('a', 2300, 200) + tap('d', 2700, 200) + tap('a', 3100, 200);

// The hosting peer's part when the page joins: two players set on the
// settings screen, a game started, worm 1 turned, then Esc ends the game
// (if a worm has not hit something by then) and, well after that game's
// end (the settings screen takes no key for a while after one), Esc the
// program.
const hostScript = 'seed 4711\nclock 08:15:00.00\n'
  + Array.from({ length: 7 }, (_, i) => tap('down', 300 + 150 * i, 60)).join('')
  + tap('right', 1400, 60) + tap('enter', 2000, 80) + tap('left', 2600, 400)
  + tap('esc', 7000, 80) + tap('esc', 9000, 80);

const connected = (s) => s.online?.connection === 'connected';

// A page of `session` joining through the relay at `relayUrl` by the
// ?join= link of the code in `way` (CODE --relay HOST:PORT, as the desktop
// side told it).
function joinByLink(session, way, relayUrl) {
  const code = way.match(/^(\S+) --relay /)[1];
  return openGame(session.browser, session.url + '?relay=' + encodeURIComponent(relayUrl) + '&join=' + code);
}

// A page of `session` joining a game that listens itself straight, its
// HOST:PORT/CODE typed into the join field.
async function joinStraight(session, address) {
  const page = await openGame(session.browser, session.url);
  await page.fill('#join-code', address);
  await page.click('#join-online');
  return page;
}

// The page and the desktop side played one game: the same replay, the same
// checkpoint line at every game end, those the simulator plays the replay
// to; a game of two players, with worm 1's and worm 2's keys in it.
async function expectOneGame(page, side, pageEnd) {
  assert.equal(pageEnd.lastRun.message, 'ended: the game is over');
  const replay = await replayOf(page);
  assert.equal(side.record(), replay);
  const expected = simulatorCheckpoints(replay);
  assert.ok(expected.length >= 2, 'a game end and the program\'s end');
  assert.deepEqual(pageEnd.lastRun.checkpoints, expected);
  assert.deepEqual(side.checkpoints(), expected);
  assert.equal(JSON.parse(expected[0]).record['PEL!'], 2, 'a game of two players');
  assert.match(replay, /press left\n/);
  assert.match(replay, /press [ad]\n/);
  assert.deepEqual(page.errors, []);
}

// The page whose connection `delay` cut came back on a new one, after
// trying while the way was shut: the browser says so of every try the
// proxy refused, and those are taken from the page's errors.
function expectCameBack(page, delay) {
  assert.ok(delay.connections >= 2, 'the page came back on a new connection');
  const refused = (error) => /^WebSocket connection to '.*' failed: /.test(error);
  assert.ok(page.errors.some(refused), 'the page tried again while the way was shut');
  page.errors = page.errors.filter((error) => !refused(error));
}

// The page's player steers worm 2 (the joiner's arrows go as A and D).
async function steerWorm2(page) {
  await hold(page, 'ArrowRight', 300);
  await pause(200);
  await hold(page, 'KeyA', 300);
}

// The host ends the game and the program with Esc, `press(key)` being the
// host's key: pressed again until the page's session has ended, as the
// settings screen takes no key for a while after a game's end. The page's
// end as waitForEnd has it.
async function endProgram(page, press) {
  for (let attempt = 0; attempt < 30; ++attempt) {
    await press('Escape');
    try {
      return await waitFor(page, 'the session to end', (s) => s.state.running === null && s.lastRun?.kind === 4, 700);
    } catch {
      // not yet: again
    }
  }
  return waitForEnd(page);
}

describe('an online game between the page and a headless desktop peer', () => {
  let session;
  let relay;

  before(async () => {
    session = await startBrowser();
    relay = await startRelay();
  });
  after(async () => {
    relay?.close();
    await session?.close();
  });

  // The page hosts through the relay and plays worm 1 and the settings;
  // the peer joins with the code and plays worm 2 from its script.
  async function pageHostsPeerJoins(delay, relayAddress) {
    const page = await openGame(session.browser, session.url + '?relay=' + encodeURIComponent(delay.url));
    await page.click('#host-online');
    const { online } = await waitFor(page, 'a session code', (s) => s.online?.code);
    const peer = startSide(peerProgram, ['--join', online.code, '--relay', relayAddress], { script: joinerScript });
    try {
      await waitFor(page, 'the friend', (s) => connected(s) && s.state.pictureHeight === 400);
      await page.focus('#game');
      await setTwoPlayers(page);
      await waitForTime(page, pageStartsGame);
      await hold(page, 'Enter', 100);
      await waitForPicture(page, 480);
      await hold(page, 'ArrowLeft', 300);
      // The peer's taps are over at 3300 ms of the session.
      await waitForTime(page, 3500);
      const end = await endProgram(page, (key) => hold(page, key, 100));
      await peer.finished();
      assert.match(peer.output.join('\n'), /the session ended: the game is over/);
      await expectOneGame(page, peer, end);
    } finally {
      peer.close();
      await page.context().close();
    }
  }

  // The peer hosts (`hostArgs`) and plays the settings, worm 1 and the end
  // from its script; the page joins as `join` does with what the peer
  // told, and once the game shows, `atStart` happens before the page's
  // player steers worm 2.
  async function peerHostsPageJoins(hostArgs, join, atStart = async () => {}) {
    const peer = startSide(peerProgram, ['--host', ...hostArgs], { script: hostScript });
    try {
      const [, way] = await peer.line(/the friend joins with: kiemura --join (.*)$/);
      const page = await join(way);
      try {
        await waitFor(page, 'the friend', connected);
        await page.focus('#game');
        await waitForPicture(page, 480);
        await atStart(page);
        await steerWorm2(page);
        const end = await waitForEnd(page);
        await peer.finished();
        await expectOneGame(page, peer, end);
      } finally {
        await page.context().close();
      }
    } finally {
      peer.close();
    }
  }



  for (const roundTrip of [50, 150]) {
    it(`plays a whole game, the page hosting and the peer joining, at ${roundTrip} ms round trip`, async () => {
      const delay = await startDelay(relay.port, roundTrip / 4);
      try {
        await pageHostsPeerJoins(delay, `127.0.0.1:${delay.port}`);
      } finally {
        delay.close();
      }
    });

    it(`plays a whole game, the peer hosting and the page joining, at ${roundTrip} ms round trip`, async () => {
      const delay = await startDelay(relay.port, roundTrip / 4);
      try {
        await peerHostsPageJoins(['--relay', `127.0.0.1:${delay.port}`], (way) => joinByLink(session, way, delay.url));
      } finally {
        delay.close();
      }
    });
  }

  it('joins a peer that listens itself straight, HOST:PORT/CODE typed into the join field', async () => {
    await peerHostsPageJoins(['--bind', '127.0.0.1', '--port', '0'], (way) => {
      assert.match(way, /^127\.0\.0\.1:\d+\/[0-9A-Z]{5}-[0-9A-Z]{5}$/);
      return joinStraight(session, way);
    });
  });

  it('stands still while the page\'s connection is gone mid-game, comes back on a new one and goes on exactly', async () => {
    // Only the page goes through the proxy: cutting it cuts the page alone.
    const delay = await startDelay(relay.port, 10);
    try {
      await peerHostsPageJoins(['--relay', `127.0.0.1:${relay.port}`], (way) => joinByLink(session, way, delay.url), async (page) => {
        delay.cut(1500);
        // This page's own connection went: it says so, not that the friend left.
        await waitForConnection(page, 'lost');
        const stood = await virtualTime(page);
        await pause(700);
        assert.ok((await virtualTime(page)) - stood < 400, 'the page\'s game stands still within its window');
        await waitForConnection(page, 'connected');
        expectCameBack(page, delay);
        await waitForTime(page, stood + 500);
      });
    } finally {
      delay.close();
    }
  });
});

const missing = missingTool(['Xvfb', 'xdotool']);

describe('an online game between the page and a desktop kiemura window', {
  skip: missing ? `${missing} is not installed: the page against a real window under Xvfb is not tested` : false,
}, () => {
  let session;
  let relay;
  let xvfb;

  before(async () => {
    session = await startBrowser();
    relay = await startRelay();
    xvfb = await startXvfb();
  });
  after(async () => {
    xvfb?.close();
    relay?.close();
    await session?.close();
  });

  // Where the window hosts and how the page joins it, through a proxy that
  // delays every byte (`target` the port it stands before, `oneWay` what
  // makes a round trip between the two 150 ms as often as it passes the
  // proxy): through the
  // relay by the ?join= link, the window through the proxy too; straight to
  // the window's own port by HOST:PORT/CODE typed into the join field; and
  // through the relay with the page alone behind the proxy, which cuts the
  // page's connection just after the game starts: the window's title says
  // the friend left while the page is away, and both go on.
  const ways = [
    {
      name: 'through the relay',
      target: () => relay.port,
      oneWay: 150 / 4,
      hostArgs: (delay) => ['--relay', `127.0.0.1:${delay.port}`],
      join: (way, delay) => joinByLink(session, way, delay.url),
    },
    {
      name: 'straight to the window, which listens itself',
      oneWay: 150 / 2,
      hostArgs: () => ['--bind', '127.0.0.1', '--port', '0'],
      join: (way, delay) => joinStraight(session, way.replace(/:\d+\//, `:${delay.port}/`)),
    },
    {
      name: 'through the relay, the page\'s connection cut and let back mid-game,',
      target: () => relay.port,
      oneWay: 150 / 2,
      hostArgs: () => ['--relay', `127.0.0.1:${relay.port}`],
      join: (way, delay) => joinByLink(session, way, delay.url),
      atStart: async (page, window, delay) => {
        delay.cut(1500);
        // This page's own connection went: it says so, not that the friend left.
        await waitForConnection(page, 'lost');
        await waitForTitle(xvfb.display, window, /^Kiemura: the friend left$/);
        await waitForConnection(page, 'connected');
        await waitForTitle(xvfb.display, window, /^Kiemura: connected, \d+ ms$/);
        expectCameBack(page, delay);
      },
    },
  ];

  for (const way of ways) {
    it(`plays a whole game ${way.name} at 150 ms round trip, the window's keys by xdotool`, async () => {
      // Straight, the proxy stands before the window's port, known once it
      // listens.
      let delay = way.target ? await startDelay(way.target(), way.oneWay) : null;
      const desktop = startSide(desktopProgram, ['--window', '--scale', '1', '--host', ...way.hostArgs(delay)], {
        env: { DISPLAY: xvfb.display },
      });
      try {
        const [, join] = await desktop.line(/^kiemura: the friend joins with: kiemura --join (.*)$/);
        delay ??= await startDelay(Number(join.match(/:(\d+)\//)[1]), way.oneWay);
        const window = await windowOf(xvfb.display, desktop.pid);
        await waitForTitle(xvfb.display, window, /^Kiemura: waiting for the friend$/);
        const page = await way.join(join, delay);
        try {
          await waitFor(page, 'the friend', (s) => connected(s) && s.state.pictureHeight === 400);
          await waitForTitle(xvfb.display, window, /^Kiemura: connected, \d+ ms$/);
          await page.focus('#game');
          const press = (key) => pressKeys(xvfb.display, [key]);
          await pressKeys(xvfb.display, [...Array(7).fill('Down'), 'Right']);
          await pause(300);
          await press('Return');
          await waitForPicture(page, 480);
          await way.atStart?.(page, window, delay);
          await Promise.all([
            xdotool(xvfb.display, ['keydown', 'Left', 'sleep', '0.4', 'keyup', 'Left']),
            steerWorm2(page),
          ]);
          const end = await endProgram(page, press);
          await desktop.finished();
          assert.ok(desktop.output.includes('kiemura: the session ended: the game is over'), desktop.output.join('\n'));
          await expectOneGame(page, desktop, end);
        } finally {
          await page.context().close();
        }
      } finally {
        desktop.close();
        delay?.close();
      }
    });
  }
});
