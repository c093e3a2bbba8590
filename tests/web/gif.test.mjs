// The page's "Save as animated picture": the GIF made in the page from the
// run just played must be, byte for byte, the one kiemura-sim --gif writes
// for the replay of that run (the same run, the same encoder).

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

import { openGame, simulator, snapshot, startBrowser } from './harness.mjs';

const replays = path.join(path.dirname(fileURLToPath(import.meta.url)), 'replays');

// The GIF kiemura-sim writes for a script.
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

async function downloaded(page, button) {
  const download = page.waitForEvent('download');
  await page.click(button);
  const file = await download;
  const chunks = [];
  for await (const chunk of await file.createReadStream()) chunks.push(chunk);
  return { name: file.suggestedFilename(), bytes: Buffer.concat(chunks) };
}

describe('the animated picture saved from the page', () => {
  let session;
  let page;

  before(async () => {
    session = await startBrowser();
    page = await openGame(session.browser, session.url);
  });
  after(async () => {
    await session?.close();
  });

  for (const file of ['turns-and-boost.txt', 'two-players.txt']) {
    it(`of ${file} is the simulator's GIF of its replay`, async () => {
      const script = fs.readFileSync(path.join(replays, file), 'utf8');
      const run = await page.evaluate(([text, name]) => window.kiemuraTest.runFast(text, name), [script, file]);
      assert.equal(run.outcome, 'ended');
      const gif = await downloaded(page, '#save-gif');
      assert.equal(gif.name, 'kiemura.gif');
      assert.equal(gif.bytes.subarray(0, 6).toString('latin1'), 'GIF89a');
      const { replay } = await snapshot(page);
      assert.ok(gif.bytes.equals(simulatedGif(replay)), 'the page\'s GIF differs from the simulator\'s');
    });
  }

  it('reports no errors', () => {
    assert.deepEqual(page.errors, []);
  });
});
