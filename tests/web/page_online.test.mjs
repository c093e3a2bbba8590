// Two pages playing one online game through the real kiemura-relay, in a
// real Chromium: a two-player game driven by keys on both pages, with a
// delay on the way; both save the same replay, and the simulator plays it to
// the checkpoints both pages wrote at every game end. A join that finds no
// game, and a host who leaves before anyone came; a hidden page pausing the
// game on both sides; a page closed mid-game pausing its friend's, which
// then ends cleanly.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before, describe, it } from 'node:test';

import { hold, openGame, setHidden, startBrowser } from './harness.mjs';
import {
  meet, pause, replayOf, setTwoPlayers, simulatorCheckpoints, startDelay, startRelay, virtualTime, waitForConnection,
  waitFor, waitForEnd, waitForPicture,
} from './online.mjs';

// Both pages' keys: two players set on the settings screen by the host, a
// game started by the joiner, both worms steered, the game ended by the
// joiner's Esc and the program by the host's.
async function playTwoPlayerGame(host, joiner) {
  await setTwoPlayers(host);
  await pause(400);
  await hold(joiner, 'Enter', 100);
  await Promise.all([waitForPicture(host, 480), waitForPicture(joiner, 480)]);
  await Promise.all([hold(host, 'ArrowLeft', 400), hold(joiner, 'ArrowRight', 300)]);
  await Promise.all([hold(host, 'ArrowRight', 300), hold(joiner, 'KeyA', 400)]);
  await hold(joiner, 'Escape', 100);
  await Promise.all([waitForPicture(host, 400), waitForPicture(joiner, 400)]);
  await pause(300);
  await hold(host, 'Escape', 100);
}

describe('an online game between two pages', () => {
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

  for (const roundTrip of [50, 150]) {
    it(`plays a two-player game driven by keys on both pages at ${roundTrip} ms round trip`, async () => {
      const delay = await startDelay(relay.port, roundTrip / 4);
      try {
        const { host, joiner } = await meet(session.browser, session.url, delay.url);
        await playTwoPlayerGame(host, joiner);
        const [hostEnd, joinerEnd] = await Promise.all([waitForEnd(host), waitForEnd(joiner)]);
        for (const end of [hostEnd, joinerEnd]) assert.equal(end.lastRun.message, 'ended: the game is over');
        assert.match(await host.textContent('#online'), /^Ended: the game is over\.$/);

        const replay = await replayOf(host);
        assert.equal(await replayOf(joiner), replay);
        // The keys of both players, the joiner's arrows steering worm 2 as A and D.
        for (const key of ['down', 'right', 'enter', 'left', 'd', 'a', 'esc']) assert.match(replay, new RegExp(`press ${key}\\n`));
        const expected = simulatorCheckpoints(replay);
        assert.ok(expected.length >= 2, 'a game end and the program\'s end');
        assert.deepEqual(hostEnd.lastRun.checkpoints, expected);
        assert.deepEqual(joinerEnd.lastRun.checkpoints, expected);

        // The button saves the very same file.
        const [download] = await Promise.all([joiner.waitForEvent('download'), joiner.click('#save-replay')]);
        assert.equal(fs.readFileSync(await download.path(), 'utf8'), replay);
        assert.deepEqual([...host.errors, ...joiner.errors], []);
        await host.context().close();
        await joiner.context().close();
      } finally {
        delay.close();
      }
    });
  }

  it('says why a join finds no game, and ends a session its host leaves before anyone came', async () => {
    const relayed = session.url + '?relay=' + encodeURIComponent(relay.url);
    const joiner = await openGame(session.browser, relayed + '&join=ABCDE-FGHJK');
    await waitForEnd(joiner);
    assert.equal(await joiner.textContent('#online'), 'Ended: no game with that code.');
    // It never started: nothing is offered to save.
    assert.match(await joiner.textContent('#status'), /^The online game never started\./);
    assert.match(await joiner.textContent('#notice'), /^The online game never started: no game with that code\./);
    for (const id of ['#save-replay', '#save-gif']) assert.ok(await joiner.isDisabled(id), id);
    const host = await openGame(session.browser, relayed);
    await host.click('#host-online');
    await waitForConnection(host, 'waiting');
    await host.waitForFunction(() => document.getElementById('session-code'));
    await host.click('#leave-online');
    const end = await waitForEnd(host);
    assert.equal(end.lastRun.message, 'ended: a player left the game');
    assert.deepEqual([...joiner.errors, ...host.errors], []);
    await joiner.context().close();
    await host.context().close();
  });

  it('hands over the game: the code selected or copied, the link copied or opened in a tab of its own', async () => {
    const relayed = session.url + '?relay=' + encodeURIComponent(relay.url);
    const host = await openGame(session.browser, relayed, { permissions: ['clipboard-read', 'clipboard-write'] });
    await host.click('#host-online');
    const { online } = await waitFor(host, 'a session code', (s) => s.online?.code);
    await host.waitForFunction(() => document.getElementById('session-code'));
    const link = await host.getAttribute('#join-link', 'href');
    const clipboard = () => host.evaluate(() => navigator.clipboard.readText());
    // With the keyboard at the game, as a host has it.
    await host.focus('#game');
    await host.click('#session-code');
    await host.waitForFunction((code) => String(window.getSelection()) === code, online.code);
    await host.click('#copy-code');
    await host.waitForFunction(() => /The code is copied/.test(document.getElementById('status').textContent));
    assert.equal(await clipboard(), online.code);
    await host.click('#copy-link');
    await host.waitForFunction(() => /The link is copied/.test(document.getElementById('status').textContent));
    assert.equal(await clipboard(), link);
    // The link joins from a tab of its own; the host's page stays with its game.
    await host.focus('#game');
    const [friend] = await Promise.all([host.context().waitForEvent('page'), host.click('#join-link')]);
    assert.equal(friend.url(), link);
    assert.equal(host.url(), relayed);
    await waitForConnection(host, 'connected');
    assert.deepEqual(host.errors, []);
    await host.context().close();
  });

  it('shows the link\'s round trip, not the page\'s frames', async () => {
    const { host, joiner } = await meet(session.browser, session.url, relay.url);
    // On this machine's loopback the round trip is well under a display
    // frame; counted in frames it would never be.
    await host.waitForFunction(() => {
      const shown = /^Connected, (\d+) ms/.exec(document.getElementById('online').textContent);
      return shown && Number(shown[1]) < 16;
    }, null, { timeout: 20000 });
    await host.context().close();
    await joiner.context().close();
  });

  it('says so when this page\'s own connection goes, and the friend\'s page that the friend left', async () => {
    const delay = await startDelay(relay.port, 0);
    try {
      const host = await openGame(session.browser, session.url + '?relay=' + encodeURIComponent(delay.url));
      await host.click('#host-online');
      const { online } = await waitFor(host, 'a session code', (s) => s.online?.code);
      const joiner = await openGame(session.browser,
        session.url + '?relay=' + encodeURIComponent(relay.url) + '&join=' + online.code);
      for (const page of [host, joiner]) await waitForConnection(page, 'connected');
      delay.cut(1500);
      await waitForConnection(host, 'lost');
      assert.match(await host.textContent('#online'), /^This page lost its connection, trying again\.$/);
      await waitForConnection(joiner, 'left');
      assert.match(await joiner.textContent('#online'), /^The friend left\.$/);
      // Back after the cut, both go on.
      for (const page of [host, joiner]) await waitForConnection(page, 'connected');
      // The browser says so of each try refused meanwhile.
      assert.deepEqual([...host.errors.filter((error) => !/^WebSocket connection to /.test(error)), ...joiner.errors], []);
      await host.context().close();
      await joiner.context().close();
    } finally {
      delay.close();
    }
  });

  it('pauses the game on both sides while a page is hidden, and goes on when it is shown', async () => {
    const { host, joiner } = await meet(session.browser, session.url, relay.url);
    await hold(host, 'Enter', 100);
    await waitForPicture(joiner, 480);
    await setHidden(host, true);
    await joiner.waitForFunction(() => /, paused\.$/.test(document.getElementById('online').textContent));
    const stood = await virtualTime(joiner);
    await pause(500);
    assert.equal(await virtualTime(joiner), stood, 'the friend\'s game stood still');
    await setHidden(host, false);
    await joiner.waitForFunction(() => !/paused/.test(document.getElementById('online').textContent));
    await pause(300);
    assert.ok((await virtualTime(joiner)) > stood, 'and goes on');
    assert.deepEqual([...host.errors, ...joiner.errors], []);
    await host.context().close();
    await joiner.context().close();
  });

  it('pauses when the friend\'s page is closed mid-game, then ends cleanly', async () => {
    const shortRelay = await startRelay(['--rejoin', '1']);
    try {
      const { host, joiner } = await meet(session.browser, session.url, shortRelay.url);
      await hold(host, 'Enter', 100);
      await waitForPicture(joiner, 480);
      await hold(joiner, 'KeyD', 200);
      await pause(300);
      await joiner.context().close();
      await waitForConnection(host, 'left');
      const end = await waitForEnd(host);
      assert.equal(end.lastRun.message, 'ended: the friend left');
      const replay = await replayOf(host);
      assert.match(replay, /press d\n/);
      assert.deepEqual(end.lastRun.checkpoints, simulatorCheckpoints(replay));
      assert.deepEqual(host.errors, []);
      await host.context().close();
    } finally {
      shortRelay.close();
    }
  });
});
