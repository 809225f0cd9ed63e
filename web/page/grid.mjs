// The 80 x 25 grid: one element per row, one span per run of cells of one
// attribute, and the cursor; the console's palette as the colour classes.
import { tell } from './events.mjs';

export const rows = 25;
export const columns = 80;

export const grid = {
  screen: null,        // the #screen element
  rows: [],            // its row elements, row 1 first
  cursorElement: null,
  cursor: { row: 1, column: 1, visible: false },
  changedRows: new Set(),  // rows drawn since the screen was last read
};

export function buildGrid(screen) {
  grid.screen = screen;
  const blankRow = `<span class="f7 b0" data-a="7" style="width:${columns}ch">${' '.repeat(columns)}</span>`;
  for (let r = 0; r < rows; ++r) {
    const element = document.createElement('div');
    element.className = 'row';
    element.style.transform = `translateY(calc(var(--line) * ${r}))`;
    element.innerHTML = blankRow;
    screen.appendChild(element);
    grid.rows.push(element);
  }
  grid.cursorElement = document.createElement('div');
  grid.cursorElement.className = 'cursor';
  grid.cursorElement.hidden = true;
  screen.appendChild(grid.cursorElement);
}

export const rowText = (row) => grid.rows[row - 1].textContent;

// The palette comes from the console (the renderer's VGA colours): 48
// numbers, red, green and blue of each colour.
export function installPalette(rgb) {
  const hex = (i) => '#' + [0, 1, 2].map((k) => rgb[i * 3 + k].toString(16).padStart(2, '0')).join('');
  let css = '';
  for (let c = 0; c < 16; ++c) css += `.f${c}{color:${hex(c)}}`;
  for (let c = 0; c < 8; ++c) css += `.b${c}{background-color:${hex(c)}}`;
  const style = document.createElement('style');
  style.textContent = css;
  document.head.appendChild(style);
  tell('start', { palette: Array.from({ length: 16 }, (_, c) => `rgb(${rgb[c * 3]}, ${rgb[c * 3 + 1]}, ${rgb[c * 3 + 2]})`) });
}

const escapes = { 38: '&amp;', 60: '&lt;', 62: '&gt;' };

// One row: a span for each run of cells with the same attribute; the
// characters of a blinking run in a span of their own (.k) inside it.
export function drawRow(row, glyphs, attributes) {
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
  const element = grid.rows[row - 1];
  element.innerHTML = html;
  grid.changedRows.add(row);
  if (blinking) for (const span of element.querySelectorAll('.k')) inStep(span);
}

// All blinking text and the cursor blink in step, as on the PC: every
// blink animation runs from the page's time origin.
function inStep(element) {
  for (const a of element.getAnimations()) a.startTime = 0;
}

export function setCursor(row, column, visible, attribute) {
  const { cursor, cursorElement } = grid;
  const shown = visible && !cursor.visible;
  Object.assign(cursor, { row, column, visible });
  cursorElement.hidden = !visible;
  cursorElement.className = `cursor f${attribute & 15}`;
  cursorElement.style.left = `${column - 1}ch`;
  cursorElement.style.top = `calc(var(--line) * ${row - 1 + 13 / 16})`;
  // A hidden cursor has no animation; shown again, it starts a new one.
  if (shown) inStep(cursorElement);
  tell('cursor', { ...cursor });
}
