// The page around the emulated PC: it queues what the user does for the
// WebAssembly module, draws the frames the module renders, plays the
// speaker's tones, and starts a run for each picture it is given.
//
// URL parameters: picture=NAME (a sample, or a file or image at that address
// relative to samples/), date=YYYY-MM-DD, keys=SCRIPT (a key script, replayed
// by the run the link starts and by "Run again").
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const screenCanvas = $('screen');
  const frameCanvas = $('frame');
  const frameContext = frameCanvas.getContext('2d');
  const statusLine = $('status');
  const againButton = $('again');
  const ditherSelect = $('dither');
  const invertSelect = $('invert');
  const levelsBox = $('levels');
  const contrastInput = $('contrast');
  const gammaInput = $('gamma');
  const aspectSelect = $('aspect');
  const sampleSelect = $('sample');
  const muteButton = $('mute');
  const dropHint = $('drop-hint');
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
    placeScreen();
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
  // own code with its default settings and the dithering, lit side, levels,
  // contrast and gamma chosen.
  const kMaxImageSide = 16384, kMaxImagePixels = 64 * 1024 * 1024, kMaxPictureBytes = 4100;
  const modulePromise = createPictureTest({ page, printErr: (text) => console.warn(text) });

  function isPictureFile(name) {
    return /\.put$/i.test(name);
  }

  function pictureName(imageName) {
    const stem = imageName.replace(/\.[^.]*$/, '') || 'PICTURE';
    return `${stem.toUpperCase()}.PUT`;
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
  // the module only between runs, while no run is waiting inside it.
  async function sourceFromFile(file) {
    if (isPictureFile(file.name)) {
      return { name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) };
    }
    const image = await decodeImage(file);
    return { name: pictureName(file.name), imageName: file.name, image };
  }

  async function sourceFromAddress(address) {
    const name = decodeURIComponent(address.split(/[/?#]/).filter(Boolean).pop() || address);
    const url = new URL(address, new URL('samples/', location.href));
    let response;
    try {
      response = await fetch(url);
    } catch (error) {
      response = null;
    }
    // A picture that is not there is the program's to report.
    if (!response || !response.ok) return { name, bytes: null };
    const blob = await response.blob();
    return sourceFromFile(new File([blob], name));
  }

  function pictureOf(module, source) {
    if (!source.image) return source;
    const { bytes, summary } = convert(module, source.image, { dither: ditherSelect.value,
      invert: invertSelect.value, levels: levelsBox.checked,
      contrast: Number(contrastInput.value), gamma: Number(gammaInput.value) });
    const label = ditherSelect.selectedOptions[0].textContent;
    return { name: source.name, bytes,
      note: `${source.imageName} → ${source.name}: ${summary}, ${label} dithering` };
  }

  // ---- Runs, one at a time: a new picture ends the run on the screen as a
  // break would, and starts its own once that one is over. A run is a
  // picture's source and, for the run a link starts, its key script.
  let pending = null;
  let running = false;
  let lastRun = null;
  let reportedThisRun = false;
  // The PC's date, for every run of the page.
  const startDate = params.get('date');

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
    const module = await modulePromise;
    while (pending) {
      const run = pending;
      pending = null;
      lastRun = run;
      let picture;
      try {
        picture = pictureOf(module, run.source);
      } catch (error) {
        setStatus(`That picture cannot be shown: ${error.message}`, true);
        continue;
      }
      await runOnce(module, picture, run.keys);
    }
    running = false;
  }

  function parseDate(text) {
    const match = /^(\d{4})-(\d{1,2})-(\d{1,2})$/.exec(text || '');
    return match ? match.slice(1).map(Number) : null;
  }

  async function runOnce(module, picture, keys) {
    for (const name of module.FS.readdir('/')) {
      if (isPictureFile(name)) module.FS.unlink(`/${name}`);
    }
    if (picture.bytes) module.FS.writeFile(`/${picture.name}`, picture.bytes);
    let date = [0, 0, 0];
    if (startDate !== null) {
      date = parseDate(startDate);
      if (!date) {
        finish(2, `The date must be given as YYYY-MM-DD, not "${startDate}".`);
        return;
      }
    }
    events.length = 0;
    document.body.dataset.state = 'running';
    delete document.body.dataset.exitCode;
    againButton.hidden = true;
    setStatus(picture.note || `Showing ${picture.name}`);
    if (!document.activeElement || document.activeElement === document.body) screenCanvas.focus();
    reportedThisRun = false;
    const exitCode = await module.ccall('pt_run', 'number',
      ['string', 'string', 'number', 'number', 'number'],
      [picture.name, keys || '', date[0], date[1], date[2]], { async: true });
    finish(exitCode, reportedThisRun ? null : `The program ended with exit code ${exitCode}.`);
  }

  function finish(exitCode, message) {
    if (message) setStatus(message, exitCode === 2);
    document.body.dataset.state = 'ended';
    document.body.dataset.exitCode = String(exitCode);
    againButton.hidden = false;
  }

  function runSource(sourcePromise, keys = null) {
    sourcePromise.then((source) => requestRun({ source, keys }),
      (error) => setStatus(`That picture cannot be shown: ${error.message}`, true));
  }

  againButton.addEventListener('click', () => {
    if (lastRun) requestRun(lastRun);
    screenCanvas.focus();
  });
  sampleSelect.addEventListener('change', () => {
    runSource(sourceFromAddress(sampleSelect.value));
    screenCanvas.focus();
  });
  for (const control of [ditherSelect, invertSelect, levelsBox, contrastInput, gammaInput]) {
    control.addEventListener('change', () => {
      // A picture made from an image is made again with the settings chosen.
      if (lastRun && lastRun.source.image) requestRun({ source: lastRun.source });
      screenCanvas.focus();
    });
  }
  $('file').addEventListener('change', (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (file) runSource(sourceFromFile(file));
    screenCanvas.focus();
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

  modulePromise.catch((error) => setStatus(`The program could not be loaded: ${error}`, true));
  placeScreen();
  const address = params.get('picture') || 'TEST_FT.PUT';
  if ([...sampleSelect.options].some((option) => option.value === address)) {
    sampleSelect.value = address;
  }
  runSource(sourceFromAddress(address), params.get('keys'));
})();
