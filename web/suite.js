// The page side of the console's web back end (console/web/web_platform.cpp):
// the 80x25 grid laid out for the window, the keyboard (a physical one, the
// on-screen one of a phone or tablet, and the key row under the grid) and
// its type-ahead queue, the break key, the screen's text for screen readers,
// the speaker on WebAudio, the hand-over to the suite's index page, and the
// service worker that keeps the site for offline play. It also keeps
// window.__suite, a read-only view of the screen, the keys taken, the
// announcements and the tones, which the browser tests and the benchmark read.
'use strict';

(function () {
  const rows = 25;
  const columns = 80;
  const indexPage = 'index.html';
  const typeAheadLimit = 256;
  const toneLogLimit = 65536;
  const lineHeight = 1.1;  // em: less than the font's glyphs are tall
  const readableFontPx = 12;   // below this the portrait layout adds the screen's text
  const announceQuietMs = 150; // a new screen is announced once it has stayed this long

  // A tone's frequency and length come from the console (console/model/timing.h).
  const audibleLimitHz = 20000;
  const speakerGain = 0.08;

  const mainElement = document.getElementById('main');
  const programElement = document.getElementById('program');
  const screenElement = document.getElementById('screen');
  const keyboardElement = document.getElementById('keyboard');
  const keyRowElement = document.getElementById('keys');
  const textElement = document.getElementById('text');
  const readingElement = document.getElementById('reading');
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
    announcements: [],   // every text the live region announced
    layout: null,        // the layout chosen last: its name, font and cell size in CSS px
    audioState: () => (audio ? audio.state : 'none'),
    rowText: (row) => rowElements[row - 1].textContent,
    text: () => rowElements.map((r) => r.textContent).join('\n'),
    readable: () => readableScreen(),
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
      element.style.transform = `translateY(calc(var(--line) * ${r}))`;
      element.innerHTML = blankRow;
      screenElement.appendChild(element);
      rowElements.push(element);
    }
    cursorElement.className = 'cursor';
    cursorElement.hidden = true;
    screenElement.appendChild(cursorElement);
  }

  // ---------------------------------------------------------------- layout

  // The page fills the visual viewport, so that an on-screen keyboard never
  // hides the grid or the key row; while the user zooms in by pinching, the
  // layout stays as it was and the browser magnifies it. Three layouts, the
  // one giving the largest grid: the key row under the grid, or beside it
  // (landscape phones); where neither makes the text readable on a tall
  // screen (portrait phones), the whole grid across the width, the key row
  // at the bottom and between them the screen's text at a readable size.
  // Row heights are whole device pixels and the grid starts on one, so
  // that the background of one row meets the next without a seam at any
  // device pixel ratio.
  function viewportBox() {
    const v = window.visualViewport;
    if (v && Math.abs(v.scale - 1) < 0.01) return { left: v.offsetLeft, top: v.offsetTop, width: v.width, height: v.height };
    return { left: 0, top: 0, width: document.documentElement.clientWidth, height: window.innerHeight };
  }

  function setGridSize(fontPx, linePx) {
    screenElement.style.fontSize = `${fontPx}px`;
    screenElement.style.setProperty('--line', `${linePx}px`);
  }

  // Places by a transform: layout would round the place to 1/64 px, off
  // the device's pixels at ratios such as 2.25.
  function place(element, left, top, width, height) {
    Object.assign(element.style, { transform: `translate(${left}px, ${top}px)`, width: `${width}px`, height: `${height}px` });
  }

  // The key row as a grid of `lines` rows or columns of equal buttons of
  // `size` px along a side `along` px long; `across` px deep.
  function keyRowShape(count, along, size) {
    const perLine = Math.max(1, Math.floor(along / size));
    const lines = Math.ceil(count / perLine);
    return { lines, perLine: Math.ceil(count / lines), across: lines * size };
  }

  function layout() {
    const box = viewportBox();
    place(mainElement, box.left, box.top, box.width, box.height);
    const ratio = window.devicePixelRatio || 1;
    const snap = (px) => Math.floor(px * ratio + 1e-6) / ratio;

    // The grid's size per pixel of font, measured.
    const reference = 100;
    const gridWidthNow = () => screenElement.getBoundingClientRect().width;
    setGridSize(reference, reference * lineHeight);
    const perFontWidth = gridWidthNow() / reference;
    const perFontHeight = rows * lineHeight;

    // The key row's buttons at their own size (the largest), with the gap.
    const buttons = keyRowElement.children.length;
    Object.assign(keyRowElement.style, { width: 'max-content', height: 'auto', gridTemplateColumns: `repeat(${buttons}, max-content)`, gridTemplateRows: 'none', gridAutoFlow: 'row' });
    const gap = parseFloat(getComputedStyle(keyRowElement).gap) || 0;
    let size = 0;
    for (const button of keyRowElement.children) size = Math.max(size, button.offsetWidth + gap, button.offsetHeight + gap);
    const fits = (width, height) => Math.max(0, Math.min(width / perFontWidth, height / perFontHeight));

    const below = keyRowShape(buttons, box.width - gap, size);
    const beside = keyRowShape(buttons, box.height - gap, size);
    const options = [
      { name: 'below', font: fits(box.width, box.height - below.across - gap), row: below },
      { name: 'beside', font: fits(box.width - beside.across - gap, box.height), row: beside },
    ];
    let chosen = options[0].font >= options[1].font ? options[0] : options[1];
    const portrait = chosen.font < readableFontPx && box.height > box.width;
    if (portrait) chosen = { name: 'portrait', font: fits(box.width, box.height), row: below };

    let line = snap(chosen.font * lineHeight);
    setGridSize(line / lineHeight, line);
    const rowAcross = chosen.row.across + gap;
    const room = chosen.name === 'beside' ? { width: box.width - rowAcross, height: box.height }
      : { width: box.width, height: chosen.name === 'portrait' ? line * rows : box.height - rowAcross };
    // Fonts round their advance at some sizes: shrink until the grid fits.
    for (let i = 0; i < 8 && line > 1 && gridWidthNow() > room.width + 0.01; ++i) {
      line = snap(line * room.width / gridWidthNow()) - (i ? 1 / ratio : 0);
      setGridSize(line / lineHeight, line);
    }
    const gridWidth = gridWidthNow();
    const gridHeight = line * rows;
    const gridLeft = snap(box.left + (room.width - gridWidth) / 2) - box.left;
    const gridTop = snap(box.top + (chosen.name === 'portrait' ? 0 : (room.height - gridHeight) / 2)) - box.top;
    place(programElement, gridLeft, gridTop, gridWidth, gridHeight);

    keyRowElement.dataset.layout = chosen.name;
    if (chosen.name === 'beside') {
      place(keyRowElement, box.width - rowAcross, 0, rowAcross, box.height);
      keyRowElement.style.gridTemplateColumns = `repeat(${chosen.row.lines}, 1fr)`;
      keyRowElement.style.gridTemplateRows = `repeat(${chosen.row.perLine}, 1fr)`;
      keyRowElement.style.gridAutoFlow = 'column';
    } else {
      place(keyRowElement, 0, box.height - rowAcross, box.width, rowAcross);
      keyRowElement.style.gridTemplateColumns = `repeat(${chosen.row.perLine}, 1fr)`;
      keyRowElement.style.gridTemplateRows = `repeat(${chosen.row.lines}, 1fr)`;
      keyRowElement.style.gridAutoFlow = 'row';
    }
    textElement.hidden = chosen.name !== 'portrait';
    if (!textElement.hidden) place(textElement, 0, gridHeight, box.width, Math.max(0, box.height - rowAcross - gridHeight));
    hook.layout = { name: chosen.name, font: line / lineHeight, cellWidth: gridWidth / columns, cellHeight: line };
    if (!textElement.hidden) showText();
  }

  function watchLayout() {
    let pending = false;
    const soon = () => {
      if (pending) return;
      pending = true;
      requestAnimationFrame(() => {
        pending = false;
        layout();
      });
    };
    layout();
    window.addEventListener('resize', soon);
    if (window.visualViewport) {
      window.visualViewport.addEventListener('resize', soon);
      window.visualViewport.addEventListener('scroll', soon);
    }
    // The device pixel ratio changes with the browser's zoom and between screens.
    const watchRatio = () => {
      const query = window.matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
      query.addEventListener('change', () => { soon(); watchRatio(); }, { once: true });
    };
    watchRatio();
    if (document.fonts) document.fonts.ready.then(soon);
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
    changedRows.add(row);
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
    screenChanged();
  }

  // ---------------------------------------------------------------- reading

  // The screen as text to read: frame, block and shape glyphs and runs of
  // one character of decoration (***, ===) left out, runs of blanks as one
  // space, a word written in spaced capitals (M E N U) as the word, and a
  // row of nothing left out.
  const decoration = /[\u2500-\u25ff]/g;
  const decorationRun = /([^\p{L}\p{N}\s])\1{2,}/gu;
  const spacedWord = /^(?:\S )+\S$/;

  function readableRow(text) {
    return text.replace(decoration, ' ').replace(decorationRun, ' ').split(/\s{2,}/)
      .map((chunk) => chunk.trim()).filter((chunk) => chunk !== '')
      .map((chunk) => (spacedWord.test(chunk) ? chunk.replace(/ /g, '') : chunk)).join(' ');
  }

  function readableScreen() {
    return rowElements.map((r) => readableRow(r.textContent)).filter((line) => line !== '').join('\n');
  }

  // A new screen is announced through the polite live region once it has
  // stayed for a moment, or at once when the program waits for a key. A
  // change to the cursor's row alone right after a key (the echo of a typed
  // character, or its erasure) is not: the screen reader says the key itself.
  const changedRows = new Set();
  let announcePending = false;
  let announceTimer = null;
  let keyTakenSincePresent = false;
  let lastAnnounced = '';

  function screenChanged() {
    const echo = keyTakenSincePresent && changedRows.size === 1 && changedRows.has(cursor.row);
    changedRows.clear();
    keyTakenSincePresent = false;
    if (!textElement.hidden) showText();
    if (echo && !announcePending) return;
    announcePending = true;
    clearTimeout(announceTimer);
    announceTimer = setTimeout(announce, announceQuietMs);
  }

  function announce() {
    clearTimeout(announceTimer);
    if (!announcePending) return;
    announcePending = false;
    const text = readableScreen();
    if (text === lastAnnounced) return;
    lastAnnounced = text;
    readingElement.textContent = text;
    hook.announcements.push(text);
  }

  // The portrait layout's screen text, at most once a frame.
  let textFrame = null;
  function showText() {
    if (textFrame !== null) return;
    textFrame = requestAnimationFrame(() => {
      textFrame = null;
      textElement.textContent = readableScreen();
    });
  }

  // ---------------------------------------------------------------- keyboard

  // Which keys are the program's, and as which PC keys, the console decides
  // (console/web/browser_keys.cpp): every key event, typed character and
  // key-row press becomes a key name as a keyboard's key event has it (its
  // `key` and `code`) and modifiers, and what the console makes of it (a
  // number the page never looks into) is queued for the program's takeKey.
  // Until the program has started, keys wait in `early` and are handed over
  // at the start; the browser acts on those as on any key it is not kept from.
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

  // What became of a key: left to the browser, taken from it as no key of
  // the program's (or as the break key), or queued for the program.
  const outcome = { browser: 0, taken: 1, queued: 2 };

  // One key, by its names.
  function keyNamed(key, code, keyFlags, timeStamp) {
    if (!taking) return outcome.browser;
    if (!keyEvent) {
      if (early.length < typeAheadLimit) early.push([key, code, keyFlags, timeStamp]);
      return outcome.queued;
    }
    return take(keyEvent(key, code, keyFlags), timeStamp);
  }

  // A physical keyboard's key. The key events an on-screen keyboard sends
  // for what it types (229, "Unidentified", "Process", or while composing)
  // carry no key: its text comes in the input events below. A key taken
  // here is kept from the browser, which then inserts no text for it.
  function onKeyDown(event) {
    if (!taking) return;
    startAudio();
    if (event.keyCode === 229 || event.key === 'Unidentified' || event.key === 'Process' || event.isComposing) return;
    // A focused key-row button answers Enter and Space itself.
    if (event.target instanceof HTMLButtonElement && (event.key === 'Enter' || event.key === ' ')) return;
    if (keyNamed(event.key, event.code, flags(event), event.timeStamp) !== outcome.browser) event.preventDefault();
  }

  // Text, one key per character, in order: a line break is Enter. For
  // each character, whether it became a key of the program's.
  function typeText(text, timeStamp) {
    return [...text].map((character) =>
      keyNamed(character === '\n' || character === '\r' ? 'Enter' : character, '', 0, timeStamp) === outcome.queued);
  }

  // What an editing command of the on-screen keyboard means as keys.
  const editingKeys = {
    insertLineBreak: 'Enter', insertParagraph: 'Enter',
    deleteContentBackward: 'Backspace', deleteWordBackward: 'Backspace', deleteSoftLineBackward: 'Backspace',
    deleteHardLineBackward: 'Backspace', deleteContentForward: 'Delete', deleteWordForward: 'Delete',
  };

  // Text the on-screen keyboard inserts, kept out of the editable element.
  function onBeforeInput(event) {
    if (event.isComposing || event.inputType === 'insertCompositionText') return;  // see onComposition
    const named = editingKeys[event.inputType];
    let text = event.data;
    if (text == null && event.dataTransfer) text = event.dataTransfer.getData('text/plain');
    if (named) {
      event.preventDefault();
      keyNamed(named, '', 0, event.timeStamp);
    } else if (event.inputType.startsWith('insert') && text) {
      event.preventDefault();
      startAudio();
      typeText(text, event.timeStamp);
    }
  }

  // A composition (an on-screen keyboard's word, a dead key) is typed as it
  // grows: each character added becomes its key at once, each taken back a
  // Backspace, so that a game reads a letter the moment it is touched.
  let composed = [];  // the composition so far: [character, whether it was typed as a key]

  function composition(data, timeStamp) {
    const now = [...data];
    let same = 0;
    while (same < composed.length && same < now.length && composed[same][0] === now[same]) ++same;
    for (let i = composed.length - 1; i >= same; --i) if (composed[i][1]) keyNamed('Backspace', '', 0, timeStamp);
    const added = now.slice(same);
    const sent = typeText(added.join(''), timeStamp);
    composed = composed.slice(0, same).concat(added.map((c, i) => [c, sent[i]]));
  }

  let composing = false;

  function onComposition(event) {
    if (event.type === 'compositionstart') {
      composing = true;
      composed = [];
      return;
    }
    composition(event.data || '', event.timeStamp);
    if (event.type === 'compositionend') {
      composing = false;
      composed = [];
      // What the composition left in the element goes once it has ended,
      // unless another has begun meanwhile (clearing would end that one).
      setTimeout(() => {
        if (!composing) keyboardElement.value = '';
      });
    }
  }

  // The key row: each button is the key of its name.
  function buildKeyRow(keyRow) {
    const named = [['Escape', 'Esc'], ['Enter', 'Enter'], [' ', 'Space'], ['Backspace', '\u232b']];
    const names = { Escape: 'Esc', Enter: 'Enter', ' ': 'Space', Backspace: 'Backspace' };
    keyRowElement.textContent = '';
    const add = (key, label, name) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.dataset.key = key;
      if (name !== label) button.setAttribute('aria-label', name);
      keyRowElement.appendChild(button);
    };
    for (const [key, label] of named) add(key, label, names[key]);
    for (const character of keyRow) if (!names[character]) add(character, character, character);
    layout();
  }

  // A button is pressed the moment a finger or the mouse comes down on it,
  // as a key is; the click that follows is then no second press. A click of
  // no pointer (Enter or Space on the focused button, a screen reader's
  // activation: its detail is 0) presses it.
  function onKeyRow(event) {
    const button = event.target.closest('button');
    if (!button || !keyRowElement.contains(button)) return;
    if (event.type === 'pointerdown' ? event.button !== 0 : event.detail !== 0) return;
    startAudio();
    keyNamed(button.dataset.key, '', 0, event.timeStamp);
  }

  // Acts on the console's decision on a key.
  function take(k, timeStamp) {
    if (k === keyForBrowser) return outcome.browser;
    // The break key only sets the flag: the console looks at it when it
    // next takes a key or prints, so it wakes no wait.
    if (k === keyBreak) {
      breakRequested = true;
    } else if (k !== keyNone && queue.length < typeAheadLimit) {
      queue.push(k);
      keyEventAt = timeStamp;
      wake();
      return outcome.queued;
    }
    return outcome.taken;
  }

  function takeKey() {
    return queue.length ? queue.shift() : -1;
  }

  function keyTaken(first, second) {
    hook.keys.push(second < 0 ? [first] : [first, second]);
    keyTakenSincePresent = true;
  }

  function keyWaiting() {
    return queue.length > 0;
  }

  // Settles after `ms` (never, when `ms` is negative: a program waiting at
  // a prompt sets no timer), or at once when a key comes. A program waiting
  // for a key has drawn its screen: that screen is announced now.
  function waitForKey(ms) {
    hook.waits += 1;
    if (keyWaiting()) return Promise.resolve();
    announce();
    return new Promise((resolve) => {
      const done = () => {
        clearTimeout(timer);
        wakeWaiter = null;
        resolve();
      };
      const timer = ms >= 0 ? setTimeout(done, ms) : undefined;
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

  // The suite's menu program, for which the index page stands in. Offline,
  // the service worker answers from the site it keeps.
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

  // The console starts: its palette, its decision on key events, and the
  // keys the program's key row offers.
  function start(palette, decide, keyRow) {
    installPalette(palette);
    buildKeyRow(keyRow);
    keyEvent = decide;
    for (const [key, code, eventFlags, timeStamp] of early.splice(0)) take(keyEvent(key, code, eventFlags), timeStamp);
    // Where the browser lets a page sound without a gesture, sound is on from
    // the start; elsewhere from the first key or click.
    startAudio();
  }

  // ---------------------------------------------------------------- setup

  buildGrid();
  watchLayout();
  window.addEventListener('keydown', onKeyDown);
  for (const type of ['pointerdown', 'touchstart']) window.addEventListener(type, startAudio, { passive: true });
  // A tap or click on the screen brings up the on-screen keyboard: the
  // editable element takes the focus, within the gesture as browsers ask.
  programElement.addEventListener('click', () => keyboardElement.focus({ preventScroll: true }));
  keyboardElement.addEventListener('beforeinput', onBeforeInput);
  for (const type of ['compositionstart', 'compositionupdate', 'compositionend']) keyboardElement.addEventListener(type, onComposition);
  // Whatever reaches the element all the same (an input method that
  // ignores the above) is not left in it.
  keyboardElement.addEventListener('input', (event) => {
    if (!event.isComposing && !composing) keyboardElement.value = '';
  });
  keyRowElement.addEventListener('pointerdown', onKeyRow);
  keyRowElement.addEventListener('click', onKeyRow);
  // Pressing a key-row button leaves the focus where it is, so that the
  // on-screen keyboard stays up.
  keyRowElement.addEventListener('mousedown', (event) => event.preventDefault());
  programElement.focus({ preventScroll: true });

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

  // The service worker keeps the whole site for play without the network.
  if ('serviceWorker' in navigator && window.isSecureContext) navigator.serviceWorker.register('sw.js').catch(() => {});

  window.SuitePage = {
    start, drawRow, setCursor, presented,
    takeKey, keyTaken, keyWaiting, waitForKey, discardKeys, takeBreak,
    playSchedule, handOver, ended,
  };
})();
