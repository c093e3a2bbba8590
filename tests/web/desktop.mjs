// What the tests of the page against the desktop game share: a desktop side
// (the headless kiemura-peer, or a real kiemura window) run with its
// session's replay and checkpoints written to a folder of its own, a virtual
// X server for the window, and xdotool to find the window and press its keys.

import { execFile, execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { promisify } from 'node:util';

import { simulator } from './harness.mjs';
import { pause } from './online.mjs';

const run = promisify(execFile);
const programs = path.dirname(simulator);
export const peerProgram = process.env.KIEMURA_PEER || path.join(programs, 'kiemura-peer');
export const desktopProgram = process.env.KIEMURA_DESKTOP || path.join(programs, 'kiemura');

// A desktop side started as `program args` (kiemura-peer also gets the
// script `script` to play), writing --record and --checkpoints into a
// folder of its own, its output lines kept: { pid, output, line(pattern),
// finished(), record(), checkpoints(), close() }.
export function startSide(program, args, { script, env } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kiemura-desktop-'));
  const record = path.join(dir, 'record.txt');
  const checkpoints = path.join(dir, 'checkpoints.jsonl');
  const command = [...args, '--record', record, '--checkpoints', checkpoints];
  if (script !== undefined) {
    fs.writeFileSync(path.join(dir, 'script.txt'), script);
    command.push(path.join(dir, 'script.txt'));
  }
  const child = spawn(program, command, { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, ...env } });
  const output = [];
  const listeners = new Set();
  for (const stream of [child.stdout, child.stderr]) {
    readline.createInterface({ input: stream }).on('line', (text) => {
      output.push(text);
      for (const listener of listeners) listener();
    });
  }
  const exited = new Promise((resolve) => child.on('exit', (status, signal) => resolve(status ?? signal)));
  const name = path.basename(program);
  return {
    pid: child.pid,
    output,
    // The first output line matching `pattern`, its match; an error naming
    // what was said if none comes within `timeout` ms or the side ends first.
    line(pattern, timeout = 20000) {
      return new Promise((resolve, reject) => {
        const look = () => {
          const match = output.map((text) => text.match(pattern)).find(Boolean);
          if (!match) return false;
          done();
          resolve(match);
          return true;
        };
        const timer = setTimeout(() => {
          done();
          reject(new Error(`${name} said no ${pattern} but: ${output.join(' | ')}`));
        }, timeout);
        const done = () => {
          clearTimeout(timer);
          listeners.delete(look);
        };
        listeners.add(look);
        look();
        exited.then(() => setTimeout(() => {
          if (listeners.has(look)) {
            done();
            reject(new Error(`${name} ended without ${pattern}: ${output.join(' | ')}`));
          }
        }, 100));
      });
    },
    // The exit status once the side has ended, within `timeout` ms.
    async finished(timeout = 20000) {
      const status = await Promise.race([exited, pause(timeout).then(() => undefined)]);
      if (status === undefined) throw new Error(`${name} is still running: ${output.join(' | ')}`);
      if (status !== 0) throw new Error(`${name} ended with ${status}: ${output.join(' | ')}`);
      return status;
    },
    record: () => fs.readFileSync(record, 'utf8'),
    checkpoints: () => fs.readFileSync(checkpoints, 'utf8').trim().split('\n'),
    close() {
      if (child.exitCode === null && child.signalCode === null) child.kill();
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

// The first of `tools` not on the PATH, or null when all are.
export function missingTool(tools) {
  for (const tool of tools) {
    try {
      execFileSync('sh', ['-c', 'command -v "$1"', 'sh', tool], { stdio: 'ignore' });
    } catch {
      return tool;
    }
  }
  return null;
}

// A virtual X server on a display number of its own, which it picks and
// tells; no window manager. It does not start afresh when its last client
// leaves, since a program connecting meanwhile would be refused.
// { display, close() }.
export async function startXvfb() {
  const args = ['-displayfd', '3', '-screen', '0', '1024x768x24', '-nolisten', 'tcp', '-noreset'];
  const server = spawn('Xvfb', args, {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  const said = [];
  server.stderr.on('data', (chunk) => said.push(chunk));
  const number = await new Promise((resolve, reject) => {
    let text = '';
    server.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.trim());
    });
    server.on('exit', () => reject(new Error('Xvfb did not start: ' + Buffer.concat(said).toString())));
  });
  return {
    display: ':' + number,
    close() {
      server.kill();
    },
  };
}

// The first visible window of process `pid`, once it shows (up to a
// minute). A search fails outright when a window it looks at goes away
// meanwhile (the game's short-lived probe windows), so it is asked again.
async function visibleWindowOf(display, pid) {
  for (let attempt = 0; attempt < 600; ++attempt) {
    const found = await xdotool(display, ['search', '--onlyvisible', '--pid', String(pid)]).catch(() => '');
    if (found !== '') return found.split('\n')[0];
    await pause(100);
  }
  throw new Error(`no window of process ${pid} showed within a minute`);
}

// xdotool on `display`: its output.
export async function xdotool(display, args) {
  const { stdout } = await run('xdotool', args, { env: { ...process.env, DISPLAY: display }, timeout: 60000 });
  return stdout.trim();
}

// The window of process `pid` once it shows, and with the keyboard: a
// window takes the focus only once it is mapped and viewable, so that is
// asked again for a few seconds.
export async function windowOf(display, pid) {
  const window = await visibleWindowOf(display, pid);
  for (let attempt = 0; ; ++attempt) {
    try {
      await xdotool(display, ['windowfocus', '--sync', window]);
      return window;
    } catch (error) {
      if (attempt === 100) throw error;
      await pause(100);
    }
  }
}

// Waits until window's title matches `pattern`; the title.
export async function waitForTitle(display, window, pattern, timeout = 20000) {
  const until = Date.now() + timeout;
  for (;;) {
    const title = await xdotool(display, ['getwindowname', window]);
    if (pattern.test(title)) return title;
    if (Date.now() > until) throw new Error(`the window's title stays ${JSON.stringify(title)}, not ${pattern}`);
    await pause(100);
  }
}

// Holds each of `keys` (X key names) down in the focused window for
// `milliseconds`, with a short gap after each, as a player's presses long
// enough for the settings loop to see.
export async function pressKeys(display, keys, milliseconds = 80) {
  for (const key of keys) {
    await xdotool(display, ['keydown', key, 'sleep', String(milliseconds / 1000), 'keyup', key]);
    await pause(150);
  }
}
