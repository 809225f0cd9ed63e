// The tests' view of a page, injected before the page's own scripts (see
// browser.mjs): window.__suite, a read-only view of the screen, and the
// records the tests and the benchmark read, gathered from the events the
// page tells of itself (web/page/events.mjs). The served site has none of
// this.
(() => {
  const toneLogLimit = 65536;
  const rows = () => document.querySelectorAll('#screen .row');
  let audio = null;
  const hook = {
    tones: [],           // every tone's record, as sound.mjs keeps it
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
    cursorAt: { row: 1, column: 1, visible: false },
    audioState: () => (audio ? audio.state : 'none'),
    rowText: (row) => (rows()[row - 1] ? rows()[row - 1].textContent : ''),
    text: () => [...rows()].map((r) => r.textContent).join('\n'),
    cursor: () => ({ ...hook.cursorAt }),
    cell,
  };
  window.__suite = hook;

  // The cell at row, column (1-based, as the console counts): its character,
  // colours and blink as the grid shows them, and the colours the browser
  // computed for it.
  function cell(row, column) {
    let left = column - 1;
    for (const span of rows()[row - 1].children) {
      const text = span.textContent;
      if (left < text.length) {
        const attribute = Number(span.dataset.a);
        const style = getComputedStyle(span);
        return {
          ch: text[left], fg: attribute & 15, bg: (attribute >> 4) & 7, blink: (attribute & 128) !== 0,
          color: style.color, background: style.backgroundColor,
        };
      }
      left -= text.length;
    }
    return null;
  }

  const on = (name, act) => document.addEventListener(`suite-${name}`, (event) => act(event.detail));
  on('start', ({ palette }) => { hook.palette = palette; });
  on('layout', (layout) => { hook.layout = layout; });
  on('cursor', (cursor) => { hook.cursorAt = cursor; });
  on('key', ({ bytes }) => hook.keys.push(bytes));
  on('wait', () => { hook.waits += 1; });
  on('tone', ({ tone }) => { if (hook.tones.length < toneLogLimit) hook.tones.push(tone); });
  on('audio', ({ context }) => { audio = context; });
  on('announce', ({ text }) => hook.announcements.push(text));
  on('ended', ({ status }) => { hook.ended = status; });
  on('handover', () => { hook.handedOver = true; });
  on('present', ({ keyEventAt }) => {
    const now = performance.now();
    hook.presents += 1;
    if (hook.firstScreenAt === null) hook.firstScreenAt = now;
    if (keyEventAt !== null) {
      hook.latencies.push(now - keyEventAt);
      requestAnimationFrame(() => hook.frameLatencies.push(performance.now() - keyEventAt));
    }
  });
})();
