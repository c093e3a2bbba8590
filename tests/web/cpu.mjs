// Measures the page's CPU use: the main thread's task time, from Chromium's
// performance metrics, over ten seconds of a game (the worm circling with
// Left held) and ten seconds of the settings screen; then the same on the
// host's page of an online game with a second page through kiemura-relay,
// at 0 and 150 ms round trip, the friend steering now and then so that the
// host's game goes back, and what going back cost in the page. Prints one
// line each.
//
//   node cpu.mjs     (after make web and the native build; Chromium on PATH)

import { hold, openGame, startBrowser, waitForState } from './harness.mjs';
import { meet, startDelay, startRelay, waitForPicture } from './online.mjs';

const seconds = 10;

async function taskSeconds(client) {
  const { metrics } = await client.send('Performance.getMetrics');
  return metrics.find((metric) => metric.name === 'TaskDuration').value;
}

// The share of one core over the measurement, while `meanwhile` runs.
async function measure(page, client, what, meanwhile = async () => {}) {
  const startTask = await taskSeconds(client);
  const start = Date.now();
  await Promise.all([page.waitForTimeout(seconds * 1000), meanwhile()]);
  const used = (await taskSeconds(client)) - startTask;
  const wall = (Date.now() - start) / 1000;
  console.log(`${what}: ${((100 * used) / wall).toFixed(1)} % of one core (${used.toFixed(2)} s in ${wall.toFixed(1)} s)`);
}

async function measureOffline(browser, url) {
  const page = await openGame(browser, url);
  const client = await page.context().newCDPSession(page);
  await client.send('Performance.enable');
  await waitForState(page, 'the settings screen', (s) => s.pictureHeight === 400);
  await page.focus('#game');
  await measure(page, client, 'settings screen');
  await hold(page, 'Enter', 100);
  await page.keyboard.down('ArrowLeft');
  await waitForState(page, 'the playing screen', (s) => s.pictureHeight === 480);
  await measure(page, client, 'game running');
  await page.keyboard.up('ArrowLeft');
  const { gameEnds } = await page.evaluate(() => window.kiemuraTest.state());
  if (gameEnds !== 0) console.log('(the game ended while it was measured)');
  await page.context().close();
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

async function measureOnline(browser, url, relay, roundTrip) {
  const delay = await startDelay(relay.port, roundTrip / 4);
  try {
    const { host, joiner } = await meet(browser, url, delay.url);
    const client = await host.context().newCDPSession(host);
    await client.send('Performance.enable');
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

const session = await startBrowser();
const relay = await startRelay();
try {
  await measureOffline(session.browser, session.url);
  for (const roundTrip of [0, 150]) await measureOnline(session.browser, session.url, relay, roundTrip);
} finally {
  relay.close();
  await session.close();
}
