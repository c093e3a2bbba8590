// Measures the page's CPU use: the main thread's task time, from Chromium's
// performance metrics, over ten seconds of a game (the worm circling with
// Left held) and ten seconds of the settings screen. Prints one line each.
//
//   node cpu.mjs     (after make web; Chromium on PATH)

import { openGame, startBrowser, waitForState } from './harness.mjs';

const seconds = 10;

async function taskSeconds(client) {
  const { metrics } = await client.send('Performance.getMetrics');
  return metrics.find((metric) => metric.name === 'TaskDuration').value;
}

async function measure(page, client, what) {
  const startTask = await taskSeconds(client);
  const start = Date.now();
  await page.waitForTimeout(seconds * 1000);
  const used = (await taskSeconds(client)) - startTask;
  const wall = (Date.now() - start) / 1000;
  console.log(`${what}: ${((100 * used) / wall).toFixed(1)} % of one core (${used.toFixed(2)} s in ${wall.toFixed(1)} s)`);
}

const session = await startBrowser();
try {
  const page = await openGame(session.browser, session.url);
  const client = await page.context().newCDPSession(page);
  await client.send('Performance.enable');
  await waitForState(page, 'the settings screen', (s) => s.pictureHeight === 400);
  await page.focus('#game');
  await measure(page, client, 'settings screen');
  await page.keyboard.down('Enter');
  await page.waitForTimeout(100);
  await page.keyboard.up('Enter');
  await page.keyboard.down('ArrowLeft');
  await waitForState(page, 'the playing screen', (s) => s.pictureHeight === 480);
  await measure(page, client, 'game running');
  await page.keyboard.up('ArrowLeft');
  const { gameEnds } = await page.evaluate(() => window.kiemuraTest.state());
  if (gameEnds !== 0) console.log('(the game ended while it was measured)');
} finally {
  await session.close();
}
