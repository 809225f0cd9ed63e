// The screen as words: what the live region announces for a screen reader,
// and the text the portrait layout's text panel shows. All of the page's
// reading of the screen is here.
import { grid } from './grid.mjs';
import { tell } from './events.mjs';

const announceQuietMs = 150;  // a new screen is announced once it has stayed this long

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

export function readableScreen() {
  return grid.rows.map((r) => readableRow(r.textContent)).filter((line) => line !== '').join('\n');
}

// The text panel's text.
export function panelText() {
  return readableScreen();
}

// A new screen is announced through the polite live region once it has
// stayed for a moment, or at once when the program waits for a key. A
// change to the cursor's row alone right after a key (the echo of a typed
// character, or its erasure) is not: the screen reader says the key itself.
const reading = {
  element: null,        // the live region
  pending: false,       // a screen not yet announced
  timer: null,
  keyTaken: false,      // the program took a key since the last screen
  lastAnnounced: '',
};

export function startReading(liveRegion) {
  reading.element = liveRegion;
}

export function keyTaken() {
  reading.keyTaken = true;
}

// After each screen the console presents.
export function screenChanged() {
  const changed = grid.changedRows;
  const echo = reading.keyTaken && changed.size === 1 && changed.has(grid.cursor.row);
  changed.clear();
  reading.keyTaken = false;
  if (echo && !reading.pending) return;
  reading.pending = true;
  clearTimeout(reading.timer);
  reading.timer = setTimeout(announce, announceQuietMs);
}

export function announce() {
  clearTimeout(reading.timer);
  if (!reading.pending) return;
  reading.pending = false;
  const text = readableScreen();
  if (text === reading.lastAnnounced) return;
  reading.lastAnnounced = text;
  reading.element.textContent = text;
  tell('announce', { text });
}
