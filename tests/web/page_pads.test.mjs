// Gamepads in the page, in a real Chromium whose navigator.getGamepads is
// the test's: two scripted pads in the standard layout set up a game for
// two, start it, steer both worms and end it. Their controls must reach the replay as
// keys at the times they were pressed, and the saved replay must play in
// the simulator to the same end.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import { openGame, simulate, snapshot, startBrowser, waitForState } from './harness.mjs';

// Runs in the page before its own scripts: the pads are the test's, moved
// through window.testPads.
function scriptedPads() {
  const pads = [null, null, null, null];
  const blank = (index, id) => ({
    index,
    id,
    mapping: 'standard',
    connected: true,
    timestamp: 0,
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
    axes: [0, 0, 0, 0],
  });
  window.testPads = {
    // As a browser does, the page hears of a pad that comes.
    plug(index, id) {
      pads[index] = blank(index, id);
      const event = new Event('gamepadconnected');
      event.gamepad = pads[index];
      window.dispatchEvent(event);
    },
    unplug(index) {
      const gone = pads[index];
      pads[index] = null;
      const event = new Event('gamepaddisconnected');
      event.gamepad = gone;
      window.dispatchEvent(event);
    },
    button(index, button, pressed) {
      pads[index].buttons[button] = { pressed, touched: pressed, value: pressed ? 1 : 0 };
    },
    axis(index, axis, value) {
      pads[index].axes[axis] = value;
    },
  };
  // What the page asked of the browser's gamepads: each of those has the
  // browser poll its pads.
  window.padsAsked = { reads: 0, listeners: 0 };
  Object.defineProperty(navigator, 'getGamepads', {
    configurable: true,
    value: () => {
      window.padsAsked.reads += 1;
      return pads.slice();
    },
  });
  const listen = window.addEventListener;
  window.addEventListener = function (type, ...rest) {
    if (type === 'gamepadconnected' || type === 'gamepaddisconnected') window.padsAsked.listeners += 1;
    return listen.call(this, type, ...rest);
  };
}

const SOUTH = 0;
const BACK = 8;
const START = 9;
const DOWN = 13;
const LEFT = 14;
const RIGHT = 15;

const pause = (page, milliseconds) => page.waitForTimeout(milliseconds);

async function button(page, index, which, pressed) {
  await page.evaluate(([i, b, p]) => window.testPads.button(i, b, p), [index, which, pressed]);
}

async function axis(page, index, which, value) {
  await page.evaluate(([i, a, v]) => window.testPads.axis(i, a, v), [index, which, value]);
}

// Presses a button for `milliseconds`, then lets it go and waits as long.
async function tap(page, index, which, milliseconds = 80) {
  await button(page, index, which, true);
  await pause(page, milliseconds);
  await button(page, index, which, false);
  await pause(page, milliseconds);
}

// The key events of a replay script: { at, action, key } each.
function keyEvents(replay) {
  return [...replay.matchAll(/^at ([\d.]+) (press|release) (\S+)$/gm)].map((m) => ({
    at: Number(m[1]),
    action: m[2],
    key: m[3],
  }));
}

// The time from the last press of `key` to the release after it.
function heldFor(events, key) {
  const press = events.findLastIndex((e) => e.key === key && e.action === 'press');
  assert.ok(press >= 0, `${key} was never pressed`);
  const release = events.slice(press).find((e) => e.key === key && e.action === 'release');
  assert.ok(release, `${key} was never released`);
  return release.at - events[press].at;
}

describe('gamepads in the page', () => {
  let session;
  let page;

  before(async () => {
    session = await startBrowser();
    page = await openGame(session.browser, session.url, {}, scriptedPads);
    await waitForState(page, 'the settings screen', (s) => s.running === 'play' && s.pictureHeight === 400);
    await page.focus('#game');
  });
  after(async () => {
    await session?.close();
  });

  it('neither listens for pads nor reads them until asked, and from the start once it has had one', async () => {
    const fresh = await openGame(session.browser, session.url, {}, scriptedPads);
    await waitForState(fresh, 'the settings screen', (s) => s.pictureHeight === 400);
    await fresh.evaluate(() => window.testPads.plug(0, 'Unheard Pad'));
    await fresh.waitForTimeout(300);
    assert.deepEqual(await fresh.evaluate(() => window.padsAsked), { reads: 0, listeners: 0 });
    assert.ok(await fresh.isHidden('#pads'));
    // Asked, it finds the pad already there and remembers it.
    await fresh.click('#use-pads');
    await fresh.waitForFunction(() => /“Unheard Pad” plays for player 1/.test(document.getElementById('pads').textContent));
    assert.ok(await fresh.isHidden('#use-pads'));
    const again = await fresh.context().newPage();
    await again.goto(session.url);
    await again.evaluate(() => window.kiemuraTest.ready);
    assert.ok(await again.evaluate(() => window.padsAsked.listeners > 0), 'a later visit listens from the start');
    assert.ok(await again.isHidden('#use-pads'));
    await fresh.context().close();
  });

  it('says which pad plays for which player', async () => {
    assert.ok(await page.isHidden('#pads'));
    await page.click('#use-pads');
    await page.waitForFunction(() => document.getElementById('pads').textContent === 'Press a button of the gamepad to play with it.');
    await page.focus('#game');
    await page.evaluate(() => {
      window.testPads.plug(1, 'Second Pad');
      window.testPads.plug(0, 'First Pad');
    });
    await page.waitForFunction(() => !document.getElementById('pads').hidden);
    assert.equal(await page.textContent('#pads'),
      'Gamepad “First Pad” plays for player 1; gamepad “Second Pad” plays for player 2.');
  });

  it('sets up a game for two on the settings screen, with either pad', async () => {
    // Down to the players' row, the last of eight, and one more player.
    for (let row = 0; row < 7; ++row) await tap(page, row % 2, DOWN);
    await tap(page, 1, RIGHT);
    const answer = await snapshot(page);
    assert.deepEqual(keyEvents(answer.replay).filter((e) => e.action === 'press').map((e) => e.key),
      [...Array(7).fill('down'), 'right']);
    assert.equal(JSON.parse(answer.record)['AR!'][7], 2);
  });

  // The players' row is at its top bound: a held Right changes nothing there.
  it('lets go of what a pad held when the canvas loses the keyboard, and presses it again when it is back', async () => {
    await button(page, 0, RIGHT, true);
    await pause(page, 100);
    await page.evaluate(() => document.getElementById('game').blur());
    await pause(page, 150);
    assert.match((await snapshot(page)).replay, /press right\nat [\d.]+ release right\nstop/);
    await page.focus('#game');
    await pause(page, 100);
    await button(page, 0, RIGHT, false);
    await pause(page, 100);
    assert.match((await snapshot(page)).replay, /release right\nat [\d.]+ press right\nat [\d.]+ release right\nstop/);
  });

  it('lets go of what an unplugged pad held; the other keeps its player, and the pad plugged again takes the free one', async () => {
    await button(page, 1, RIGHT, true);
    await pause(page, 150);
    await page.evaluate(() => window.testPads.unplug(1));
    await page.waitForFunction(() => document.getElementById('pads').textContent === 'Gamepad “First Pad” plays for player 1.');
    const held = heldFor(keyEvents((await snapshot(page)).replay), 'right');
    assert.ok(held > 100 && held < 400, `right held ${held} ms for 150 ms`);
    await page.evaluate(() => window.testPads.plug(1, 'Second Pad'));
    await page.waitForFunction(() => / gamepad “Second Pad” plays for player 2\.$/.test(document.getElementById('pads').textContent));
  });

  it('starts the game with Start and steers both worms, each key held as long as its control', async () => {
    await tap(page, 0, START);
    await waitForState(page, 'the playing screen', (s) => s.pictureHeight === 480);
    // Player 1: the stick right and the south button; player 2: the D-pad left.
    await axis(page, 0, 0, 0.9);
    await button(page, 0, SOUTH, true);
    await pause(page, 200);
    await axis(page, 0, 0, 0.05);
    await button(page, 0, SOUTH, false);
    await button(page, 1, LEFT, true);
    await pause(page, 200);
    await button(page, 1, LEFT, false);
    await pause(page, 50);
    const events = keyEvents((await snapshot(page)).replay);
    for (const key of ['right', 'up', 'a']) {
      const held = heldFor(events, key);
      assert.ok(held > 120 && held < 400, `${key} held ${held} ms for 200 ms`);
    }
  });

  it('ends the game with Back, and the saved replay ends it the same in the simulator', async () => {
    await tap(page, 0, BACK);
    await waitForState(page, 'the settings screen with results', (s) => s.gameEnds === 1 && s.pictureHeight === 400);
    const [gameEnd] = await page.evaluate(() => window.kiemuraTest.gameEnds());
    assert.equal(gameEnd.end, 'esc');
    assert.equal(JSON.parse(gameEnd.record)['PEL!'], 2);
    const download = page.waitForEvent('download');
    await page.click('#save-replay');
    let replay = '';
    for await (const chunk of await (await download).createReadStream()) replay += chunk;
    assert.equal(simulate(replay, { stop: gameEnd.at }).record, gameEnd.record);
    // And the page's screen now is the simulator's for what was played.
    const answer = await snapshot(page);
    const expected = simulate(answer.replay);
    assert.equal(answer.text, expected.text);
    assert.equal(answer.record, expected.record);
  });

  it('reports no errors', () => {
    assert.deepEqual(page.errors, []);
  });
});
