// Wrong input gets a status line that says what is wrong, and leaves the
// page working: another sample can be chosen and runs.
'use strict';

const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const web = require('./support.cjs');

const kCases = [
  // A path is refused before it reaches the module's files.
  { query: '?picture=..%252Fsamples%252FSPHERE.PUT', state: 'failed',
    status: /"\.\.\/samples\/SPHERE\.PUT" is not a plain file name/, menu: 'none' },
  { query: '?picture=NOPE.PUT', state: 'ended', menu: 'NOPE.PUT',
    status: /no picture NOPE\.PUT \(the server answered 404 Not Found\); the program said so\. .*exit code 0\./ },
  { query: '?pictur=MOON.PUT&dither=floyd&shape=round&invert=1&gamma=0&date=5.3.1993', state: 'running',
    status: /^Unknown parameter "pictur".* Bad dither=floyd: it takes floyd-steinberg, .* Bad shape=round: .* Bad invert=1: it takes auto, no or yes\. Bad gamma=0: it takes a number from 0\.1 to 10\. Bad date=5\.3\.1993: .* Showing TEST_FT\.PUT$/,
    menu: 'TEST_FT.PUT' },
  { query: '?picture=LINK.PUT#put=a%b', state: 'failed', status: /picture is damaged/, menu: 'none' },
  { query: '?date=2023-02-29', state: 'running', status: /Bad date=2023-02-29/,
    menu: 'TEST_FT.PUT' },
];

function stateAndStatus(page) {
  return page.evaluate(() => ({ state: document.body.dataset.state,
    status: document.getElementById('status').textContent,
    error: document.getElementById('status').classList.contains('error'),
    menu: document.getElementById('sample').selectedOptions[0].textContent }));
}

web.test(async (browser) => {
  for (const c of kCases) {
    const page = await browser.open(c.query);
    await page.waitForFunction((state) => document.body.dataset.state === state,
      { timeout: 10000 }, c.state).catch(() => {});
    const shown = await stateAndStatus(page);
    assert.strictEqual(shown.state, c.state, `${c.query}: ${JSON.stringify(shown)}`);
    assert.match(shown.status, c.status, c.query);
    assert.ok(shown.error, `${c.query}: the status is no error line`);
    assert.strictEqual(shown.menu, c.menu, c.query);

    await page.select('#sample', 'MOON.PUT');
    await page.waitForFunction(() => document.getElementById('status').textContent ===
      'Showing MOON.PUT', { timeout: 10000 }).catch(() => {});
    assert.strictEqual((await stateAndStatus(page)).status, 'Showing MOON.PUT', c.query);
    await page.close();
  }

  // A file that is no picture leaves the one on screen running, named in the menu.
  const notes = path.join(web.scratch(), 'notes.txt');
  fs.writeFileSync(notes, 'no picture here\n');
  const running = await browser.open('?date=2024-03-05');
  await running.waitForFunction(() => document.body.dataset.state === 'running');
  await (await running.$('#file')).uploadFile(notes);
  await running.waitForFunction(() => /cannot be shown/.test(
    document.getElementById('status').textContent), { timeout: 10000 });
  assert.deepStrictEqual(await stateAndStatus(running), { state: 'running', error: true,
    menu: 'TEST_FT.PUT',
    status: 'That picture cannot be shown: not an image the browser can read.' });

  // Opened from disk the page cannot fetch its module, and says how to serve it.
  const page = await browser.open(`file://${path.resolve(web.webDir(), 'index.html')}`);
  await page.waitForFunction(() => document.body.dataset.state === 'failed', { timeout: 10000 });
  const shown = await stateAndStatus(page);
  assert.match(shown.status, /make serve-web/);
  assert.strictEqual(shown.menu, 'none');
});
