// The page around the emulated PC: it queues what the user does for the
// WebAssembly module, draws the frames the module renders, plays the
// speaker's tones, and starts a run for each picture it is given.
//
// The address follows what is on screen, so a copy of it shows the same:
// picture=NAME (a sample, or a file or image at that address relative to
// samples/), dither=NAME, shape=4:3|square, invert=auto|yes|no, levels=0,
// contrast=N, gamma=N (for images, as put-convert takes them), date=YYYY-MM-DD,
// keys=SCRIPT (a key script, replayed by the run the link starts and by "Run
// again"); a picture from elsewhere (an upload, a drop, an image made a
// picture) goes along whole, base64url in the fragment: #put=DATA.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const screenCanvas = $('screen');
  const frameCanvas = $('frame');
  const frameContext = frameCanvas.getContext('2d');
  const statusLine = $('status');
  const againButton = $('again');
  const ditherSelect = $('dither');
  const aspectSelect = $('aspect');
  const sampleSelect = $('sample');
  const otherOption = $('other');
  const invertSelect = $('invert');
  const levelsBox = $('levels');
  const contrastInput = $('contrast');
  const gammaInput = $('gamma');
  const muteButton = $('mute');
  const imageSettingsToggle = $('image-settings-toggle');
  const dropHint = $('drop-hint');
  const screenText = $('screen-text');
  const params = new URLSearchParams(location.search);

  // What the page measured, for benchmarks and tests.
  const metrics = { firstFrameDrawn: null };
  window.pictureTest = metrics;

  // ---- Events for the module. The kinds and the order of the numbers are
  // the ones host/web/browser/browser_page.cpp reads.
  const kKeyDown = 1, kKeyUp = 2, kMouseMove = 3, kMouseButton = 4, kMouseReleased = 5, kStop = 6;
  const events = [];
  let wakeUp = null;
  let wakeTimer = 0;

  function wakeNow() {
    if (!wakeUp) return;
    const resume = wakeUp;
    wakeUp = null;
    clearTimeout(wakeTimer);
    resume();
  }

  function post(kind, fields = {}) {
    const numbers = [kind, fields.modifiers || 0, fields.repeat ? 1 : 0, fields.dx || 0,
      fields.dy || 0, fields.width || 0, fields.height || 0, fields.button || 0,
      fields.down ? 1 : 0];
    events.push({ numbers, code: fields.code || '', key: fields.key || '' });
    wakeNow();
  }

  // ---- The screen: the module's frame filling the page in its shape. Each
  // pixel is repeated to the next whole size and smoothed down from there,
  // so edges stay sharp at any size (soft by one pixel at most), and no line
  // is doubled while its neighbour is not.
  const stretched = document.createElement('canvas');
  let drawPending = false;

  function placeScreen() {
    const stage = $('stage').getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const availableWidth = Math.floor(stage.width * ratio);
    const availableHeight = Math.floor(stage.height * ratio);
    const frameWidth = frameCanvas.width, frameHeight = frameCanvas.height;
    const shape = aspectSelect.value === 'square' ? frameWidth / frameHeight : 4 / 3;
    let width = availableWidth;
    let height = Math.round(width / shape);
    if (height > availableHeight) {
      height = availableHeight;
      width = Math.round(height * shape);
    }
    width = Math.max(1, width);
    height = Math.max(1, height);
    if (screenCanvas.width !== width || screenCanvas.height !== height) {
      screenCanvas.width = width;
      screenCanvas.height = height;
    }
    screenCanvas.style.width = `${width / ratio}px`;
    screenCanvas.style.height = `${height / ratio}px`;
    drawScreen();
  }

  function drawScreen() {
    drawPending = false;
    const context = screenCanvas.getContext('2d');
    const width = screenCanvas.width, height = screenCanvas.height;
    const repeatX = Math.max(1, Math.ceil(width / frameCanvas.width));
    const repeatY = Math.max(1, Math.ceil(height / frameCanvas.height));
    const wholeWidth = frameCanvas.width * repeatX, wholeHeight = frameCanvas.height * repeatY;
    if (wholeWidth === width && wholeHeight === height) {
      context.imageSmoothingEnabled = false;
      context.drawImage(frameCanvas, 0, 0, width, height);
    } else {
      if (stretched.width !== wholeWidth || stretched.height !== wholeHeight) {
        stretched.width = wholeWidth;
        stretched.height = wholeHeight;
      }
      const stretchedContext = stretched.getContext('2d');
      stretchedContext.imageSmoothingEnabled = false;
      stretchedContext.drawImage(frameCanvas, 0, 0, wholeWidth, wholeHeight);
      context.imageSmoothingEnabled = true;
      context.imageSmoothingQuality = 'low';  // bilinear: a blend of two neighbours at most
      context.drawImage(stretched, 0, 0, width, height);
    }
    if (metrics.firstFrameDrawn === null && frameShown) metrics.firstFrameDrawn = performance.now();
  }

  let frameShown = false;

  function showFrame(bytes, width, height) {
    if (frameCanvas.width !== width || frameCanvas.height !== height) {
      frameCanvas.width = width;
      frameCanvas.height = height;
      placeScreen();
    }
    const pixels = new Uint8ClampedArray(bytes.buffer, bytes.byteOffset, bytes.length);
    frameContext.putImageData(new ImageData(pixels, width, height), 0, 0);
    frameShown = true;
    if (!drawPending) {
      drawPending = true;
      requestAnimationFrame(drawScreen);
    }
  }

  new ResizeObserver(placeScreen).observe($('stage'));
  aspectSelect.addEventListener('change', () => {
    document.body.dataset.shape = aspectSelect.value;
    placeScreen();
    followInAddress();
    screenCanvas.focus();
  });

  // ---- The speaker: a square wave, faded in and out over about two
  // milliseconds so tones do not click. Browsers allow sound only after the
  // user has done something on the page.
  const speaker = {
    context: null,
    volume: null,
    tone: null,
    hertz: 0,
    muted: localStorage.getItem('picture-test.muted') === '1',
    idleTimer: 0,

    userActed() {
      if (this.context) return;
      const AudioContext = window.AudioContext || window.webkitAudioContext;
      if (!AudioContext) return;
      this.context = new AudioContext();
      this.volume = this.context.createGain();
      this.volume.gain.value = this.muted ? 0 : 0.18;
      this.volume.connect(this.context.destination);
      this.set(this.hertz);
    },

    set(hertz) {
      this.hertz = hertz;
      const context = this.context;
      if (!context) return;
      const now = context.currentTime;
      if (hertz > 0 && hertz < context.sampleRate / 2) {
        clearTimeout(this.idleTimer);
        if (context.state === 'suspended') context.resume();
        if (!this.tone) {
          const oscillator = context.createOscillator();
          oscillator.type = 'square';
          const fade = context.createGain();
          fade.gain.value = 0;
          oscillator.connect(fade).connect(this.volume);
          oscillator.start();
          this.tone = { oscillator, fade };
        }
        // The wave goes on from its phase, so a change of pitch does not click.
        this.tone.oscillator.frequency.setValueAtTime(hertz, now);
        this.tone.fade.gain.cancelScheduledValues(now);
        this.tone.fade.gain.setTargetAtTime(1, now, 0.0007);
      } else if (this.tone) {
        this.tone.fade.gain.cancelScheduledValues(now);
        this.tone.fade.gain.setTargetAtTime(0, now, 0.0007);
        this.tone.oscillator.stop(now + 0.02);
        this.tone = null;
        // Silence costs nothing once the sound device is let go.
        this.idleTimer = setTimeout(() => {
          if (!this.tone) context.suspend();
        }, 2000);
      }
    },

    setMuted(muted) {
      this.muted = muted;
      localStorage.setItem('picture-test.muted', muted ? '1' : '0');
      if (this.volume) this.volume.gain.value = muted ? 0 : 0.18;
      muteButton.textContent = muted ? 'Sound: off' : 'Sound: on';
      muteButton.setAttribute('aria-pressed', String(muted));
    },
  };
  speaker.setMuted(speaker.muted);
  muteButton.addEventListener('click', () => {
    speaker.userActed();
    speaker.setMuted(!speaker.muted);
    screenCanvas.focus();
  });
  for (const type of ['pointerdown', 'keydown']) {
    window.addEventListener(type, () => speaker.userActed(), { capture: true });
  }
  // Shown as a button only on a phone, where the settings wait behind it.
  imageSettingsToggle.addEventListener('click', () => {
    const open = imageSettingsToggle.getAttribute('aria-expanded') !== 'true';
    imageSettingsToggle.setAttribute('aria-expanded', String(open));
  });

  // ---- The keyboard. The module maps keys by their place (code) and the
  // character they type (key); the page says which modifiers are held,
  // left and right apart, and which locks are on.
  const modifierBits = {
    ShiftLeft: 1 << 0, ShiftRight: 1 << 1, ControlLeft: 1 << 2, ControlRight: 1 << 3,
    AltLeft: 1 << 4, AltRight: 1 << 5,
  };
  const kMeta = 1 << 6, kAltGraph = 1 << 7, kCapsLock = 1 << 8, kNumLock = 1 << 9,
    kScrollLock = 1 << 10;
  const held = new Set();

  function modifiers(event) {
    let bits = 0;
    for (const code of held) bits |= modifierBits[code] || 0;
    // A modifier pressed before the page had the keyboard counts as the left one.
    const pairs = [[event.shiftKey, 'ShiftLeft', 'ShiftRight'],
      [event.ctrlKey, 'ControlLeft', 'ControlRight'], [event.altKey, 'AltLeft', 'AltRight']];
    for (const [down, left, right] of pairs) {
      const both = modifierBits[left] | modifierBits[right];
      if (!down) bits &= ~both;
      else if ((bits & both) === 0) bits |= modifierBits[left];
    }
    if (event.metaKey) bits |= kMeta;
    const state = (name) => event.getModifierState && event.getModifierState(name);
    if (state('AltGraph')) bits |= kAltGraph;
    if (state('CapsLock')) bits |= kCapsLock;
    if (state('NumLock')) bits |= kNumLock;
    if (state('ScrollLock')) bits |= kScrollLock;
    return bits;
  }

  // Keys meant for the page's own controls, or the browser's own keys.
  function forPage(event) {
    if (event.target instanceof Element && event.target.closest('header, footer')) return true;
    return event.metaKey || ['F5', 'F11', 'F12'].includes(event.code);
  }

  window.addEventListener('keydown', (event) => {
    if (event.code in modifierBits) held.add(event.code);
    if (forPage(event) || event.isComposing || event.key === 'Process') return;
    event.preventDefault();
    // With the pointer caught, Esc is the browser's key to let it go.
    if (event.code === 'Escape' && document.pointerLockElement) return;
    post(kKeyDown, { code: event.code, key: event.key, modifiers: modifiers(event),
      repeat: event.repeat });
  });
  window.addEventListener('keyup', (event) => {
    held.delete(event.code);
    if (forPage(event)) return;
    post(kKeyUp, { modifiers: modifiers(event) });
  });
  window.addEventListener('blur', () => {
    held.clear();
    post(kKeyUp, {});
    post(kMouseReleased);
  });

  // ---- The mouse: a click on the screen catches the pointer; its motion
  // and buttons then move and press the PC's mouse.
  screenCanvas.addEventListener('mousedown', (event) => {
    if (document.pointerLockElement !== screenCanvas) {
      screenCanvas.focus();
      screenCanvas.requestPointerLock();
      return;
    }
    if (event.button === 0 || event.button === 2) {
      post(kMouseButton, { button: event.button === 0 ? 0 : 1, down: true });
    }
  });
  screenCanvas.addEventListener('mouseup', (event) => {
    if (document.pointerLockElement !== screenCanvas) return;
    if (event.button === 0 || event.button === 2) {
      post(kMouseButton, { button: event.button === 0 ? 0 : 1, down: false });
    }
  });
  screenCanvas.addEventListener('mousemove', (event) => {
    if (document.pointerLockElement !== screenCanvas) return;
    const shown = screenCanvas.getBoundingClientRect();
    post(kMouseMove, { dx: Math.round(event.movementX), dy: Math.round(event.movementY),
      width: Math.round(shown.width), height: Math.round(shown.height) });
  });
  screenCanvas.addEventListener('contextmenu', (event) => event.preventDefault());
  document.addEventListener('pointerlockchange', () => {
    if (document.pointerLockElement !== screenCanvas) post(kMouseReleased);
  });

  // ---- A touch screen: a tap on the screen is the mouse's left button, held
  // long enough for the program's polling to see it go down and up; the keys
  // under the screen type as the keyboard's own.
  const kTapHoldMs = 100;
  let tapStarted = 0;
  screenCanvas.addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'mouse') return;
    event.preventDefault();  // no mouse events after it, so no pointer lock
    screenCanvas.focus();
    tapStarted = performance.now();
    post(kMouseButton, { button: 0, down: true });
  });
  for (const type of ['pointerup', 'pointercancel']) {
    screenCanvas.addEventListener(type, (event) => {
      if (event.pointerType === 'mouse' || !tapStarted) return;
      const wait = Math.max(0, tapStarted + kTapHoldMs - performance.now());
      tapStarted = 0;
      setTimeout(() => post(kMouseButton, { button: 0, down: false }), wait);
    });
  }

  function pressKey(code, key) {
    post(kKeyDown, { code, key });
    post(kKeyUp, {});
  }
  const touchKeys = $('touch-keys');
  // A key's button keeps the focus where it was.
  touchKeys.addEventListener('pointerdown', (event) => event.preventDefault());
  touchKeys.addEventListener('click', (event) => {
    const button = event.target.closest('button');
    if (button) pressKey(button.dataset.code, button.dataset.key);
  });

  // The keys the program's hint line names beyond the ones always there.
  const kHintKeys = { Tab: 'Tab', Ins: 'Insert', Del: 'Delete', Home: 'Home', End: 'End',
    PgUp: 'PageUp', PgDn: 'PageDown', Backspace: 'Backspace' };
  for (let number = 1; number <= 10; ++number) kHintKeys[`F${number}`] = `F${number}`;
  let hintKeysShown = '';

  function showHintKeys(text) {
    const hint = text.split('\n').find((line) => /\b(enter|esc)\b/i.test(line)) || '';
    const names = [...new Set(hint.match(/\b(F10|F[1-9]|Tab|Ins|Del|Home|End|PgUp|PgDn|Backspace)\b/g))];
    if (names.join() === hintKeysShown) return;
    hintKeysShown = names.join();
    $('hint-keys').replaceChildren(...names.map((name) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = name;
      button.dataset.code = button.dataset.key = kHintKeys[name];
      return button;
    }));
  }

  // ---- The screen's text, for screen readers and copying, at most a few
  // times a second however fast the screen changes.
  const kTextEveryMs = 400;
  let latestText = '';
  let textTimer = 0;
  let textShownAt = -kTextEveryMs;

  function showText(text) {
    latestText = text;
    if (textTimer) return;
    textTimer = setTimeout(() => {
      textTimer = 0;
      textShownAt = performance.now();
      screenText.textContent = latestText.replace(/ +$/gm, '');
      showHintKeys(latestText);
    }, Math.max(0, textShownAt + kTextEveryMs - performance.now()));
  }

  // ---- What the module calls.
  const page = {
    waitForEvents(milliseconds, resume) {
      if (events.length > 0) {
        resume();
        return;
      }
      wakeUp = resume;
      wakeTimer = setTimeout(wakeNow, milliseconds);
    },
    nextEvent() {
      return events.shift();
    },
    showFrame,
    showText,
    setTone(hertz) {
      speaker.set(hertz);
    },
    report(message) {
      reportedThisRun = true;
      setStatus(message, true);
    },
  };

  function setStatus(text, error = false) {
    statusLine.textContent = text;
    statusLine.classList.toggle('error', error);
  }

  // ---- Pictures. A .PUT file goes to the program as it is; any other file
  // is an image, decoded by the browser and made a picture by put-convert's
  // own code with its default settings and the dithering chosen.
  const kMaxImageSide = 16384, kMaxImagePixels = 64 * 1024 * 1024, kMaxPictureBytes = 4100;
  const kServeHint = 'This page must come from a web server, not from a file: run ' +
    '"make serve-web" in the source tree and open http://localhost:8000/';
  // Opened from disk, the browser will not fetch the module: the page says
  // how to serve it rather than how the fetch failed.
  const modulePromise = location.protocol === 'file:' ? Promise.reject(new Error(kServeHint))
    : createPictureTest({ page, printErr: (text) => console.warn(text) });
  modulePromise.catch(() => {});  // each run reports it

  function isPictureFile(name) {
    return /\.put$/i.test(name);
  }

  // What may not stand in a file's name: a path's separators, and what no
  // file system takes.
  const kNotInName = /[/\\:*?"<>|\x00-\x1f\x7f]/;

  // The name the program opens a picture from an address by: a plain file
  // name, never a path out of the folder its files are in.
  function plainName(name) {
    if (name.length === 0 || name.length > 64 || kNotInName.test(name) || /^\.+$/.test(name)) {
      throw new Error(`"${name}" is not a plain file name`);
    }
    return name;
  }

  // A file's own name made plain, for the program to open it by.
  function safeName(name) {
    return name.replace(new RegExp(kNotInName.source, 'g'), '_').slice(-64) || 'PICTURE.PUT';
  }

  function pictureName(imageName) {
    const stem = imageName.replace(/\.[^.]*$/, '') || 'PICTURE';
    return safeName(`${stem.toUpperCase()}.PUT`);
  }

  async function decodeImage(blob) {
    let bitmap;
    try {
      bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none',
        premultiplyAlpha: 'none', imageOrientation: 'from-image' });
    } catch (error) {
      throw new Error('not an image the browser can read');
    }
    const { width, height } = bitmap;
    if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels) {
      bitmap.close();
      throw new Error(`the image is ${width}x${height} pixels; at most ${kMaxImageSide} a side ` +
        'and 64 megapixels in all are read');
    }
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d', { willReadFrequently: true });
    context.drawImage(bitmap, 0, 0);
    bitmap.close();
    return { width, height, rgba: context.getImageData(0, 0, width, height).data };
  }

  function convert(module, image, tone) {
    const rgba = module._malloc(image.rgba.length);
    const out = module._malloc(kMaxPictureBytes);
    const text = module._malloc(512);
    try {
      module.HEAPU8.set(image.rgba, rgba);
      const size = module.ccall('pt_convert', 'number',
        ['number', 'number', 'number', 'string', 'string', 'number', 'number', 'number',
          'number', 'number', 'number'],
        [rgba, image.width, image.height, tone.dither, tone.invert, tone.levels ? 1 : 0,
          tone.contrast, tone.gamma, out, text, 512]);
      const line = module.UTF8ToString(text);
      if (size < 0) throw new Error(line);
      return { bytes: module.HEAPU8.slice(out, out + size), summary: line };
    } finally {
      module._free(rgba);
      module._free(out);
      module._free(text);
    }
  }

  // Where a run's picture comes from: a picture file's bytes (none when there
  // is no such file), or an image decoded by the browser, made a picture by
  // the module only between runs, while no run is waiting inside it. A
  // picture from an address keeps it, for links; the others travel whole.
  async function sourceFromFile(file) {
    if (isPictureFile(file.name)) {
      return { name: safeName(file.name), bytes: new Uint8Array(await file.arrayBuffer()) };
    }
    const image = await decodeImage(file);
    return { name: pictureName(file.name), imageName: file.name, image };
  }

  async function sourceFromAddress(address) {
    let name;
    try {
      name = decodeURIComponent(address.split(/[/?#]/).filter(Boolean).pop() || address);
    } catch (error) {
      name = address;
    }
    plainName(name);
    const url = new URL(address, new URL('samples/', location.href));
    let response;
    try {
      response = await fetch(url);
    } catch (error) {
      response = null;
    }
    // A picture that is not there is the program's to report; the page says why.
    if (!response || !response.ok) {
      const why = response ? `the server answered ${response.status} ${response.statusText}`
        : 'it could not be fetched';
      return { name, address, bytes: null, missing: why.trim() };
    }
    const blob = await response.blob();
    return { ...await sourceFromFile(new File([blob], name)), address };
  }

  function toBase64Url(bytes) {
    let text = '';
    for (const byte of bytes) text += String.fromCharCode(byte);
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function sourceFromLink(address, data) {
    const name = plainName(address);
    let text;
    try {
      if (!/^[\w-]*$/.test(data)) throw new Error();
      text = atob(data.replace(/-/g, '+').replace(/_/g, '/'));
    } catch (error) {
      throw new Error('the link\'s picture is damaged (#put= is not base64url)');
    }
    return { name, bytes: Uint8Array.from(text, (c) => c.charCodeAt(0)) };
  }

  function pictureOf(module, source) {
    if (!source.image) return source;
    const { bytes, summary } = convert(module, source.image, { dither: ditherSelect.value,
      invert: invertSelect.value, levels: levelsBox.checked,
      contrast: Number(contrastInput.value), gamma: Number(gammaInput.value) });
    const label = ditherSelect.selectedOptions[0].textContent +
      (invertSelect.value === 'yes' ? ', inverted' : '');
    return { name: source.name, bytes,
      note: `${source.imageName} → ${source.name}: ${summary}, ${label} dithering` };
  }

  // ---- The address: what is on screen, so that a copy of it shows it again.
  let onScreen = null;

  function today() {
    const now = new Date();
    return [now.getFullYear(), now.getMonth() + 1, now.getDate()];
  }

  function followInAddress() {
    if (!onScreen) return;
    const { source, bytes, keys } = onScreen;
    const query = new URLSearchParams({ picture: source.address || source.name });
    if (ditherSelect.value !== 'floyd-steinberg') query.set('dither', ditherSelect.value);
    if (aspectSelect.value !== '4:3') query.set('shape', aspectSelect.value);
    if (invertSelect.value !== 'auto') query.set('invert', invertSelect.value);
    if (!levelsBox.checked) query.set('levels', '0');
    if (Number(contrastInput.value) !== 1) query.set('contrast', contrastInput.value);
    if (Number(gammaInput.value) !== 1) query.set('gamma', gammaInput.value);
    const [year, month, day] = runDate || today();
    query.set('date', `${year}-${String(month).padStart(2, '0')}-${String(day).padStart(2, '0')}`);
    if (keys) query.set('keys', keys);
    const carried = !source.address && bytes && bytes.length <= kMaxPictureBytes;
    history.replaceState(null, '',
      `${location.pathname}?${query}${carried ? `#put=${toBase64Url(bytes)}` : ''}`);
  }

  // The Sample menu names what is on screen, a sample or not (or nothing).
  function showOnMenu(source) {
    if (!source) {
      otherOption.textContent = 'none';
      sampleSelect.value = '';
      return;
    }
    const sample = [...sampleSelect.options].some((option) =>
      option !== otherOption && option.value === source.address);
    const name = source.imageName || source.name;
    otherOption.textContent = source.address ? name : `uploaded: ${name}`;
    sampleSelect.value = sample ? source.address : '';
  }

  // ---- Runs, one at a time: a new picture ends the run on the screen as a
  // break would, and starts its own once that one is over. A run is a
  // picture's source and, for the run a link starts, its key script.
  let pending = null;
  let running = false;
  let lastRun = null;
  let reportedThisRun = false;

  function requestRun(run) {
    pending = run;
    if (running) {
      post(kStop);
      return;
    }
    runPending();
  }

  async function runPending() {
    running = true;
    try {
      const module = await modulePromise;
      while (pending) {
        const run = pending;
        pending = null;
        lastRun = run;
        try {
          await runOnce(module, run);
        } catch (error) {
          fail(`That picture cannot be shown: ${error.message}.`);
        }
      }
    } catch (error) {
      pending = null;
      fail(error.message === kServeHint ? `${kServeHint}.`
        : `The program could not be loaded: ${error.message}.`);
    } finally {
      running = false;
    }
  }

  // A date the PC takes, as DOS takes it: 1980 to 2099, and one that exists.
  function parseDate(text) {
    const match = /^(\d{4})-(\d{1,2})-(\d{1,2})$/.exec(text || '');
    if (!match) return null;
    const [year, month, day] = match.slice(1).map(Number);
    const date = new Date(year, month - 1, day);
    const exists = date.getMonth() === month - 1 && date.getDate() === day;
    return exists && year >= 1980 && year <= 2099 ? [year, month, day] : null;
  }

  async function runOnce(module, run) {
    const picture = pictureOf(module, run.source);
    for (const name of module.FS.readdir('/')) {
      if (isPictureFile(name)) module.FS.unlink(`/${name}`);
    }
    if (picture.bytes) module.FS.writeFile(`/${plainName(picture.name)}`, picture.bytes);
    onScreen = { source: run.source, bytes: picture.bytes, keys: run.keys };
    showOnMenu(run.source);
    followInAddress();
    events.length = 0;
    document.body.dataset.state = 'running';
    delete document.body.dataset.exitCode;
    againButton.hidden = true;
    const missing = run.source.missing &&
      `There is no picture ${run.source.name} (${run.source.missing})`;
    const notice = run.notice ? `${run.notice} ` : '';
    setStatus(notice + (missing ? `${missing}; the program says so.`
      : picture.note || `Showing ${picture.name}`), Boolean(notice || missing));
    if (!document.activeElement || document.activeElement === document.body) screenCanvas.focus();
    reportedThisRun = false;
    const [year, month, day] = runDate || [0, 0, 0];
    const exitCode = await module.ccall('pt_run', 'number',
      ['string', 'string', 'number', 'number', 'number'],
      [picture.name, run.keys || '', year, month, day], { async: true });
    const ended = `The program ended with exit code ${exitCode}.`;
    if (reportedThisRun) finish(exitCode);
    else if (missing) finish(exitCode, `${missing}; the program said so. ${ended}`, true);
    else finish(exitCode, ended);
  }

  function finish(exitCode, message = null, error = exitCode === 2) {
    if (message) setStatus(message, error);
    document.body.dataset.state = 'ended';
    document.body.dataset.exitCode = String(exitCode);
    againButton.hidden = false;
  }

  // Nothing runs: the controls are ready for another try.
  function fail(message) {
    showOnMenu(onScreen && onScreen.source);
    setStatus(message, true);
    document.body.dataset.state = 'failed';
    delete document.body.dataset.exitCode;
    againButton.hidden = !lastRun;
  }

  function runSource(sourcePromise, keys = null, notice = '') {
    sourcePromise.then((source) => requestRun({ source, keys, notice }), (error) => {
      const refusal = `That picture cannot be shown: ${error.message}.`;
      if (!onScreen) {
        fail(notice ? `${notice} ${refusal}` : refusal);
        return;
      }
      // What is on screen goes on; the menu names it again.
      showOnMenu(onScreen.source);
      setStatus(refusal, true);
    });
  }

  againButton.addEventListener('click', () => {
    if (lastRun) requestRun({ ...lastRun, notice: '' });
    screenCanvas.focus();
  });
  sampleSelect.addEventListener('change', () => {
    runSource(sourceFromAddress(sampleSelect.value));
    screenCanvas.focus();
  });
  // A picture made from an image is made again with the settings chosen.
  for (const control of [ditherSelect, invertSelect, levelsBox, contrastInput, gammaInput]) {
    control.addEventListener('change', () => {
      if (lastRun && lastRun.source.image) requestRun({ source: lastRun.source });
      else followInAddress();
      screenCanvas.focus();
    });
  }
  $('file').addEventListener('change', (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (file) runSource(sourceFromFile(file));
    screenCanvas.focus();
  });

  const copyButton = $('copy-link');
  function copyBySelection(text) {
    const field = document.createElement('textarea');
    field.value = text;
    document.body.append(field);
    field.select();
    const copied = document.execCommand('copy');
    field.remove();
    return copied;
  }
  // A phone shares a link through its own share sheet; elsewhere it is copied.
  const shares = typeof navigator.share === 'function' && matchMedia('(pointer: coarse)').matches;
  const linkLabel = shares ? 'Share link' : 'Copy link';
  copyButton.textContent = linkLabel;
  async function copyLink(link) {
    try {
      await navigator.clipboard.writeText(link);
      return true;
    } catch (error) {
      return copyBySelection(link);
    }
  }
  function sayDone(text) {
    copyButton.textContent = text;
    setTimeout(() => { copyButton.textContent = linkLabel; }, 2000);
  }
  copyButton.addEventListener('click', async () => {
    const link = location.href;
    if (shares) {
      try {
        await navigator.share({ title: document.title, url: link });
        sayDone('Link shared');
        return;
      } catch (error) {
        // Closing the sheet is the user's choice, not a failure; any other
        // failure falls back to copying.
        if (error.name === 'AbortError') return;
      }
    }
    if (await copyLink(link)) {
      sayDone('Link copied');
    } else {
      setStatus('The link could not be copied: copy it from the address bar.', true);
    }
  });

  let dragDepth = 0;
  document.addEventListener('dragenter', (event) => {
    event.preventDefault();
    ++dragDepth;
    dropHint.hidden = false;
  });
  document.addEventListener('dragleave', () => {
    if (--dragDepth <= 0) {
      dragDepth = 0;
      dropHint.hidden = true;
    }
  });
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    dragDepth = 0;
    dropHint.hidden = true;
    const file = event.dataTransfer && event.dataTransfer.files[0];
    if (file) runSource(sourceFromFile(file));
    screenCanvas.focus();
  });

  // ---- The address the page was opened with. A parameter the page does
  // not know or a value it does not take is named, and the run goes on
  // without it.
  const problems = [];
  const choices = { dither: ditherSelect, shape: aspectSelect, invert: invertSelect };
  const numbers = { contrast: [contrastInput, 0, 10], gamma: [gammaInput, 0.1, 10] };
  for (const [name, value] of params) {
    if (name in choices) {
      const select = choices[name];
      if ([...select.options].some((option) => option.value === value)) select.value = value;
      else {
        const values = [...select.options].map((option) => option.value);
        problems.push(`Bad ${name}=${value}: it takes ${values.slice(0, -1).join(', ')} or ` +
          `${values.at(-1)}.`);
      }
    } else if (name === 'levels') {
      if (value === '1' || value === '0') levelsBox.checked = value === '1';
      else problems.push(`Bad levels=${value}: it takes 1 or 0.`);
    } else if (name in numbers) {
      const [input, least, most] = numbers[name];
      const number = Number(value);
      if (value !== '' && number >= least && number <= most) input.value = value;
      else problems.push(`Bad ${name}=${value}: it takes a number from ${least} to ${most}.`);
    } else if (!['picture', 'date', 'keys'].includes(name)) {
      problems.push(`Unknown parameter "${name}": the page takes picture, dither, shape, ` +
        'invert, levels, contrast, gamma, date and keys.');
    }
  }
  // The PC's date, for every run of the page; none: today's.
  const givenDate = params.get('date');
  const runDate = givenDate === null ? null : parseDate(givenDate);
  if (givenDate !== null && !runDate) {
    problems.push(`Bad date=${givenDate}: it takes a date as YYYY-MM-DD from 1980 to 2099; ` +
      'today\'s is used.');
  }
  const notice = problems.join(' ');
  document.body.dataset.shape = aspectSelect.value;
  placeScreen();

  const address = params.get('picture') || 'TEST_FT.PUT';
  const carried = new URLSearchParams(location.hash.slice(1)).get('put');
  const firstSource = carried === null ? sourceFromAddress(address)
    : new Promise((resolve) => resolve(sourceFromLink(address, carried)));
  runSource(firstSource, params.get('keys'), notice);
})();
