// What the end-to-end tests of the page share: the page served on a free
// port of 127.0.0.1, Debian's Chromium driven by playwright-core, and the
// simulator run on the same replays for the expected results.

import { execFileSync, spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const webDir = process.env.KIEMURA_WEB || path.join(repo, 'build-web/web');
export const simulator = process.env.KIEMURA_SIM || path.join(repo, 'build/app/kiemura-sim');

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function waitForServer(url, server) {
  for (let attempt = 0; attempt < 100; ++attempt) {
    if (server.exitCode !== null) throw new Error('the web server stopped: exit status ' + server.exitCode);
    try {
      if ((await fetch(url)).ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error('the web server does not answer at ' + url);
}

function chromiumOnPath() {
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

// The page served, Chromium started: { browser, url, close() }.
export async function startBrowser() {
  if (!fs.existsSync(path.join(webDir, 'kiemura.wasm'))) throw new Error(webDir + ' holds no build: run make web');
  const port = await freePort();
  const server = spawn('python3', ['-m', 'http.server', '--bind', '127.0.0.1', String(port)], {
    cwd: webDir,
    stdio: 'ignore',
  });
  const url = `http://127.0.0.1:${port}/`;
  await waitForServer(url, server);
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: chromiumOnPath(), args });
  return {
    browser,
    url,
    async close() {
      await browser.close();
      server.kill();
    },
  };
}

// A new page of the game in a context of its own (`contextOptions` as
// Playwright takes them, `initScript` run before the page's own scripts);
// the page's errors are collected in page.errors.
export async function openPage(browser, url, contextOptions = {}, initScript = undefined) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, ...contextOptions });
  if (initScript) await context.addInitScript(initScript);
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') page.errors.push(message.text());
  });
  await page.goto(url);
  return page;
}

// A new page with the game loaded and its first run going.
export async function openGame(browser, url, contextOptions = {}, initScript = undefined) {
  const page = await openPage(browser, url, contextOptions, initScript);
  await page.evaluate(() => window.kiemuraTest.ready);
  return page;
}

// Holds a key down on the page for `milliseconds`.
export async function hold(page, key, milliseconds) {
  await page.keyboard.down(key);
  await page.waitForTimeout(milliseconds);
  await page.keyboard.up(key);
}

// Makes the page look hidden or shown to its own script, as switching tabs
// does (a headless browser never hides a page by itself).
export async function setHidden(page, hidden) {
  await page.evaluate((value) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => value });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// Waits until the test hook's state passes `test`; the state, or an error
// naming `what` after `timeout` ms.
export async function waitForState(page, what, test, timeout = 15000) {
  const until = Date.now() + timeout;
  for (;;) {
    const state = await page.evaluate(() => window.kiemuraTest.state());
    if (test(state)) return state;
    if (Date.now() > until) throw new Error('waited in vain for ' + what + ': ' + JSON.stringify(state));
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// The page's answer between two steps, made transferable: the replay so
// far, the record, the screen's text, its indices and the canvas's RGB.
export async function snapshot(page) {
  return page.evaluate(async () => {
    const answer = await window.kiemuraTest.snapshot();
    const base64 = (bytes) => {
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return btoa(text);
    };
    const rgb = new Uint8Array((answer.canvas.length / 4) * 3);
    for (let i = 0, j = 0; i < answer.canvas.length; i += 4, j += 3) rgb.set(answer.canvas.subarray(i, i + 3), j);
    return { ...answer, indices: base64(answer.indices), canvas: base64(rgb) };
  });
}

// The pixels of a P5 or P6 picture file, without its header.
function pictureData(file) {
  const header = file.toString('latin1', 0, 32).match(/^P[56]\s+(\d+)\s+(\d+)\s+(\d+)\s/);
  if (!header) throw new Error('not a picture file');
  return { width: Number(header[1]), height: Number(header[2]), data: file.subarray(header[0].length) };
}

// Runs the simulator on a script; { summary, record, text, screen } where
// screen holds the pixels of the .pgm (colour indices) or .ppm (RGB) asked for.
export function simulate(script, { stop, picture = 'pgm' } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kiemura-web-'));
  try {
    const scriptFile = path.join(dir, 'replay.txt');
    fs.writeFileSync(scriptFile, script);
    const args = [scriptFile, '--record', path.join(dir, 'record.json'), '--text', path.join(dir, 'text.txt'),
      '--screen', path.join(dir, 'screen.' + picture)];
    if (stop !== undefined) args.push('--stop', stop);
    // The summary line is the simulator's standard error.
    const run = spawnSync(simulator, args, { encoding: 'utf8' });
    if (run.status !== 0) throw new Error('kiemura-sim: exit status ' + run.status + ': ' + run.stderr);
    const summary = run.stderr.trim();
    return {
      summary,
      record: fs.readFileSync(path.join(dir, 'record.json'), 'utf8'),
      text: fs.readFileSync(path.join(dir, 'text.txt'), 'utf8'),
      screen: pictureData(fs.readFileSync(path.join(dir, 'screen.' + picture))),
    };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}
