// A phone: at 390x844 with a touch screen the screen is as wide as the page
// and keys lie under it; tapping Enter ends the run with its exit code
// shown. A tap on the screen is the PC mouse's button (which the picture's
// key wait does not read), not the desktop's catch of the pointer. An image's
// settings wait behind a button of their own, and a link is shared through
// the phone's share sheet. A page with a mouse shows no such keys, and the
// settings in the header.
'use strict';

const assert = require('node:assert');
const path = require('node:path');
const web = require('./support.cjs');

const kPhone = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2 };

async function tapCentre(page, selector) {
  const box = await (await page.$(selector)).boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

// Keys count once the program waits for one, on the screen it shows then.
async function waitForKeyWait(page, startShot) {
  await web.expectScreen(page, startShot);
  const result = await web.waitForScreen(page, 10000);
  assert.strictEqual(result.differing, 0, `start screen differs: ${JSON.stringify(result)}`);
}

web.test(async (browser) => {
  const dir = web.scratch();
  web.copySample(dir, 'TEST_FT.PUT');
  assert.strictEqual(web.runNative(dir, ['--date=2024-03-05', '--keys={shot:start.png}{Enter}']), 0);
  const startShot = path.join(dir, 'start.png');

  const shown = (page, selector) => page.$eval(selector, (element) => element.offsetHeight > 0);
  const desktop = await browser.open('?date=2024-03-05');
  await desktop.waitForFunction(() => document.body.dataset.state === 'running');
  assert.strictEqual(await desktop.$eval('#touch-keys', (keys) => keys.offsetHeight), 0,
    'touch keys shown to a mouse');
  assert.ok(await shown(desktop, '#dither'), "a desktop hides an image's settings");
  assert.ok(!(await shown(desktop, '#image-settings-toggle')), 'a desktop shows their button');

  const page = await browser.open('?date=2024-03-05', kPhone);
  await page.waitForFunction(() => document.body.dataset.state === 'running');
  const layout = await page.evaluate(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
    return { screen: box('screen'), keys: box('touch-keys'), header: box('about'),
      enter: document.querySelector('#touch-keys [data-code=Enter]').getBoundingClientRect().toJSON() };
  });
  assert.ok(layout.screen.width >= 386, `the screen is ${layout.screen.width} px wide`);
  assert.ok(layout.keys.top >= layout.screen.bottom && layout.keys.top - layout.screen.bottom < 8,
    `the keys are not right under the screen: ${JSON.stringify(layout)}`);
  assert.ok(layout.enter.height >= 44 && layout.enter.width >= 44, 'Enter is too small a target');
  assert.ok(layout.keys.bottom < kPhone.height, 'the keys are off the screen');

  await waitForKeyWait(page, startShot);
  await tapCentre(page, '#screen');
  assert.strictEqual(await page.evaluate(() => document.pointerLockElement), null);
  await tapCentre(page, '#touch-keys [data-code=Enter]');
  const end = await web.waitForEnd(page, 10000);
  assert.strictEqual(end.exitCode, '0');
  assert.match(end.status, /exit code 0\b/);

  // An image's settings wait behind their button, and come out when it is tapped.
  assert.ok(!(await shown(page, '#dither')), "an image's settings crowd the phone's header");
  await tapCentre(page, '#image-settings-toggle');
  assert.ok(await shown(page, '#dither') && await shown(page, '#gamma'), 'the settings stay hidden');
  await page.select('#dither', 'ordered');
  await page.waitForFunction(() => new URL(location.href).searchParams.get('dither') === 'ordered');
  await tapCentre(page, '#image-settings-toggle');
  assert.ok(!(await shown(page, '#dither')), 'the settings do not go back');

  // A phone shares the link through its share sheet; closing the sheet is no error.
  await page.evaluateOnNewDocument(() => {
    window.shared = [];
    navigator.share = async (data) => {
      window.shared.push(data.url);
      if (window.shared.length > 1) throw new DOMException('closed', 'AbortError');
    };
  });
  await page.reload();
  await page.waitForFunction(() => document.body.dataset.state === 'running');
  assert.strictEqual(await page.$eval('#copy-link', (button) => button.textContent), 'Share link');
  await tapCentre(page, '#copy-link');
  await page.waitForFunction(() => document.getElementById('copy-link').textContent ===
    'Link shared');
  assert.deepStrictEqual(await page.evaluate(() => window.shared), [page.url()]);
  await page.waitForFunction(() => document.getElementById('copy-link').textContent ===
    'Share link', { timeout: 5000 });
  await tapCentre(page, '#copy-link');
  await page.waitForFunction(() => window.shared.length === 2);
  assert.strictEqual(await page.$eval('#status', (status) => status.className), '');
});
