// Measures the page's CPU use over ten seconds each, two ways: the whole
// browser (every process of it, from /proc: the page's renderer and the
// browser's own work for it, its GPU and network services) and the page's
// main thread alone (its task time, from Chromium's performance metrics);
// side by side with two yardsticks. A run of it measures, in order: a blank page; the settings
// screen, left alone (from 5 s after the page loaded); a game (the worm circling with Left held); a page that
// only draws the game's picture as the game's page does (picture_yardstick.html,
// at the frames a second and rows a frame the game just drew); then the
// same settings screen and game on the host's page of an online game with a
// second page through kiemura-relay, at 0 and 150 ms round trip, the friend
// steering now and then so that the host's game goes back, and what going
// back cost in the page. The friend's page is in a browser of its own, so
// that the measured browser holds the host's page alone. Each run prints one line each; at the end, the
// medians over the runs and the ratios the goals are about.
//
//   node cpu.mjs [RUNS]   (3 unless given; after make web and the native
//                          build; Chromium on PATH)

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { browserSeconds, launchedBrowser } from './browser_cpu.mjs';
import { hold, openGame, startBrowser, waitForState } from './harness.mjs';
import { meet, startDelay, startRelay, waitForPicture } from './online.mjs';

const seconds = 10;
// How long a page just loaded is left before its idle settings screen is measured.
const settle = 5000;
const runs = Number(process.argv[2] || 3);
const yardstick = path.join(path.dirname(fileURLToPath(import.meta.url)), 'picture_yardstick.html');

// Every figure measured, by name, one value a run.
const figures = new Map();
function note(name, value) {
  if (!figures.has(name)) figures.set(name, []);
  figures.get(name).push(value);
}

async function taskSeconds(client) {
  const { metrics } = await client.send('Performance.getMetrics');
  return metrics.find((metric) => metric.name === 'TaskDuration').value;
}

// The measured browser's root process.
let measuredRoot = 0;

// The share of one core over the measurement, while `meanwhile` runs, of
// the whole browser and of the page's main thread (noted as the figures
// `what` and `what, main thread`).
async function measure(page, client, what, meanwhile = async () => {}) {
  const startTask = await taskSeconds(client);
  const startWhole = browserSeconds(measuredRoot);
  const start = Date.now();
  await Promise.all([page.waitForTimeout(seconds * 1000), meanwhile()]);
  const used = (await taskSeconds(client)) - startTask;
  const whole = browserSeconds(measuredRoot) - startWhole;
  const wall = (Date.now() - start) / 1000;
  const share = (100 * whole) / wall;
  const mainShare = (100 * used) / wall;
  note(what, share);
  note(what + ', main thread', mainShare);
  console.log(`${what}: ${share.toFixed(2)} % of one core, the whole browser; ` +
    `${mainShare.toFixed(2)} % its main thread (${whole.toFixed(2)} s and ${used.toFixed(2)} s in ${wall.toFixed(1)} s)`);
}

async function measured(page) {
  const client = await page.context().newCDPSession(page);
  await client.send('Performance.enable');
  return client;
}

async function measureBlank(browser) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  await page.goto('about:blank');
  // As long as the game's page is left before its measure.
  await page.waitForTimeout(settle);
  await measure(page, await measured(page), 'blank page');
  await context.close();
}

// The page that only draws the picture, as the game drew it.
async function measurePicture(browser, url, drawn) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const address = url + 'picture_yardstick.html';
  await context.route(address + '*', (route) => route.fulfill({ path: yardstick, contentType: 'text/html' }));
  const page = await context.newPage();
  const asked = new URLSearchParams(Object.entries(drawn).map(([name, value]) => [name, String(value)]));
  await page.goto(address + '?' + asked);
  await measure(page, await measured(page), 'drawing the picture alone');
  await context.close();
}

// The settings screen and a game; what the game drew, for the yardstick.
async function measureOffline(browser, url) {
  const page = await openGame(browser, url);
  const client = await measured(page);
  await waitForState(page, 'the settings screen', (s) => s.pictureHeight === 400);
  await page.focus('#game');
  // The page's start (compiling the game, its first garbage) is done by then.
  await page.waitForTimeout(settle);
  await measure(page, client, 'settings screen');
  await hold(page, 'Enter', 100);
  await page.keyboard.down('ArrowLeft');
  await waitForState(page, 'the playing screen', (s) => s.pictureHeight === 480);
  const before = await page.evaluate(() => window.kiemuraTest.shown && window.kiemuraTest.shown());
  const start = Date.now();
  await measure(page, client, 'game running');
  const after = await page.evaluate(() => window.kiemuraTest.shown && window.kiemuraTest.shown());
  const wall = (Date.now() - start) / 1000;
  await page.keyboard.up('ArrowLeft');
  const { gameEnds } = await page.evaluate(() => window.kiemuraTest.state());
  if (gameEnds !== 0) console.log('(the game ended while it was measured)');
  const box = await page.locator('#game').boundingBox();
  await page.context().close();
  // An older build of the page does not say what it drew.
  if (!before) return null;
  const frames = after.frames - before.frames;
  const drawn = {
    fps: (frames / wall).toFixed(2),
    rows: ((after.rows - before.rows) / Math.max(1, frames)).toFixed(1),
    width: after.canvasWidth,
    height: after.canvasHeight,
    shownWidth: box.width.toFixed(1),
    shownHeight: box.height.toFixed(1),
  };
  console.log(`  the game drew ${drawn.fps} pictures a second, ${drawn.rows} rows each`);
  return drawn;
}

// The friend's worm circles too, its key let go of and pressed again every
// 600 ms: keys that come late to the host.
async function friendSteers(joiner) {
  const until = Date.now() + seconds * 1000 - 500;
  while (Date.now() < until) {
    await hold(joiner, 'KeyD', 500);
    await joiner.waitForTimeout(100);
  }
}

async function measureOnline(browser, friendBrowser, url, relay, roundTrip) {
  const delay = await startDelay(relay.port, roundTrip / 4);
  try {
    const { host, joiner } = await meet(browser, url, delay.url, friendBrowser);
    const client = await measured(host);
    await measure(host, client, `online, ${roundTrip} ms round trip, settings screen`);
    for (let row = 0; row < 7; ++row) await hold(host, 'ArrowDown', 60);
    await hold(host, 'ArrowRight', 60);
    await host.waitForTimeout(300);
    await hold(host, 'Enter', 100);
    await host.keyboard.down('ArrowLeft');
    await waitForPicture(host, 480);
    const before = await host.evaluate(() => window.kiemuraTest.counts());
    await measure(host, client, `online, ${roundTrip} ms round trip, game running`, () => friendSteers(joiner));
    const after = await host.evaluate(() => window.kiemuraTest.counts());
    await host.keyboard.up('ArrowLeft');
    const rollbacks = after.rollbacks - before.rollbacks;
    const frames = after.rollbackFrames - before.rollbackFrames;
    const plain = after.plainFrames - before.plainFrames;
    const perRollback = (after.rollbackFrameMs - before.rollbackFrameMs) / Math.max(1, frames);
    const perPlain = (after.plainFrameMs - before.plainFrameMs) / Math.max(1, plain);
    const again = (after.virtualAgainMs - before.virtualAgainMs) / Math.max(1, rollbacks);
    console.log(`  going back: ${rollbacks} rollbacks, ${again.toFixed(0)} ms of game run again each; ` +
      `a frame that goes back ${perRollback.toFixed(2)} ms, one that does not ${perPlain.toFixed(2)} ms`);
    const { gameEnds } = await host.evaluate(() => window.kiemuraTest.state());
    if (gameEnds !== 0) console.log('  (the game ended while it was measured)');
    await host.context().close();
    await joiner.context().close();
  } finally {
    delay.close();
  }
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function summary() {
  const of = (name) => (figures.has(name) ? median(figures.get(name)) : NaN);
  console.log(`\nmedians of ${runs} runs (share of one core):`);
  for (const [name, values] of figures) {
    console.log(`  ${name}: ${of(name).toFixed(2)} %  (${values.map((v) => v.toFixed(2)).join(', ')})`);
  }
  // The goals are the whole browser's; the main thread's alone beside them.
  for (const [part, suffix] of [['the whole browser', ''], ['the main thread', ', main thread']]) {
    const at = (name) => of(name + suffix);
    const game = at('game running');
    console.log(`${part}:`);
    console.log(`  settings screen above a blank page: ${(at('settings screen') - at('blank page')).toFixed(2)} points (goal: at most 0.5)`);
    console.log(`  game against drawing the picture alone: ${(game / at('drawing the picture alone')).toFixed(2)} times (goal: at most 1.2)`);
    for (const roundTrip of [0, 150]) {
      const online = at(`online, ${roundTrip} ms round trip, game running`);
      const settings = at(`online, ${roundTrip} ms round trip, settings screen`);
      console.log(`  online game at ${roundTrip} ms against the offline game: ${(online / game).toFixed(2)} times (goal: at most 1.3)`);
      console.log(`  online settings screen at ${roundTrip} ms above the offline one: ${(settings - at('settings screen')).toFixed(2)} points (goal: at most 1)`);
    }
  }
}

const { launched: session, root } = await launchedBrowser(startBrowser);
measuredRoot = root;
const friend = await startBrowser();
const relay = await startRelay();
try {
  for (let run = 1; run <= runs; ++run) {
    console.log(`run ${run} of ${runs}:`);
    await measureBlank(session.browser);
    const drawn = await measureOffline(session.browser, session.url);
    if (drawn) await measurePicture(session.browser, session.url, drawn);
    for (const roundTrip of [0, 150]) await measureOnline(session.browser, friend.browser, session.url, relay, roundTrip);
  }
  summary();
} finally {
  relay.close();
  await friend.close();
  await session.close();
}
