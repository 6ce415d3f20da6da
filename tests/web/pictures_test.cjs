// Pictures given to the page: a dropped PNG becomes the picture put-convert
// makes of it, with the dithering chosen on the page, and the program shows
// it as the native program does; a .PUT file one byte too large gets the
// program's missing-picture alert.
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const web = require('./support.cjs');

const kDate = '2024-03-05';

// The native program's screen of a picture file, at its first key wait.
function nativeScreen(dir, picture, shot) {
  assert.strictEqual(web.runNative(dir, [`--date=${kDate}`, `--keys={shot:${shot}}{Enter}`,
    picture]), 0);
  return path.join(dir, shot);
}

web.test(async (browser) => {
  const dir = web.scratch();
  const page = await browser.open(`?date=${kDate}`);
  await page.waitForFunction(() => document.body.dataset.state === 'running');

  const png = await web.dropDrawing(page, 'drawing.png');
  fs.writeFileSync(path.join(dir, 'drawing.png'), png);
  web.runPutConvert(dir, ['drawing.png', 'DRAWING.PUT']);
  await web.expectScreen(page, nativeScreen(dir, 'DRAWING.PUT', 'drawing.png.shot.png'));
  let result = await web.waitForScreen(page, 10000);
  assert.strictEqual(result.differing, 0, `dropped image differs: ${JSON.stringify(result)}`);
  assert.match(await page.$eval('#status', (status) => status.textContent),
    /drawing\.png → DRAWING\.PUT: .*Floyd-Steinberg/);

  // Another dithering makes the picture again from the same image.
  await page.select('#dither', 'ordered');
  web.runPutConvert(dir, ['--dither=ordered', 'drawing.png', 'DRAWING.PUT']);
  await web.expectScreen(page, nativeScreen(dir, 'DRAWING.PUT', 'ordered.png'));
  result = await web.waitForScreen(page, 10000);
  assert.strictEqual(result.differing, 0, `ordered dithering differs: ${JSON.stringify(result)}`);

  // And with the other side lit.
  await page.select('#invert', 'yes');
  web.runPutConvert(dir, ['--dither=ordered', '--invert=yes', 'drawing.png', 'DRAWING.PUT']);
  await web.expectScreen(page, nativeScreen(dir, 'DRAWING.PUT', 'inverted.png'));
  result = await web.waitForScreen(page, 10000);
  assert.strictEqual(result.differing, 0, `inverted picture differs: ${JSON.stringify(result)}`);

  // And with a gamma.
  await page.$eval('#gamma', (input) => {
    input.value = '2';
    input.dispatchEvent(new Event('change'));
  });
  web.runPutConvert(dir, ['--dither=ordered', '--invert=yes', '--gamma=2', 'drawing.png',
    'DRAWING.PUT']);
  await web.expectScreen(page, nativeScreen(dir, 'DRAWING.PUT', 'gamma.png'));
  result = await web.waitForScreen(page, 10000);
  assert.strictEqual(result.differing, 0, `picture with a gamma differs: ${JSON.stringify(result)}`);

  // One byte more than a picture file may have: the program's alert, shown
  // for its 2.7 seconds, then the end of the run as the native one ends.
  const big = path.join(dir, 'BIG.PUT');
  fs.writeFileSync(big, Buffer.alloc(4101, 0x55));
  assert.strictEqual(web.runNative(dir, [`--date=${kDate}`, '--keys={at:1000}{shot:alert.png}',
    'BIG.PUT']), 0);
  await web.expectScreen(page, path.join(dir, 'alert.png'));
  const chooser = await page.$('#file');
  await chooser.uploadFile(big);
  result = await web.waitForScreen(page, 2500);
  assert.strictEqual(result.differing, 0, `no alert as the native one: ${JSON.stringify(result)}`);
  const end = await web.waitForEnd(page, 10000);
  assert.strictEqual(end.exitCode, '0');
});
