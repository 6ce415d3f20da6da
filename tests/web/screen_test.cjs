// The page runs the program as the native program runs it: the same screen
// pixel for pixel, and the same characters in the screen readers' copy of
// it, Enter ends it with exit code 0 on the same final screen,
// "Run again" starts over, and a key script in the address replays a run.
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const web = require('./support.cjs');

const kDate = '2024-03-05';
const kCell = { width: 9, height: 16 };

web.test(async (browser) => {
  const dir = web.scratch();
  web.copySample(dir, 'TEST_FT.PUT');
  assert.strictEqual(
    web.runNative(dir, [`--date=${kDate}`,
      '--keys={shot:start.png}{text:start.txt}{Enter}{shot:end.png}']), 0);

  const page = await browser.open(`?date=${kDate}`);
  await web.expectScreen(page, path.join(dir, 'start.png'));
  let result = await web.waitForScreen(page, 10000);
  assert.strictEqual(result.differing, 0, `start screen differs: ${JSON.stringify(result)}`);
  const text = fs.readFileSync(path.join(dir, 'start.txt'), 'utf8').replace(/ +$/gm, '');
  await page.waitForFunction((expected) => document.getElementById('screen-text').textContent ===
    expected, { timeout: 2000 }, text).catch(() => {});
  assert.strictEqual(await page.$eval('#screen-text', (copy) => copy.textContent), text);

  await page.keyboard.press('Enter');
  const end = await web.waitForEnd(page, 10000);
  assert.strictEqual(end.exitCode, '0');
  assert.match(end.status, /exit code 0\b/);
  // The final screen is the program's; only the blinking cursor's cell may
  // be caught in the other phase.
  await web.expectScreen(page, path.join(dir, 'end.png'));
  result = await web.compareInPage(page);
  if (result.differing !== 0) {
    const [left, top, right, bottom] = result.box;
    assert.ok(right - left < kCell.width && bottom - top < kCell.height &&
              Math.floor(left / kCell.width) === Math.floor(right / kCell.width),
              `final screen differs beyond the cursor: ${JSON.stringify(result)}`);
  }

  await page.click('#again');
  await web.expectScreen(page, path.join(dir, 'start.png'));
  result = await web.waitForScreen(page, 10000);
  assert.strictEqual(result.differing, 0, `the run again differs: ${JSON.stringify(result)}`);

  const replay = await browser.open(`?date=${kDate}&keys=${encodeURIComponent('{Enter}')}`);
  const replayed = await web.waitForEnd(replay, 10000);
  assert.strictEqual(replayed.exitCode, '0');
});
