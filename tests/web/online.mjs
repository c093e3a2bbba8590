// What the online tests and figures of the page share: the real kiemura-relay
// on a free port of 127.0.0.1, a proxy in front of it that delays every
// byte (and cuts its connections when told), two pages meeting through it,
// the keys that set two players, and the simulator's checkpoints of a
// replay.

import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';

import { hold, openGame, simulator } from './harness.mjs';

export const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

export const relayProgram = process.env.KIEMURA_RELAY || path.join(path.dirname(simulator), 'kiemura-relay');

// The relay started with `args`, its port read from its start line:
// { port, url, close() }.
export async function startRelay(args = []) {
  const relay = spawn(relayProgram, ['--listen', '127.0.0.1:0', ...args], { stdio: ['ignore', 'pipe', 'inherit'] });
  const line = await new Promise((resolve, reject) => {
    relay.on('error', reject);
    relay.on('exit', (status) => reject(new Error('kiemura-relay stopped: exit status ' + status)));
    readline.createInterface({ input: relay.stdout }).once('line', resolve);
  });
  const port = Number(line.match(/listening on 127\.0\.0\.1:(\d+)$/)[1]);
  return {
    port,
    url: `ws://127.0.0.1:${port}/`,
    close() {
      relay.kill();
    },
  };
}

// A TCP proxy on 127.0.0.1 to `port` that holds every chunk `oneWay` ms in
// each direction, keeping their order: a page's round trip to its friend
// through it passes it four times. cut(refuseFor) drops every connection
// it holds and refuses new ones for `refuseFor` ms, as a network that goes
// away for a while; `connections` counts those it has taken.
// { port, url, connections, cut(refuseFor), close() }.
export async function startDelay(port, oneWay) {
  const sockets = new Set();
  let refusingUntil = 0;
  const forward = (from, to) => {
    from.on('data', (chunk) => setTimeout(() => to.write(chunk), oneWay));
    from.on('end', () => setTimeout(() => to.end(), oneWay));
    from.on('error', () => to.destroy());
    from.on('close', () => sockets.delete(from));
  };
  const proxy = {
    port: 0,
    url: '',
    connections: 0,
    cut(refuseFor) {
      refusingUntil = Date.now() + refuseFor;
      for (const socket of sockets) socket.destroy();
    },
    close() {
      for (const socket of sockets) socket.destroy();
      server.close();
    },
  };
  const server = net.createServer((client) => {
    if (Date.now() < refusingUntil) {
      client.destroy();
      return;
    }
    ++proxy.connections;
    const relay = net.connect(port, '127.0.0.1');
    for (const socket of [client, relay]) sockets.add(socket);
    forward(client, relay);
    forward(relay, client);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  proxy.port = server.address().port;
  proxy.url = `ws://127.0.0.1:${proxy.port}/`;
  return proxy;
}

// Waits until what the page's test hook shows passes `test`: { state,
// online, lastRun, checkpoints } (the online game's checkpoint lines so far).
export async function waitFor(page, what, test, timeout = 20000) {
  const until = Date.now() + timeout;
  for (;;) {
    const seen = await page.evaluate(() => ({
      state: window.kiemuraTest.state(),
      online: window.kiemuraTest.online(),
      lastRun: window.kiemuraTest.lastRun(),
      checkpoints: window.kiemuraTest.checkpoints(),
    }));
    if (test(seen)) return seen;
    if (Date.now() > until) {
      const { kind, outcome, message } = seen.lastRun || {};
      const shown = { ...seen, lastRun: { kind, outcome, message }, checkpoints: seen.checkpoints.length };
      throw new Error('waited in vain for ' + what + ': ' + JSON.stringify(shown));
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// The host's page and the joiner's, meeting through the relay at `relayUrl`:
// the host clicks Host a game online, the joiner opens the link it shows
// (in `joinerBrowser` when given). Both stand connected on the settings
// screen. { host, joiner, code }.
export async function meet(browser, url, relayUrl, joinerBrowser = browser) {
  const host = await openGame(browser, url + '?relay=' + encodeURIComponent(relayUrl));
  await host.click('#host-online');
  const waiting = await waitFor(host, 'a session code', (s) => s.online?.code);
  const link = await host.getAttribute('#join-link', 'href');
  const joiner = await openGame(joinerBrowser, link);
  for (const page of [host, joiner]) {
    await waitFor(page, 'the friend', (s) => s.online?.connection === 'connected' && s.state.pictureHeight === 400);
    await page.focus('#game');
  }
  return { host, joiner, code: waiting.online.code };
}

// The settings screen's keys of the player on `page` that make the game one
// of two players: down to the players' row, one more.
export async function setTwoPlayers(page) {
  for (let row = 0; row < 7; ++row) {
    await hold(page, 'ArrowDown', 60);
    await pause(60);
  }
  await hold(page, 'ArrowRight', 60);
}

// The session's merged replay as the page has it so far.
export async function replayOf(page) {
  return page.evaluate(async () => (await window.kiemuraTest.snapshot()).replay);
}

// The session's virtual time on the page, in ms.
export async function virtualTime(page) {
  return Number((await page.evaluate(() => window.kiemuraTest.snapshot())).at);
}

// Waits until the session's virtual time on the page has reached `time` ms.
export async function waitForTime(page, time, timeout = 20000) {
  const until = Date.now() + timeout;
  for (;;) {
    const now = await virtualTime(page);
    if (now >= time) return now;
    if (Date.now() > until) throw new Error(`the session stands at ${now} ms, not ${time}`);
    await pause(50);
  }
}

export function waitForPicture(page, height) {
  return waitFor(page, 'a picture of ' + height + ' rows', (s) => s.state.pictureHeight === height);
}

export function waitForEnd(page) {
  return waitFor(page, 'the session to end', (s) => s.state.running === null && s.lastRun?.kind === 4, 30000);
}

export function waitForConnection(page, connection) {
  return waitFor(page, 'the connection ' + connection, (s) => s.online?.connection === connection);
}

// The checkpoint lines kiemura-sim writes for a replay.
export function simulatorCheckpoints(replay) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kiemura-online-'));
  try {
    const scriptFile = path.join(dir, 'replay.txt');
    const checkpoints = path.join(dir, 'checkpoints.jsonl');
    fs.writeFileSync(scriptFile, replay);
    execFileSync(simulator, [scriptFile, '--checkpoints', checkpoints], { encoding: 'utf8' });
    return fs.readFileSync(checkpoints, 'utf8').trim().split('\n');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}
