// The figures bench/web_page.sh prints; see there.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const web = require('../tests/web/support.cjs');

const kLoads = 5;
const kIdleSeconds = 10;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const kiB = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;

(async () => {
  const root = web.webDir();
  const puppeteer = require('puppeteer-core');
  const server = await web.serve(root);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = web.scratch();
  let browser = await puppeteer.launch({ executablePath: web.kChromium, headless: true,
    args: web.kChromiumFlags, userDataDir: profile });

  // Cold loads: a fresh context each time, nothing cached.
  const firstFrames = [];
  const fetched = new Set();
  for (let load = 0; load < kLoads; ++load) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setCacheEnabled(false);
    page.on('response', (response) => fetched.add(new URL(response.url()).pathname));
    await page.goto(base);
    await page.waitForFunction(() => window.pictureTest.firstFrameDrawn !== null,
      { timeout: 10000 });
    firstFrames.push(await page.evaluate(() => window.pictureTest.firstFrameDrawn));
    await context.close();
  }
  console.log(`first frame after opening the page (${kLoads} cold loads): median ` +
    `${median(firstFrames).toFixed(0)} ms, slowest ${Math.max(...firstFrames).toFixed(0)} ms ` +
    '(goal: 1000 ms)');

  let raw = 0, gzip = 0, brotli = 0;
  for (const file of [...fetched].sort()) {
    const local = path.join(root, decodeURIComponent(file === '/' ? '/index.html' : file));
    if (!fs.existsSync(local)) continue;
    const data = fs.readFileSync(local);
    const gzipped = zlib.gzipSync(data, { level: 9 }).length;
    raw += data.length;
    gzip += gzipped;
    brotli += zlib.brotliCompressSync(data).length;
    console.log(`  ${file}: ${kiB(data.length)}, gzip ${kiB(gzipped)}`);
  }
  console.log(`download: ${kiB(raw)} raw, ${kiB(gzip)} gzip -9, ${kiB(brotli)} brotli ` +
    '(goal: at most 2048 KiB compressed)');

  // The program waiting for a key, in a browser of its own so the loads
  // above leave nothing to clean up: the main thread's busy time.
  await browser.close();
  browser = await puppeteer.launch({ executablePath: web.kChromium, headless: true,
    args: web.kChromiumFlags, userDataDir: web.scratch() });
  const page = await browser.newPage();
  await page.goto(base);
  await page.waitForFunction(() => document.body.dataset.state === 'running');
  await new Promise((resolve) => setTimeout(resolve, 3000));
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const metric = async () => {
    const { metrics } = await session.send('Performance.getMetrics');
    return Object.fromEntries(metrics.map(({ name, value }) => [name, value]));
  };
  const before = await metric();
  await new Promise((resolve) => setTimeout(resolve, kIdleSeconds * 1000));
  const after = await metric();
  const busy = (name) => (after[name] - before[name]) / kIdleSeconds * 100;
  console.log(`waiting for a key, ${kIdleSeconds} s: tasks ${busy('TaskDuration').toFixed(2)}% ` +
    `of one core, scripts ${busy('ScriptDuration').toFixed(2)}% (goal: none to speak of)`);

  await browser.close();
  server.close();
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
