// The page on a touch screen, in Chromium's touch emulation: the on-screen
// keys, at least 44 px, are keys of the one keyboard: a one-player game and
// a two-player game played by touches alone (two fingers at once), and the
// saved replay plays in the simulator to the page's game ends.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import { openGame, simulate, snapshot, startBrowser, waitForState } from './harness.mjs';

// Touches the on-screen keys `selectors` at once (one finger each) for
// `milliseconds`.
async function touch(page, client, selectors, milliseconds) {
  const touchPoints = [];
  for (const [id, selector] of selectors.entries()) {
    const box = await page.locator(selector).boundingBox();
    assert.ok(box.width >= 44 && box.height >= 44, `${selector} is ${box.width} x ${box.height}`);
    touchPoints.push({ x: box.x + box.width / 2, y: box.y + box.height / 2, id });
  }
  await client.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints });
  await page.waitForTimeout(milliseconds);
  await client.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await page.waitForTimeout(60);
}

const key = (side, code) => `#${side} [data-key="${code}"]`;

describe('the page on a touch screen', () => {
  let session;

  before(async () => {
    session = await startBrowser();
  });
  after(async () => {
    await session?.close();
  });

  for (const [name, viewport] of [['a phone upright', { width: 390, height: 844 }], ['a tablet on its side', { width: 1024, height: 768 }]]) {
    it(`plays a one-player and a two-player game by touches on ${name}`, async () => {
      const page = await openGame(session.browser, session.url, { hasTouch: true, isMobile: true, viewport });
      const client = await page.context().newCDPSession(page);
      await waitForState(page, 'the settings screen', (s) => s.running === 'play' && s.pictureHeight === 400);
      assert.ok(await page.isVisible('#touch-settings'));
      // The help opens over the page and closes from its top, no wider than the screen.
      await page.tap('#help-open');
      const close = await page.locator('#help-close-top').boundingBox();
      assert.ok(close.y >= 0 && close.y + close.height <= viewport.height && close.height >= 44, JSON.stringify(close));
      assert.ok((await page.evaluate(() => document.getElementById('help').scrollWidth)) <= viewport.width);
      await page.tap('#help-close-top');
      assert.ok(await page.isHidden('#help'));
      assert.ok(await page.isHidden('#touch-player1'));
      // One player: start, turn left, boost, turn right, end.
      await touch(page, client, [key('touch-settings', 'Enter')], 100);
      await waitForState(page, 'the playing screen', (s) => s.pictureHeight === 480);
      assert.ok(await page.isVisible('#touch-player1') && await page.isVisible('#touch-player2'));
      await touch(page, client, [key('touch-player1', 'ArrowLeft')], 300);
      await touch(page, client, [key('touch-player1', 'ArrowUp'), key('touch-player1', 'ArrowRight')], 300);
      await touch(page, client, [key('touch-player1', 'Escape')], 100);
      await waitForState(page, 'the settings screen', (s) => s.gameEnds === 1 && s.pictureHeight === 400);
      // Two players: down to the players' row, one more, start; both steer at once.
      await page.waitForTimeout(300);
      for (let row = 0; row < 7; ++row) await touch(page, client, [key('touch-settings', 'ArrowDown')], 80);
      await touch(page, client, [key('touch-settings', 'ArrowRight')], 80);
      await page.waitForTimeout(300);
      await touch(page, client, [key('touch-settings', 'Enter')], 100);
      await waitForState(page, 'the playing screen', (s) => s.pictureHeight === 480);
      await touch(page, client, [key('touch-player1', 'ArrowLeft'), key('touch-player2', 'KeyD')], 300);
      await touch(page, client, [key('touch-player1', 'Escape')], 100);
      await waitForState(page, 'the settings screen', (s) => s.gameEnds === 2 && s.pictureHeight === 400);

      const { replay } = await snapshot(page);
      for (const pressed of ['enter', 'left', 'up', 'right', 'down', 'd', 'esc']) assert.match(replay, new RegExp(`press ${pressed}\\n`));
      const gameEnds = await page.evaluate(() => window.kiemuraTest.gameEnds());
      assert.equal(gameEnds.length, 2);
      for (const gameEnd of gameEnds) assert.equal(simulate(replay, { stop: gameEnd.at }).record, gameEnd.record);
      assert.ok((await page.evaluate(() => document.documentElement.scrollWidth)) <= viewport.width, 'the page is wider than the screen');
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });
  }
});
