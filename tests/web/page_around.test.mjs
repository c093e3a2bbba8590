// The page around the game in a real Chromium: its layout at the window
// sizes players have, the keyboard kept with the game and given back, the
// question before a game is thrown away, a replay file the game cannot
// play, the help, the saves' names, the tab's icon, full screen, and what
// the page says when the game cannot start.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import { after, before, describe, it } from 'node:test';

import { hold, openGame, openPage, simulate, snapshot, startBrowser, waitForState } from './harness.mjs';

const status = (page) => page.textContent('#status');

// The smallest whole factor at which a picture of `rows` rows covers the
// canvas's box on the display (the test's pages have 1 display pixel a CSS pixel).
const sharpFactor = (box, rows) => Math.max(1, Math.ceil(Math.max(box.width / 640, box.height / rows) - 1e-3));

// Starts a game from the settings screen and waits for its playing screen.
async function startGame(page) {
  await page.focus('#game');
  await hold(page, 'Enter', 80);
  await waitForState(page, 'the playing screen', (s) => s.running === 'play' && s.pictureHeight === 480);
}

// Virtual milliseconds of the run so far.
async function virtualNow(page) {
  return Number((await snapshot(page)).at);
}

describe('the page around the game', () => {
  let session;
  let page;

  before(async () => {
    session = await startBrowser();
    page = await openGame(session.browser, session.url);
    await waitForState(page, 'the settings screen', (s) => s.running === 'play' && s.pictureHeight === 400);
  });
  after(async () => {
    await session?.close();
  });

  it('fits the window at every size, with the picture as large as fits', async () => {
    for (const [width, height] of [[1920, 1080], [1280, 800], [800, 600], [640, 480]]) {
      await page.setViewportSize({ width, height });
      const size = `${width} x ${height}`;
      const layout = await page.evaluate(() => {
        const box = (id) => document.getElementById(id).getBoundingClientRect();
        const main = getComputedStyle(document.querySelector('main'));
        return {
          scrollWidth: document.documentElement.scrollWidth,
          scrollHeight: document.documentElement.scrollHeight,
          picture: box('game').toJSON(),
          screen: box('screen').toJSON(),
          status: box('status').toJSON(),
          padding: parseFloat(main.paddingLeft),
        };
      });
      assert.ok(layout.scrollWidth <= width && layout.scrollHeight <= height, `${size}: the page scrolls`);
      assert.ok(layout.status.top >= 0 && layout.status.bottom <= height, `${size}: the status line is cut off`);
      const { picture, screen } = layout;
      assert.ok(Math.abs(picture.width / picture.height - 4 / 3) < 0.01, `${size}: the picture is not 4:3`);
      // As large as fits: as wide as the page, or as tall as its room.
      const fillsWidth = Math.abs(picture.width - (width - 2 * layout.padding)) < 1;
      const fillsHeight = Math.abs(picture.height - screen.height) < 1;
      assert.ok(fillsWidth || fillsHeight, `${size}: the picture could be larger: ${JSON.stringify(layout)}`);
      // The sharp look: the canvas holds the picture repeated by the
      // smallest whole factor at or above the size shown, across and down,
      // and the browser shrinks it.
      const factor = sharpFactor(picture, 400);
      await page.waitForFunction((k) => document.getElementById('game').width === 640 * k, factor);
      const shown = await page.evaluate((k) => {
        const canvas = document.getElementById('game');
        const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const rows = canvas.height / k;
        let repeated = true;
        const picture = new Uint8Array(640 * rows * 3);
        for (let y = 0; y < canvas.height; ++y) {
          for (let x = 0; x < canvas.width; ++x) {
            const at = (y * canvas.width + x) * 4;
            const from = ((y - (y % k)) * canvas.width + (x - (x % k))) * 4;
            for (let c = 0; c < 3; ++c) repeated &&= pixels[at + c] === pixels[from + c];
            if (x % k === 0 && y % k === 0) picture.set(pixels.subarray(at, at + 3), ((y / k) * 640 + x / k) * 3);
          }
        }
        let text = '';
        for (let i = 0; i < picture.length; i += 0x8000) text += String.fromCharCode(...picture.subarray(i, i + 0x8000));
        return { rows, repeated, picture: btoa(text), rendering: getComputedStyle(canvas).imageRendering };
      }, factor);
      assert.equal(shown.rows, 400, `${size}: the canvas is not the text picture at ${factor} x`);
      assert.ok(shown.repeated, `${size}: the canvas's pixels are not the picture's repeated ${factor} x ${factor}`);
      assert.equal(shown.picture, (await snapshot(page)).canvas, `${size}: the canvas shows another picture`);
      assert.equal(shown.rendering, 'auto', `${size}: the browser does not scale the rest smoothly`);
    }
    await page.setViewportSize({ width: 1280, height: 720 });
  });

  it('keeps both screen modes sharp: 1920 x 1080 as crisp as 1280 x 960', async () => {
    const seen = {};
    const sharp = await openGame(session.browser, session.url);
    await waitForState(sharp, 'the settings screen', (s) => s.running === 'play' && s.pictureHeight === 400);
    for (const [width, height] of [[1920, 1080], [1280, 960]]) {
      await sharp.setViewportSize({ width, height });
      for (const rows of [400, 480]) {
        if (rows === 480) await startGame(sharp);
        const box = await sharp.locator('#game').boundingBox();
        const factor = sharpFactor(box, rows);
        await sharp.waitForFunction(([k, r]) => {
          const canvas = document.getElementById('game');
          return canvas.width === 640 * k && canvas.height === r * k;
        }, [factor, rows]);
        // Never a canvas pixel stretched over more than a display pixel.
        assert.ok(640 * factor >= box.width - 0.5 && rows * factor >= box.height - 0.5,
          `${width} x ${height}, ${rows} rows: ${factor} x is stretched over ${box.width} x ${box.height}`);
        seen[`${width}x${height}/${rows}`] = factor;
        if (rows === 480) {
          await hold(sharp, 'Escape', 80);
          await waitForState(sharp, 'the settings screen', (s) => s.pictureHeight === 400);
        }
      }
    }
    assert.ok(seen['1920x1080/400'] >= 2 && seen['1920x1080/480'] >= 2, JSON.stringify(seen));
    await sharp.context().close();
  });

  it('names the settings screen on the status line, and shows the help with its rows translated', async () => {
    assert.match(await status(page), /^The settings screen: .*Enter starts a game, Esc ends the program\.$/);
    await page.click('#help-open');
    assert.ok(await page.isVisible('#help'));
    // Every row of the settings screen is in the help, as the game shows it.
    const { text } = await snapshot(page);
    const labels = await page.$$eval('#help-rows td.label', (cells) => cells.map((cell) => cell.textContent));
    assert.equal(labels.length, 8);
    for (const label of labels) assert.ok(text.includes(label), `${label} is not on the settings screen`);
    assert.match(await page.textContent('#help'), /holding ↑ while the score is above 0/);
    // The help ends with the version the programs' --version says.
    const version = fs.readFileSync(new URL('../../VERSION', import.meta.url), 'utf8').trim();
    assert.equal(await page.textContent('#version'), `Kiemura ${version}`);
    await page.keyboard.press('Escape');
    assert.ok(await page.isHidden('#help'));
    assert.equal(await page.evaluate(() => document.activeElement.id), 'game');
    // The Esc went to the help, not to the game.
    assert.equal((await page.evaluate(() => window.kiemuraTest.state())).running, 'play');
  });

  it('asks nothing before a new game when nothing was played', async () => {
    const before = await virtualNow(page);
    await page.click('#new-game');
    assert.ok(await page.isHidden('#ask'));
    // The settings screen stood there before the click too: the new run is
    // the one whose virtual time starts again from 0.
    const until = Date.now() + 15000;
    while ((await virtualNow(page)) >= before) {
      assert.ok(Date.now() < until, 'no new run started');
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    await waitForState(page, 'the settings screen', (s) => s.running === 'play' && s.pictureHeight === 400);
  });

  it('hears a button clicked while a field has the keyboard, and gives the keyboard back', async () => {
    // Coming back, the keyboard shortens the status line and moves the
    // buttons: the button under the press must still hear its click.
    await page.click('#join-code');
    assert.match(await status(page), /^The settings screen: .* The keyboard is away from the game/);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-replay')]);
    assert.match(fs.readFileSync(await download.path(), 'utf8'), /^stop /m);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'game');
    assert.doesNotMatch(await status(page), /The keyboard is away/);
  });

  it('keeps the keyboard with the game on a click beside the picture or on a button', async () => {
    await startGame(page);
    assert.equal(await status(page), 'Playing: Esc ends the game.');
    await page.mouse.click(5, 5);
    await page.click('#keys');
    await page.click('#fullscreen');
    await page.keyboard.press('F11');
    await page.waitForFunction(() => document.fullscreenElement === null);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'game');
    assert.ok(await page.isHidden('#notice'));
  });

  it('says so over the picture while the keyboard is away, and a key held when it comes back counts', async () => {
    await page.keyboard.down('ArrowRight');
    await page.waitForTimeout(60);
    await page.evaluate(() => document.getElementById('game').blur());
    assert.ok(await page.isVisible('#notice'));
    assert.match(await page.textContent('#notice'), /The keyboard is away from the game\..*Click the picture/);
    assert.match(await status(page), /^Playing: Esc ends the game\. The keyboard is away from the game/);
    await page.click('#game');
    assert.ok(await page.isHidden('#notice'));
    // The browser's repeat of the key still held.
    await page.keyboard.down('ArrowRight');
    await page.waitForTimeout(100);
    await page.keyboard.up('ArrowRight');
    const { replay } = await snapshot(page);
    assert.match(replay, /press right\nat [\d.]+ release right\nat [\d.]+ press right\nat [\d.]+ release right\nstop/);
  });

  it('asks before throwing a game away; the game stands still meanwhile and goes on', async () => {
    const before = await virtualNow(page);
    await page.click('#new-game');
    assert.ok(await page.isVisible('#ask'));
    assert.match(await page.textContent('#ask'), /A game is going on/);
    await page.waitForTimeout(800);
    await page.click('#ask-no');
    const played = (await virtualNow(page)) - before;
    assert.ok(played < 400, `${played} ms played while the question was asked`);
    assert.deepEqual(await page.evaluate(() => window.kiemuraTest.state()), { running: 'play', pictureHeight: 480, gameEnds: 0 });
    assert.equal(await page.evaluate(() => document.activeElement.id), 'game');
    // Esc answers "go on" too.
    await page.click('#new-game');
    await page.keyboard.press('Escape');
    assert.ok(await page.isHidden('#ask'));
    assert.equal((await page.evaluate(() => window.kiemuraTest.state())).pictureHeight, 480);
  });

  it('leaves the game going on when a replay file cannot be played, chosen with the keyboard', async () => {
    // Playwright asks the browser to hand it the file chooser without
    // waiting for the answer: asked first, it has long been answered by the
    // time Enter opens the chooser.
    const chooser = page.waitForEvent('filechooser');
    await page.focus('#game');
    const ids = [];
    for (let i = 0; i < 4; ++i) {
      await page.keyboard.press('Tab');
      ids.push(await page.evaluate(() => document.activeElement.id));
    }
    assert.equal(ids.at(-1), 'watch-replay', ids.join(' '));
    await page.keyboard.press('Enter');
    await (await chooser).setFiles({ name: 'bad.txt', mimeType: 'text/plain', buffer: Buffer.from('seed 5\nat 100 press enter\nat 50 release enter\n') });
    await page.waitForFunction(() => /cannot be played/.test(document.getElementById('status').textContent));
    assert.equal(await status(page), 'bad.txt cannot be played: bad.txt:3: an event at 50 ms follows one at 100 ms: events go in time order.');
    assert.deepEqual(await page.evaluate(() => window.kiemuraTest.state()), { running: 'play', pictureHeight: 480, gameEnds: 0 });
    assert.equal(await page.evaluate(() => document.activeElement.id), 'game');
  });

  it('saves the replay under the date and time the game started', async () => {
    const download = page.waitForEvent('download');
    await page.click('#save-replay');
    const file = await download;
    let replay = '';
    for await (const chunk of await file.createReadStream()) replay += chunk;
    const name = file.suggestedFilename().match(/^kiemura-(\d{4})-(\d\d)-(\d\d)-(\d\d)\.(\d\d)\.(\d\d)\.txt$/);
    assert.ok(name, file.suggestedFilename());
    const [, year, month, day, hours, minutes, seconds] = name;
    assert.match(replay, new RegExp(`^clock ${hours}:${minutes}:${seconds}\\.\\d\\d\n`));
    const today = new Date();
    assert.deepEqual([Number(year), Number(month), Number(day)], [today.getFullYear(), today.getMonth() + 1, today.getDate()]);
  });

  it('throws the game away when asked to', async () => {
    await page.click('#new-game');
    await page.click('#ask-yes');
    await waitForState(page, 'a new program', (s) => s.running === 'play' && s.pictureHeight === 400 && s.gameEnds === 0);
    const answer = await snapshot(page);
    assert.doesNotMatch(answer.replay, /press/);
    assert.equal(answer.text, simulate(answer.replay).text);
  });

  it('takes Esc for the game in full screen, and says how to leave', async () => {
    await page.evaluate(() => {
      window.lockedKeys = [];
      navigator.keyboard.lock = (keys) => {
        window.lockedKeys.push(keys);
        return Promise.resolve();
      };
    });
    await startGame(page);
    await page.click('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'screen');
    // The page answers the change of full screen after the element has it.
    await page.waitForFunction(() => window.lockedKeys.length > 0);
    assert.deepEqual(await page.evaluate(() => window.lockedKeys), [['Escape']]);
    assert.ok(await page.isVisible('#fullscreen-hint'));
    assert.match(await page.textContent('#fullscreen-hint'), /Hold Esc, or press F11, to leave full screen/);
    await hold(page, 'Escape', 80);
    await waitForState(page, 'the game ended by Esc', (s) => s.gameEnds === 1);
    assert.equal(await page.evaluate(() => document.fullscreenElement?.id), 'screen');
    await page.keyboard.press('F11');
    await page.waitForFunction(() => document.fullscreenElement === null);
  });

  it('has the game\'s icon as the tab\'s icon', async () => {
    const href = await page.$eval('link[rel=icon]', (link) => link.href);
    const response = await page.request.get(href);
    assert.equal(response.status(), 200);
    assert.match(await response.text(), /^<svg /);
  });

  it('shows on-screen keys on a touch-only device, and says how to play, but not on a page with a keyboard', async () => {
    assert.ok(await page.isHidden('#touch-only'));
    assert.ok(await page.isHidden('#touch'));
    const touch = await openPage(session.browser, session.url, { hasTouch: true, isMobile: true, viewport: { width: 800, height: 600 } });
    assert.ok(await touch.isVisible('#touch-only'));
    assert.ok(await touch.isVisible('#touch'));
    assert.match(await touch.textContent('#touch-only'), /^Tap the keys under the picture to play/);
    await touch.context().close();
  });

  it('says in words that the game cannot start when its WebAssembly does not load', async () => {
    const context = await session.browser.newContext();
    await context.route('**/kiemura.wasm', (route) => route.abort());
    const broken = await context.newPage();
    await broken.goto(session.url);
    await broken.waitForFunction(() => /cannot start/.test(document.getElementById('status').textContent));
    assert.equal(await status(broken), 'The game cannot start: its WebAssembly (kiemura.wasm) did not load or run. ' +
      'Reload the page to try again, or try a current browser.');
    await context.close();
  });

  it('reports no errors', () => {
    assert.deepEqual(page.errors, []);
  });

});
