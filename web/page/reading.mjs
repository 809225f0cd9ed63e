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

// Wrapped prose: a row of words one or two blanks apart (justified text
// has two), starting in the column the row before it starts in, continues
// that row's paragraph if that row is prose too and filled to near its
// width (a frame's glyphs not counted); rows of a table (columns apart by
// wider runs of blanks), short rows, rows set apart (centred lines, a
// signature) and blank rows do not.
const proseMinimum = 40;  // characters in the row a wrapped one continues
const prose = (body) => body !== '' && !/\s{3,}/.test(body);
function rowBody(text) {
  const plain = text.replace(decoration, ' ');
  const body = plain.trim();
  return { body, column: plain.indexOf(body) };
}

// The text panel's text: the screen in paragraphs, and its prompt apart
// (the cursor's row where the cursor shows, else the last block of rows,
// the last row of it if it is longer than a few), to be kept in view.
export function panelText() {
  const lines = grid.rows.map((r) => ({ ...rowBody(r.textContent), text: readableRow(r.textContent) }));
  const promptRows = new Set();
  if (grid.cursor.visible && lines[grid.cursor.row - 1].text !== '') {
    promptRows.add(grid.cursor.row - 1);
  } else {
    let last = lines.length - 1;
    while (last >= 0 && lines[last].text === '') --last;
    let first = last;
    while (first > 0 && lines[first - 1].text !== '') --first;
    for (let r = last - first < 3 ? first : last; r >= 0 && r <= last; ++r) promptRows.add(r);
  }
  const paragraphs = [];
  let open = null;  // the row the last paragraph may go on from
  lines.forEach((line, r) => {
    if (promptRows.has(r) || line.text === '') {
      open = null;
      return;
    }
    if (open && prose(line.body) && line.column === open.column) paragraphs[paragraphs.length - 1] += ` ${line.text}`;
    else paragraphs.push(line.text);
    open = prose(line.body) && line.body.length >= proseMinimum ? line : null;
  });
  const prompt = [...promptRows].map((r) => lines[r].text).join('\n');
  return { paragraphs, prompt };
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
