// What the web page's tests share: the built page served on localhost,
// Debian's chromium driven by puppeteer-core, the native program for the
// screens the page must show, and pixel comparisons done inside the page.
//
// The environment names the page folder (PT_WEB_DIR), the native binaries
// (PT_BINARY, PT_PUT_CONVERT) and the samples (PT_SAMPLES); CTest sets them.
'use strict';

const assert = require('node:assert');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');

const kSkip = 77;
const kChromium = process.env.PT_CHROMIUM || '/usr/bin/chromium';
const kChromiumFlags = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
const kTypes = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript',
  '.css': 'text/css', '.wasm': 'application/wasm' };

function skip(why) {
  console.log(`skipped: ${why}`);
  process.exit(kSkip);
}

function webDir() {
  const dir = process.env.PT_WEB_DIR;
  if (!dir || !fs.existsSync(path.join(dir, 'index.html'))) {
    skip(`no built page in ${dir} (make web builds it)`);
  }
  if (!fs.existsSync(kChromium)) skip(`no ${kChromium} (Debian's chromium package)`);
  return dir;
}

// Serves a folder on 127.0.0.1 at a free port, as any static server would.
function serve(root) {
  const server = http.createServer((request, response) => {
    let file = path.join(root, decodeURIComponent(new URL(request.url, 'http://host').pathname));
    if (file.endsWith(path.sep)) file = path.join(file, 'index.html');
    if (!file.startsWith(root)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] ||
        'application/octet-stream' });
      response.end(data);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

// A scratch folder for the test's files, removed at exit.
function scratch() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pt-web-'));
  process.on('exit', () => fs.rmSync(dir, { recursive: true, force: true }));
  return dir;
}

// The page served and open in a fresh headless chromium; close() ends both.
async function openBrowser() {
  const root = webDir();
  const puppeteer = require('puppeteer-core');
  const server = await serve(root);
  const profile = scratch();
  const browser = await puppeteer.launch({ executablePath: kChromium, headless: true,
    args: kChromiumFlags, userDataDir: profile });
  const base = `http://127.0.0.1:${server.address().port}/`;
  const errors = [];
  // query: the page's own address from the '?' on, or a whole address.
  async function open(query = '', viewport = { width: 1000, height: 720 }) {
    const page = await browser.newPage();
    page.on('pageerror', (error) => errors.push(error.message));
    await page.setViewport(viewport);
    await page.goto(/^[a-z]+:/.test(query) ? query : base + query);
    return page;
  }
  async function close() {
    await browser.close();
    server.close();
    assert.deepStrictEqual(errors, [], 'the page threw');
  }
  return { open, close, base, browser };
}

// Runs the native program in dir; returns its exit status.
function runNative(dir, args) {
  const result = childProcess.spawnSync(process.env.PT_BINARY, ['--display=none', ...args],
    { cwd: dir, encoding: 'utf8' });
  if (result.error) throw result.error;
  if (result.stderr) process.stderr.write(result.stderr);
  return result.status;
}

function runPutConvert(dir, args) {
  const result = childProcess.spawnSync(process.env.PT_PUT_CONVERT, args,
    { cwd: dir, encoding: 'utf8' });
  if (result.error) throw result.error;
  assert.strictEqual(result.status, 0, result.stderr);
}

function copySample(dir, name) {
  fs.copyFileSync(path.join(process.env.PT_SAMPLES, name), path.join(dir, name));
}

// Hands a PNG to the page as the screen expected next, decoded by the
// browser without colour management, so its pixels are the file's own.
async function expectScreen(page, pngFile) {
  const data = fs.readFileSync(pngFile).toString('base64');
  await page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
      { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    window.expectedScreen = context.getImageData(0, 0, bitmap.width, bitmap.height);
  }, data);
}

// The frame the page shows against the expected screen: the pixels that
// differ and the box around them.
function compareInPage(page) {
  return page.evaluate(() => {
    const expected = window.expectedScreen;
    const frame = document.getElementById('frame');
    if (frame.width !== expected.width || frame.height !== expected.height) {
      return { differing: -1, size: [frame.width, frame.height] };
    }
    const shown = frame.getContext('2d').getImageData(0, 0, frame.width, frame.height).data;
    let differing = 0;
    let box = null;
    for (let i = 0; i < shown.length; i += 4) {
      if (shown[i] === expected.data[i] && shown[i + 1] === expected.data[i + 1] &&
          shown[i + 2] === expected.data[i + 2] && shown[i + 3] === expected.data[i + 3]) {
        continue;
      }
      ++differing;
      const x = (i / 4) % frame.width, y = Math.floor(i / 4 / frame.width);
      if (!box) box = [x, y, x, y];
      box = [Math.min(box[0], x), Math.min(box[1], y), Math.max(box[2], x), Math.max(box[3], y)];
    }
    return { differing, box };
  });
}

// Waits until the page shows the expected screen; returns the last comparison.
async function waitForScreen(page, timeoutMs, accept = (result) => result.differing === 0) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const result = await compareInPage(page);
    if (accept(result) || Date.now() > end) return result;
    await new Promise((resolve) => setTimeout(resolve, 40));
  }
}

// Draws an image with tones, edges and transparency, drops it on the page
// as a PNG file, and returns the PNG's bytes.
async function dropDrawing(page, name) {
  const base64 = await page.evaluate(async (fileName) => {
    const canvas = new OffscreenCanvas(320, 200);
    const context = canvas.getContext('2d');
    const gradient = context.createLinearGradient(0, 0, 320, 0);
    gradient.addColorStop(0, '#000');
    gradient.addColorStop(1, '#fff');
    context.fillStyle = gradient;
    context.fillRect(0, 0, 320, 140);
    context.fillStyle = '#c04020';
    context.beginPath();
    context.arc(110, 90, 60, 0, 2 * Math.PI);
    context.fill();
    context.fillStyle = '#30a0ff';
    context.fillRect(200, 120, 100, 60);
    const blob = await canvas.convertToBlob({ type: 'image/png' });
    const file = new File([blob], fileName, { type: 'image/png' });
    const transfer = new DataTransfer();
    transfer.items.add(file);
    const stage = document.getElementById('stage');
    stage.dispatchEvent(new DragEvent('dragenter', { dataTransfer: transfer, bubbles: true }));
    stage.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true,
      cancelable: true }));
    const bytes = new Uint8Array(await blob.arrayBuffer());
    let text = '';
    for (const byte of bytes) text += String.fromCharCode(byte);
    return btoa(text);
  }, name);
  return Buffer.from(base64, 'base64');
}

async function waitForEnd(page, timeoutMs) {
  await page.waitForFunction(() => document.body.dataset.state === 'ended',
    { timeout: timeoutMs });
  return page.evaluate(() => ({ exitCode: document.body.dataset.exitCode,
    status: document.getElementById('status').textContent }));
}

// Runs the test body with a browser, failing the process on any error.
function test(body) {
  let browser = null;
  (async () => {
    browser = await openBrowser();
    await body(browser);
    await browser.close();
    browser = null;
    console.log('ok');
  })().catch(async (error) => {
    console.error(error);
    if (browser) await browser.close().catch(() => {});
    process.exit(1);
  });
}

module.exports = { test, scratch, runNative, runPutConvert, copySample, expectScreen,
  compareInPage, waitForScreen, waitForEnd, dropDrawing, serve, kChromium, kChromiumFlags, webDir };
