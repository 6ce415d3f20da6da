// Links carry what is on screen: the address follows the sample, the shape,
// the settings for images and the date; an image made a picture travels
// whole in the fragment, so the link opened in a fresh page shows the same
// screen pixel for pixel, and the Sample menu names it. "Copy link" copies
// the address.
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const web = require('./support.cjs');

const kDate = '2024-03-05';

const address = (page) => page.evaluate(() => location.href);
const menuText = (page) => page.$eval('#sample', (select) => select.selectedOptions[0].textContent);

async function waitForStatus(page, pattern) {
  await page.waitForFunction((source) => new RegExp(source).test(
    document.getElementById('status').textContent), { timeout: 10000 }, pattern.source);
}

web.test(async (browser) => {
  const dir = web.scratch();
  const page = await browser.open(`?date=${kDate}`);
  await waitForStatus(page, /Showing TEST_FT\.PUT/);
  assert.strictEqual(new URL(await address(page)).search, `?picture=TEST_FT.PUT&date=${kDate}`);

  await page.select('#sample', 'SPHERE.PUT');
  await waitForStatus(page, /Showing SPHERE\.PUT/);
  await page.select('#aspect', 'square');
  await page.select('#dither', 'ordered');
  let url = new URL(await address(page));
  assert.deepStrictEqual(Object.fromEntries(url.searchParams), { picture: 'SPHERE.PUT',
    dither: 'ordered', shape: 'square', date: kDate });
  assert.strictEqual(url.hash, '');

  // An image, inverted: the page's picture is put-convert's.
  await page.select('#invert', 'yes');
  const png = await web.dropDrawing(page, 'drawing.png');
  await waitForStatus(page, /drawing\.png → DRAWING\.PUT: .*ordered, inverted dithering/);
  assert.strictEqual(await menuText(page), 'uploaded: drawing.png');
  fs.writeFileSync(path.join(dir, 'drawing.png'), png);
  web.runPutConvert(dir, ['--dither=ordered', '--invert=yes', 'drawing.png', 'DRAWING.PUT']);
  assert.strictEqual(web.runNative(dir, [`--date=${kDate}`, '--keys={shot:shot.png}{Enter}',
    'DRAWING.PUT']), 0);
  await web.expectScreen(page, path.join(dir, 'shot.png'));
  let result = await web.waitForScreen(page, 10000);
  assert.strictEqual(result.differing, 0, `inverted image differs: ${JSON.stringify(result)}`);

  url = new URL(await address(page));
  assert.strictEqual(url.searchParams.get('picture'), 'DRAWING.PUT');
  const carried = Buffer.from(url.hash.replace(/^#put=/, ''), 'base64url');
  assert.deepStrictEqual(carried, fs.readFileSync(path.join(dir, 'DRAWING.PUT')));

  const fresh = await browser.open(url.href);
  await web.expectScreen(fresh, path.join(dir, 'shot.png'));
  result = await web.waitForScreen(fresh, 10000);
  assert.strictEqual(result.differing, 0, `the link's screen differs: ${JSON.stringify(result)}`);
  assert.strictEqual(await menuText(fresh), 'uploaded: DRAWING.PUT');
  assert.deepStrictEqual(await fresh.evaluate(() => [document.getElementById('aspect').value,
    document.getElementById('invert').value]), ['square', 'yes']);
  assert.strictEqual(await address(fresh), url.href);

  await browser.browser.defaultBrowserContext().overridePermissions(browser.base,
    ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  await fresh.bringToFront();
  await fresh.click('#copy-link');
  await fresh.waitForFunction(() => document.getElementById('copy-link').textContent ===
    'Link copied');
  assert.strictEqual(await fresh.evaluate(() => navigator.clipboard.readText()), url.href);
});
