// Replays played in the page and in the simulator: the same record at
// every game end, the same record, summary and screen at the end, whether
// the page plays them as fast as it goes or at real pace from a file; and
// the same animated picture of them.

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { openGame, simulate, simulator, startBrowser, snapshot } from './harness.mjs';

const replays = path.join(path.dirname(fileURLToPath(import.meta.url)), 'replays');

// Every replay beside this file, each with the game ends the simulator must
// see in it.
const cases = [
  { file: 'wall.txt', ends: ['wall'] },
  { file: 'food.txt', ends: ['wall'] },
  { file: 'turns-and-boost.txt', ends: ['esc', 'wall'] },
  { file: 'two-players.txt', ends: ['trail', 'wall'] },
  { file: 'fine-midnight.txt', ends: ['wall'], summary: /^program ended, exit status 0/ },
];

// The game ends the simulator's trace shows: { at, end } each.
function simulatedEnds(script) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kiemura-web-'));
  try {
    fs.writeFileSync(path.join(dir, 'replay.txt'), script);
    execFileSync(simulator, [path.join(dir, 'replay.txt'), '--trace', path.join(dir, 'trace.jsonl')]);
    return fs
      .readFileSync(path.join(dir, 'trace.jsonl'), 'utf8')
      .split('\n')
      .filter((line) => line)
      .map((line) => JSON.parse(line))
      .filter((tick) => tick.end !== null)
      .map((tick) => ({ at: tick.t, end: tick.end }));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// A run of the page must end as the simulator's run of the same script.
function expectSameRun(script, run) {
  const expected = simulate(script);
  assert.equal(run.outcome, 'ended');
  assert.equal(run.message, expected.summary);
  assert.equal(run.record, expected.record);
  assert.deepEqual(
    run.gameEnds.map((gameEnd) => ({ at: Number(gameEnd.at), end: gameEnd.end })),
    simulatedEnds(script),
  );
  for (const gameEnd of run.gameEnds) {
    assert.equal(gameEnd.record, simulate(script, { stop: gameEnd.at }).record, 'the record at the end at ' + gameEnd.at);
  }
  return expected;
}

// The GIF kiemura-sim --gif writes for a script.
function simulatedGif(script) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kiemura-web-'));
  try {
    fs.writeFileSync(path.join(dir, 'replay.txt'), script);
    execFileSync(simulator, [path.join(dir, 'replay.txt'), '--gif', path.join(dir, 'run.gif')]);
    return fs.readFileSync(path.join(dir, 'run.gif'));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// What clicking `button` downloads: its file name and bytes.
async function downloaded(page, button) {
  const download = page.waitForEvent('download');
  await page.click(button);
  const file = await download;
  const chunks = [];
  for await (const chunk of await file.createReadStream()) chunks.push(chunk);
  return { name: file.suggestedFilename(), bytes: Buffer.concat(chunks) };
}

describe('replays in the page', () => {
  let session;
  let page;

  before(async () => {
    session = await startBrowser();
    page = await openGame(session.browser, session.url);
  });
  after(async () => {
    await session?.close();
  });

  for (const c of cases) {
    it(`${c.file} ends as in the simulator`, async () => {
      const script = fs.readFileSync(path.join(replays, c.file), 'utf8');
      const run = await page.evaluate(([text, name]) => window.kiemuraTest.runFast(text, name), [script, c.file]);
      const expected = expectSameRun(script, run);
      assert.deepEqual(run.gameEnds.map((gameEnd) => gameEnd.end), c.ends);
      if (c.summary) assert.match(run.message, c.summary);
      // What the screen shows at the end, asked of the run that ended.
      const answer = await snapshot(page);
      assert.equal(answer.text, expected.text);
      assert.ok(Buffer.from(answer.indices, 'base64').equals(expected.screen.data), 'the screen differs');
    });
  }

  it('reports a replay it cannot read as the simulator does', async () => {
    const script = 'seed 5\nat 100 press enter\nat 50 release enter\n';
    const run = await page.evaluate((text) => window.kiemuraTest.runFast(text, 'bad.txt'), script);
    assert.equal(run.outcome, 'error');
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kiemura-web-'));
    try {
      fs.writeFileSync(path.join(dir, 'bad.txt'), script);
      assert.throws(() => execFileSync(simulator, ['bad.txt'], { cwd: dir, stdio: 'pipe' }), (error) => {
        assert.equal(error.status, 2);
        // The simulator names itself first, as every program does.
        assert.equal('kiemura-sim: ' + run.message, error.stderr.toString().trim());
        return true;
      });
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });

  it('plays a replay file chosen on the page at real pace, with the same outcome', async () => {
    const script = fs.readFileSync(path.join(replays, 'wall.txt'), 'utf8');
    await page.setInputFiles('#replay-file', { name: 'wall.txt', mimeType: 'text/plain', buffer: Buffer.from(script) });
    await page.waitForFunction(() => window.kiemuraTest.lastRun()?.kind === 2, null, { timeout: 30000, polling: 200 });
    expectSameRun(script, await page.evaluate(() => window.kiemuraTest.lastRun()));
    assert.equal(await page.textContent('#status'), 'The replay wall.txt has ended where it stops. Enter or New game starts a game.');
  });

  // "Save as animated picture" makes the GIF in the page, with the same run
  // and encoder as kiemura-sim --gif: byte for byte the simulator's GIF of
  // the replay of what was played.
  for (const file of ['turns-and-boost.txt', 'two-players.txt']) {
    it(`saves ${file} as the animated picture the simulator makes of its replay`, async () => {
      const script = fs.readFileSync(path.join(replays, file), 'utf8');
      const run = await page.evaluate(([text, name]) => window.kiemuraTest.runFast(text, name), [script, file]);
      assert.equal(run.outcome, 'ended');
      const gif = await downloaded(page, '#save-gif');
      assert.match(gif.name, /^kiemura-\d{4}-\d\d-\d\d-\d\d\.\d\d\.\d\d\.gif$/);
      assert.equal(gif.bytes.subarray(0, 6).toString('latin1'), 'GIF89a');
      const { replay } = await snapshot(page);
      assert.ok(gif.bytes.equals(simulatedGif(replay)), "the page's GIF differs from the simulator's");
    });
  }

  it('reports no errors', () => {
    assert.deepEqual(page.errors, []);
  });
});
