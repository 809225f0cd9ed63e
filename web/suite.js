// The page side of the console's web back end (console/web/web_platform.cpp):
// the 80x25 grid, the keyboard and its type-ahead queue, the break key, the
// speaker on WebAudio, and the hand-over to the suite's index page. It also
// keeps window.__suite, a read-only view of the screen, the keys taken and
// the tones, which the browser tests and the benchmark read.
'use strict';

(function () {
  const rows = 25;
  const columns = 80;
  const indexPage = 'index.html';
  const typeAheadLimit = 256;
  const toneLogLimit = 65536;
  const lineHeight = 1.1;  // em: less than the font's glyphs are tall

  // A tone's frequency and length come from the console (console/model/timing.h).
  const audibleLimitHz = 20000;
  const speakerGain = 0.08;

  const screenElement = document.getElementById('screen');
  const rowElements = [];
  const cursorElement = document.createElement('div');

  // ---------------------------------------------------------------- test hook

  const hook = {
    // Every tone the console handed: divisor, frequency (hz) and length (ms);
    // t, when it was first handed, and start and end, when it sounds, on the
    // page's clock (ms); audioStart and audioEnd on the audio clock (s) once
    // sound plays, and the frequency of its oscillator (none for an inaudible
    // tone). A tone that a cut moves is handed anew, and logged anew.
    tones: [],
    keys: [],            // every key the program took, as its bytes
    latencies: [],       // ms from a key event to the next screen update
    frameLatencies: [],  // ms from a key event to the frame after that update
    presents: 0,
    waits: 0,            // times the program waited for a key
    firstScreenAt: null, // performance.now() when the first screen was drawn
    palette: null,       // the console's 16 colours as CSS rgb() colours, once it has started
    ended: null,         // exit status once the program has ended
    handedOver: false,
    audioState: () => (audio ? audio.state : 'none'),
    rowText: (row) => rowElements[row - 1].textContent,
    text: () => rowElements.map((r) => r.textContent).join('\n'),
    cell,
    cursor: () => ({ ...cursor }),
  };
  window.__suite = hook;

  // The cell at row, column (1-based, as the console counts): its character,
  // colours and blink as the grid shows them, and the colours the browser
  // computed for it.
  function cell(row, column) {
    let left = column - 1;
    for (const span of rowElements[row - 1].children) {
      const text = span.textContent;
      if (left < text.length) {
        const attribute = Number(span.dataset.a);
        const style = getComputedStyle(span);
        return {
          ch: text[left],
          fg: attribute & 15,
          bg: (attribute >> 4) & 7,
          blink: (attribute & 128) !== 0,
          color: style.color,
          background: style.backgroundColor,
        };
      }
      left -= text.length;
    }
    return null;
  }

  // ---------------------------------------------------------------- screen

  function buildGrid() {
    const blankRow = `<span class="f7 b0" data-a="7" style="width:${columns}ch">${' '.repeat(columns)}</span>`;
    for (let r = 0; r < rows; ++r) {
      const element = document.createElement('div');
      element.className = 'row';
      element.innerHTML = blankRow;
      screenElement.appendChild(element);
      rowElements.push(element);
    }
    cursorElement.className = 'cursor';
    cursorElement.hidden = true;
    screenElement.appendChild(cursorElement);
    fitToWindow();
    window.addEventListener('resize', fitToWindow);
  }

  // The largest font size at which the whole grid fits the window. Rows are
  // a whole number of pixels high, so that the box-drawing characters of one
  // row meet those of the next without a seam.
  function fitToWindow() {
    const reference = 100;
    const setSize = (fontPx, linePx) => {
      screenElement.style.fontSize = `${fontPx}px`;
      screenElement.style.setProperty('--line', `${linePx}px`);
    };
    setSize(reference, reference * lineHeight);
    const box = screenElement.getBoundingClientRect();
    const scale = Math.min(window.innerWidth / box.width, window.innerHeight / box.height) * 0.98;
    const line = Math.max(1, Math.floor(reference * lineHeight * scale));
    setSize(line / lineHeight, line);
  }

  // The palette comes from the console (the renderer's VGA colours).
  function installPalette(rgb) {
    hook.palette = Array.from({ length: 16 }, (_, c) => `rgb(${rgb[c * 3]}, ${rgb[c * 3 + 1]}, ${rgb[c * 3 + 2]})`);
    const hex = (i) => '#' + [0, 1, 2].map((k) => rgb[i * 3 + k].toString(16).padStart(2, '0')).join('');
    let css = '';
    for (let c = 0; c < 16; ++c) css += `.f${c}{color:${hex(c)}}`;
    for (let c = 0; c < 8; ++c) css += `.b${c}{background-color:${hex(c)}}`;
    const style = document.createElement('style');
    style.textContent = css;
    document.head.appendChild(style);
  }

  const escapes = { 38: '&amp;', 60: '&lt;', 62: '&gt;' };

  // One row: a span for each run of cells with the same attribute; the
  // characters of a blinking run in a span of their own (.k) inside it.
  function drawRow(row, glyphs, attributes) {
    let html = '';
    let blinking = false;
    for (let c = 0; c < columns; ) {
      const attribute = attributes[c];
      let text = '';
      const first = c;
      for (; c < columns && attributes[c] === attribute; ++c) {
        const g = glyphs[c];
        text += escapes[g] || String.fromCharCode(g);
      }
      const blink = (attribute & 128) !== 0;
      blinking ||= blink;
      html += `<span class="f${attribute & 15} b${(attribute >> 4) & 7}" data-a="${attribute}"` +
        ` style="width:${c - first}ch">${blink ? `<span class="k">${text}</span>` : text}</span>`;
    }
    const element = rowElements[row - 1];
    element.innerHTML = html;
    if (blinking) for (const span of element.querySelectorAll('.k')) inStep(span);
  }

  // All blinking text and the cursor blink in step, as on the PC: every
  // blink animation runs from the page's time origin.
  function inStep(element) {
    for (const a of element.getAnimations()) a.startTime = 0;
  }

  const cursor = { row: 1, column: 1, visible: false };

  function setCursor(row, column, visible, attribute) {
    const shown = visible && !cursor.visible;
    Object.assign(cursor, { row, column, visible });
    cursorElement.hidden = !visible;
    cursorElement.className = `cursor f${attribute & 15}`;
    cursorElement.style.left = `${column - 1}ch`;
    cursorElement.style.top = `calc(var(--line) * ${row - 1 + 13 / 16})`;
    // A hidden cursor has no animation; shown again, it starts a new one.
    if (shown) inStep(cursorElement);
  }

  let keyEventAt = null;

  function presented() {
    const now = performance.now();
    hook.presents += 1;
    if (hook.firstScreenAt === null) {
      hook.firstScreenAt = now;
      performance.mark('suite-first-screen');
    }
    if (keyEventAt !== null) {
      const at = keyEventAt;
      keyEventAt = null;
      hook.latencies.push(now - at);
      requestAnimationFrame(() => hook.frameLatencies.push(performance.now() - at));
    }
  }

  // ---------------------------------------------------------------- keyboard

  // Which keys are the program's, and as which PC keys, the console decides
  // (console/web/browser_keys.cpp): onKeyDown hands it the event's key and
  // code names and its modifiers, and queues what comes back (a number the
  // page never looks into) for the program's takeKey. Until the program has started, key events wait in
  // `early` and are handed over at the start; the browser acts on those as on
  // any key it is not kept from.
  const flag = { shift: 1, alt: 2, ctrl: 4, meta: 8, altGraph: 16, composing: 32 };
  const keyForBrowser = -1;
  const keyBreak = -2;
  const keyNone = -3;
  let keyEvent = null;  // the console's decision, from start() on
  const early = [];

  function flags(event) {
    return (event.shiftKey ? flag.shift : 0) | (event.altKey ? flag.alt : 0) | (event.ctrlKey ? flag.ctrl : 0) |
      (event.metaKey ? flag.meta : 0) | (event.getModifierState && event.getModifierState('AltGraph') ? flag.altGraph : 0) |
      (event.isComposing ? flag.composing : 0);
  }

  const queue = [];
  let breakRequested = false;
  let taking = true;
  let wakeWaiter = null;

  function wake() {
    if (wakeWaiter) wakeWaiter();
  }

  function onKeyDown(event) {
    if (!taking) return;
    startAudio();
    if (!keyEvent) {
      if (early.length < typeAheadLimit) early.push([event.key, event.code, flags(event), event.timeStamp]);
      return;
    }
    if (take(keyEvent(event.key, event.code, flags(event)), event.timeStamp)) event.preventDefault();
  }

  // Acts on the console's decision on a key event; whether the page took it.
  function take(k, timeStamp) {
    if (k === keyForBrowser) return false;
    // The break key only sets the flag: the console looks at it when it
    // next takes a key or prints, so it wakes no wait.
    if (k === keyBreak) {
      breakRequested = true;
    } else if (k !== keyNone && queue.length < typeAheadLimit) {
      queue.push(k);
      keyEventAt = timeStamp;
      wake();
    }
    return true;
  }

  function takeKey() {
    return queue.length ? queue.shift() : -1;
  }

  function keyTaken(first, second) {
    hook.keys.push(second < 0 ? [first] : [first, second]);
  }

  function keyWaiting() {
    return queue.length > 0;
  }

  // Settles after `ms`, or at once when a key comes.
  function waitForKey(ms) {
    hook.waits += 1;
    if (keyWaiting()) return Promise.resolve();
    return new Promise((resolve) => {
      const done = () => {
        clearTimeout(timer);
        wakeWaiter = null;
        resolve();
      };
      const timer = setTimeout(done, ms);
      wakeWaiter = done;
    });
  }

  function discardKeys() {
    queue.length = 0;
  }

  function takeBreak() {
    const was = breakRequested;
    breakRequested = false;
    return was;
  }

  // ---------------------------------------------------------------- speaker

  // The console hands the page its tone schedule after every change to it
  // (console/model/tone_queue.h): the tones from now on, back to back, on the
  // page's clock (performance.now() ms). The page keeps no schedule of its
  // own: it plays the one last handed. Where sound can play, each audible
  // tone is one square-wave oscillator on the audio clock; a tone handed
  // again unchanged keeps its oscillator. The audio clock is pinned to the
  // page's clock when a run of tones begins (no tone of the schedule before
  // goes on in the new one), so tones of one run follow each other on it
  // without gaps. What has ended by the time sound plays is not heard; the
  // rest sounds on time, never later.
  let audio = null;
  let output = null;
  let anchor = null;  // {page, context}: one moment on both clocks
  let tones = [];     // the schedule last handed, with each tone's oscillator and log entry

  function startAudio() {
    if (!audio) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      try {
        audio = new Context();
      } catch (e) {
        return;
      }
      output = audio.createGain();
      output.gain.value = speakerGain;
      output.connect(audio.destination);
      audio.onstatechange = () => {
        if (audio.state === 'running') scheduleWaiting();
      };
    }
    if (audio.state === 'suspended') audio.resume().catch(() => {});
  }

  const playing = () => audio !== null && audio.state === 'running';

  function toAudioClock(pageMs) {
    return anchor.context + (pageMs - anchor.page) / 1000;
  }

  // What has gone by on the audio clock is not heard: the rest keeps its place.
  function schedule(tone, now) {
    if (!anchor) anchor = { page: now, context: audio.currentTime };
    const start = Math.max(toAudioClock(tone.start), audio.currentTime);
    const end = toAudioClock(tone.end);
    tone.log.audioStart = start;
    tone.log.audioEnd = end;
    if (tone.frequency > audibleLimitHz || end <= start) return;  // inaudible: a silent stretch
    const oscillator = new OscillatorNode(audio, { type: 'square', frequency: tone.frequency });
    tone.log.frequency = oscillator.frequency.value;
    oscillator.connect(output);
    oscillator.onended = () => oscillator.disconnect();
    oscillator.start(start);
    oscillator.stop(end);
    tone.oscillator = oscillator;
  }

  function silence(tone) {
    if (!tone.oscillator) return;
    try {
      tone.oscillator.stop();
    } catch (e) { /* never started */ }
    tone.oscillator = null;
  }

  // Sound starts late (the first key or click): what is still to come plays.
  function scheduleWaiting() {
    const now = performance.now();
    anchor = { page: now, context: audio.currentTime };
    for (const tone of tones) if (!tone.oscillator && tone.end > now) schedule(tone, now);
  }

  const sameTone = (a, b) => a.divisor === b.divisor && a.start === b.start && a.end === b.end;

  // The schedule from now on, as the console hands it: {divisor, frequency,
  // start, end} for each tone, oldest first. It replaces the one before: a
  // tone in both plays on as it is, a tone no longer in it (ended, or cut)
  // stops, and a new one is added.
  function playSchedule(list) {
    const now = performance.now();
    const next = list.map((t) => tones.find((old) => sameTone(old, t)) || { ...t, oscillator: null, log: null });
    // A tone left out before its end was cut; one that has ended plays out.
    for (const old of tones) if (!next.includes(old) && old.end > now) silence(old);
    // Nothing goes on: a new run, which the console has just begun (at once,
    // or at the cut). It starts on the audio clock now.
    if (!next.some((t) => t.log)) anchor = next.length && playing() ? { page: next[0].start, context: audio.currentTime } : null;
    for (const tone of next) {
      if (tone.log) continue;
      tone.log = {
        divisor: tone.divisor, hz: tone.frequency, ms: tone.end - tone.start, t: now, start: tone.start, end: tone.end,
        audioStart: null, audioEnd: null, frequency: null,
      };
      if (hook.tones.length < toneLogLimit) hook.tones.push(tone.log);
      if (playing()) schedule(tone, now);
    }
    tones = next;
  }

  function stopSound() {
    for (const t of tones) silence(t);
    tones = [];
  }

  // ---------------------------------------------------------------- programs

  // Outcomes of a hand-over, as web_platform.cpp reads them.
  const handOverResult = { missing: 1, forbidden: 2, unreachable: 3 };

  // The suite's menu program, for which the index page stands in.
  async function handOver() {
    let response;
    try {
      response = await fetch(indexPage, { cache: 'no-store' });
    } catch (e) {
      return handOverResult.unreachable;
    }
    if (response.status === 403) return handOverResult.forbidden;
    if (!response.ok) return handOverResult.missing;
    stopSound();
    taking = false;
    hook.handedOver = true;
    window.location.assign(indexPage);
    return new Promise(() => {});  // this page's program never goes on
  }

  function ended(status) {
    stopSound();
    taking = false;
    hook.ended = status;
    document.documentElement.dataset.ended = String(status);
  }

  // The console starts: its palette, and its decision on key events.
  function start(palette, decide) {
    installPalette(palette);
    keyEvent = decide;
    for (const [key, code, eventFlags, timeStamp] of early.splice(0)) take(keyEvent(key, code, eventFlags), timeStamp);
    // Where the browser lets a page sound without a gesture, sound is on from
    // the start; elsewhere from the first key or click.
    startAudio();
  }

  // ---------------------------------------------------------------- setup

  buildGrid();
  window.addEventListener('keydown', onKeyDown);
  for (const type of ['pointerdown', 'touchstart']) window.addEventListener(type, startAudio, { passive: true });

  // A program that cannot load or stops short says so under the grid.
  const notice = document.getElementById('notice');
  function showTrouble(what) {
    if (!notice || !notice.hidden) return;
    const hint = window.location.protocol === 'file:' ? ' Serve this folder over HTTP and open the page from there.' : '';
    notice.textContent = `The program stopped: ${what}.${hint}`;
    notice.hidden = false;
  }
  window.Module = { onAbort: showTrouble };
  // The loader's failure to fetch its WebAssembly file is such a rejection.
  window.addEventListener('unhandledrejection', (event) => showTrouble(String(event.reason)));
  // A page opened from disk is not told why its WebAssembly did not load.
  if (window.location.protocol === 'file:') {
    setTimeout(() => hook.firstScreenAt === null && showTrouble('its WebAssembly file did not load'), 2000);
  }

  window.SuitePage = {
    start, drawRow, setCursor, presented,
    takeKey, keyTaken, keyWaiting, waitForKey, discardKeys, takeBreak,
    playSchedule, handOver, ended,
  };
})();
