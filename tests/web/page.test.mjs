// The page played at the keyboard in a real Chromium: the settings screen,
// Enter, steering, Esc and the results, each compared pixel for pixel with
// what the simulator draws for the key events the page recorded.

import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import { hold, openGame, setHidden, simulate, snapshot, startBrowser, waitForState } from './harness.mjs';

// The canvas must show what the simulator draws for the replay of what was
// played so far, and the record, the screen's text and mode must match.
function expectAsSimulator(answer) {
  const expected = simulate(answer.replay, { picture: 'ppm' });
  assert.equal(answer.height, expected.screen.height);
  assert.ok(Buffer.from(answer.canvas, 'base64').equals(expected.screen.data), 'the canvas differs from the simulator\'s screen');
  assert.equal(answer.text, expected.text);
  assert.equal(answer.record, expected.record);
}

// The canvas's box on the page: always 4:3, whatever the mode.
async function displayRatio(page) {
  const box = await page.locator('#game').boundingBox();
  return box.width / box.height;
}

describe('the game played in the page', () => {
  let session;
  let page;
  let headingAtStart;

  before(async () => {
    session = await startBrowser();
    page = await openGame(session.browser, session.url);
  });
  after(async () => {
    await session?.close();
  });

  it('shows the settings screen on the canvas, at 4:3', async () => {
    await waitForState(page, 'the settings screen', (s) => s.running === 'play' && s.pictureHeight === 400);
    const answer = await snapshot(page);
    assert.match(answer.text, /KIEMURA/);
    assert.match(answer.text, /Esc lopettaa ja Enter aloittaa/);
    expectAsSimulator(answer);
    assert.ok(Math.abs((await displayRatio(page)) - 4 / 3) < 0.01);
  });

  it('goes full-screen at 4:3 with the button, and back with F11', async () => {
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'screen');
    const box = await page.locator('#game').boundingBox();
    // 1280 x 720: the picture is as tall as the screen, in the middle.
    assert.deepEqual([box.x, box.y, box.width, box.height], [160, 0, 960, 720]);
    await page.keyboard.press('F11');
    await page.waitForFunction(() => document.fullscreenElement === null);
    assert.doesNotMatch((await snapshot(page)).replay, /code 87|F11/);
  });

  it('takes the keys that come while the settings screen stands idle at the times they came', async () => {
    // The page's own times of the key events, beside the replay's.
    await page.evaluate(() => {
      window.keyTimes = [];
      const game = document.getElementById('game');
      for (const type of ['keydown', 'keyup']) game.addEventListener(type, (event) => window.keyTimes.push(event.timeStamp));
    });
    await page.focus('#game');
    // Each press comes after the screen has stood idle for a while; the
    // highlight goes down a row and back.
    for (const key of ['ArrowDown', 'ArrowUp']) {
      await page.waitForTimeout(700);
      await hold(page, key, 60);
    }
    await page.waitForTimeout(200);
    const answer = await snapshot(page);
    const stamps = [...answer.replay.matchAll(/^at ([\d.]+) (?:press|release) (?:down|up)$/gm)].map((m) => Number(m[1]));
    const times = await page.evaluate(() => window.keyTimes);
    assert.equal(stamps.length, 4, answer.replay);
    assert.equal(times.length, 4);
    for (let i = 1; i < 4; ++i) {
      const gap = stamps[i] - stamps[i - 1];
      const real = times[i] - times[i - 1];
      assert.ok(Math.abs(gap - real) < 5, `event ${i}: ${gap} ms after the one before in the replay, ${real} ms on the page`);
    }
    expectAsSimulator(answer);
  });

  it('starts a game on Enter', async () => {
    await page.focus('#game');
    await hold(page, 'Enter', 100);
    await waitForState(page, 'the playing screen', (s) => s.pictureHeight === 480);
    const answer = await snapshot(page);
    assert.match(answer.text, /PL1 pituus: 20/);
    expectAsSimulator(answer);
    headingAtStart = JSON.parse(answer.record)['A#'];
    assert.ok(Math.abs((await displayRatio(page)) - 4 / 3) < 0.01);
  });

  it('turns the worm while a steering key is held', async () => {
    await hold(page, 'ArrowLeft', 250);
    const answer = await snapshot(page);
    assert.notEqual(JSON.parse(answer.record)['A#'], headingAtStart);
    assert.match(answer.replay, /press left\n.*release left\n/);
    expectAsSimulator(answer);
  });

  it('releases a held key when the canvas loses the keyboard', async () => {
    await page.keyboard.down('ArrowRight');
    await page.waitForTimeout(100);
    await page.evaluate(() => document.getElementById('game').blur());
    await page.waitForTimeout(100);
    const answer = await snapshot(page);
    assert.match(answer.replay, /press right\nat [\d.]+ release right\nstop/);
    assert.equal(JSON.parse(answer.record)['N77!'], 0);
    expectAsSimulator(answer);
    await page.keyboard.up('ArrowRight');
    await page.focus('#game');
  });

  it('stands still while the page is hidden, releasing held keys, and does not race when shown again', async () => {
    await page.keyboard.down('ArrowLeft');
    const start = Number((await snapshot(page)).at);
    const shown = Date.now();
    await setHidden(page, true);
    const hidden = Date.now();
    await page.waitForTimeout(1500);
    await setHidden(page, false);
    const shownAgain = Date.now();
    await page.waitForTimeout(100);
    const answer = await snapshot(page);
    const visibleFor = hidden - shown + (Date.now() - shownAgain);
    const advanced = Number(answer.at) - start;
    assert.ok(advanced > 0 && advanced < visibleFor + 150, `${advanced} ms of play in ${visibleFor} ms shown`);
    assert.match(answer.replay, /press left\nat [\d.]+ release left\nstop/);
    expectAsSimulator(answer);
    await page.keyboard.up('ArrowLeft');
  });

  it('goes back to the settings screen on Esc, with the results shown', async () => {
    await hold(page, 'Escape', 100);
    await waitForState(page, 'the settings screen with results', (s) => s.gameEnds === 1 && s.pictureHeight === 400);
    const [gameEnd] = await page.evaluate(() => window.kiemuraTest.gameEnds());
    assert.equal(gameEnd.end, 'esc');
    const answer = await snapshot(page);
    const record = JSON.parse(answer.record);
    const rows = answer.text.split('\n');
    assert.equal(rows[0], 'aika: ' + record['PARA!']);
    assert.equal(rows[2], 'PL1 pituus: ' + record['PARP!']);
    assert.ok(record['PARP!'] >= 20);
    expectAsSimulator(answer);
    // The game's end as the simulator sees it on the same replay.
    assert.equal(simulate(answer.replay, { stop: gameEnd.at }).record, gameEnd.record);
  });

  it('keeps the arrows and Space from scrolling the page', async () => {
    await page.evaluate(() => {
      document.body.style.minHeight = '400vh';
    });
    await page.focus('#game');
    for (const key of ['Space', 'ArrowDown', 'PageDown', 'ArrowUp']) await hold(page, key, 60);
    assert.equal(await page.evaluate(() => window.scrollY), 0);
    expectAsSimulator(await snapshot(page));
  });

  it('saves the replay of what was played, and it plays the same in the simulator', async () => {
    const download = page.waitForEvent('download');
    await page.click('#save-replay');
    const saved = await (await download).createReadStream();
    let replay = '';
    for await (const chunk of saved) replay += chunk;
    assert.match(replay, /^clock \d\d:\d\d:\d\d\.\d\d\n/);
    const [gameEnd] = await page.evaluate(() => window.kiemuraTest.gameEnds());
    assert.equal(simulate(replay, { stop: gameEnd.at }).record, gameEnd.record);
  });

  it('ends the program on Esc at the settings screen, and starts it again on Enter', async () => {
    await page.focus('#game');
    await hold(page, 'Escape', 100);
    await page.waitForFunction(() => window.kiemuraTest.lastRun()?.kind === 1);
    const run = await page.evaluate(() => window.kiemuraTest.lastRun());
    assert.equal(run.outcome, 'ended');
    assert.match(run.message, /^program ended, exit status 0/);
    assert.match(await page.textContent('#status'), /^The program has ended\. Enter or New game starts it again\.$/);
    assert.match(await page.textContent('#notice'), /The program has ended\..*start it again/);
    assert.ok(await page.isVisible('#notice'));
    await hold(page, 'Enter', 100);
    await waitForState(page, 'a new program', (s) => s.running === 'play' && s.gameEnds === 0);
    expectAsSimulator(await snapshot(page));
  });

  it('reports no errors', () => {
    assert.deepEqual(page.errors, []);
  });
});
