// The page fills the visual viewport, so that an on-screen keyboard never
// hides the grid or the key row; while the user zooms in by pinching, the
// layout stays as it was and the browser magnifies it. Of the layouts, the
// one giving the largest grid: the key row under the grid, or beside it
// (landscape phones); where neither makes the text readable, on a tall
// screen (portrait phones) the whole grid across the width, the key row at
// the bottom and between them the text panel (panel.mjs), and on a wide one
// with an on-screen keyboard up (a landscape phone) the grid at its full
// height, the text panel beside it and the key row under the panel. While
// an on-screen keyboard is up (on a touch screen, the editable element
// focused, the view well below its height at this width), the key row holds
// only the keys that keyboard lacks, in one row. The key row reads row by
// row in every layout. Row heights are whole device pixels and the grid
// starts on one, so that the background of one row meets the next without
// a seam at any device pixel ratio.
import { columns, grid, rows } from './grid.mjs';
import { tell } from './events.mjs';
import { refreshPanel } from './panel.mjs';
import { touchScreen } from './keyrow.mjs';

const lineHeight = 1.1;      // em: less than the font's glyphs are tall
const readableFontPx = 12;   // below this the portrait layout adds the screen's text

const elements = { main: null, program: null, keys: null, text: null, editable: null };

function viewportBox() {
  const v = window.visualViewport;
  if (v && Math.abs(v.scale - 1) < 0.01) return { left: v.offsetLeft, top: v.offsetTop, width: v.width, height: v.height };
  return { left: 0, top: 0, width: document.documentElement.clientWidth, height: window.innerHeight };
}

function setGridSize(fontPx, linePx) {
  grid.screen.style.fontSize = `${fontPx}px`;
  grid.screen.style.setProperty('--line', `${linePx}px`);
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

// The view with the keyboard up is at most this share of the tallest seen
// at its width (an on-screen keyboard takes 40 % or more of a phone's height).
const keyboardShare = 0.8;
const asideGridShare = 0.6;  // of the width, at most, for the grid beside the text panel

const seen = { tallest: new Map() };  // width (px) -> the tallest view seen at it

function keyboardUp(box) {
  const width = Math.round(box.width);
  const tallest = Math.max(seen.tallest.get(width) || 0, box.height, window.innerHeight);
  seen.tallest.set(width, tallest);
  return touchScreen && document.activeElement === elements.editable && box.height < keyboardShare * tallest;
}

// The key row's buttons in `columnCount` columns, filled row by row.
function placeKeyRow(left, top, width, height, columnCount, rowCount) {
  const { keys } = elements;
  place(keys, left, top, width, height);
  Object.assign(keys.style, { gridTemplateColumns: `repeat(${columnCount}, 1fr)`, gridTemplateRows: `repeat(${rowCount}, 1fr)`, gridAutoFlow: 'row' });
}

// The key row and the text panel where the layout has them.
function placeKeyRowAndText(chosen, box, gridWidth, gridHeight, rowAcross) {
  const { keys, text } = elements;
  keys.dataset.layout = chosen.name;
  const { lines, perLine } = chosen.row;
  if (chosen.name === 'beside') {
    placeKeyRow(box.width - rowAcross, 0, rowAcross, box.height, lines, perLine);
  } else if (chosen.name === 'aside') {
    placeKeyRow(gridWidth, box.height - rowAcross, box.width - gridWidth, rowAcross, perLine, lines);
  } else {
    placeKeyRow(0, box.height - rowAcross, box.width, rowAcross, perLine, lines);
  }
  text.hidden = chosen.name !== 'portrait' && chosen.name !== 'aside';
  if (chosen.name === 'portrait') place(text, 0, gridHeight, box.width, Math.max(0, box.height - rowAcross - gridHeight));
  if (chosen.name === 'aside') place(text, gridWidth, 0, box.width - gridWidth, Math.max(0, box.height - rowAcross));
  text.classList.toggle('aside', chosen.name === 'aside');
}

// The layout that gives the largest grid: its name, font size (px) and the
// key row's shape, for `buttons` buttons of `size` px with the gap, where
// fits(width, height) is the font that fills that room.
function chooseLayout(box, { buttons, size, gap, typing, perFontWidth, fits }) {
  const below = keyRowShape(buttons, box.width - gap, size);
  const beside = keyRowShape(buttons, box.height - gap, size);
  const options = [
    { name: 'below', font: fits(box.width, box.height - below.across - gap), row: below },
    { name: 'beside', font: fits(box.width - beside.across - gap, box.height), row: beside },
  ];
  // The keys the keyboard lacks are few: in one row, under the grid.
  const chosen = typing || options[0].font >= options[1].font ? options[0] : options[1];
  if (chosen.font >= readableFontPx) return chosen;
  if (box.height > box.width) return { name: 'portrait', font: fits(box.width, box.height), row: below };
  if (!typing) return chosen;
  const font = fits(box.width * asideGridShare, box.height);
  return { name: 'aside', font, row: keyRowShape(buttons, box.width - font * perFontWidth - gap, size) };
}

export function layout() {
  const { main, program, keys } = elements;
  const box = viewportBox();
  // The line that says a new version is ready, if shown, above everything.
  const update = document.getElementById('update');
  if (update) {
    Object.assign(update.style, { transform: `translate(${box.left}px, ${box.top}px)`, width: `${box.width}px` });
    box.top += update.offsetHeight;
    box.height -= update.offsetHeight;
  }
  place(main, box.left, box.top, box.width, box.height);
  const ratio = window.devicePixelRatio || 1;
  const snap = (px) => Math.floor(px * ratio + 1e-6) / ratio;

  // The grid's size per pixel of font, measured.
  const reference = 100;
  const gridWidthNow = () => grid.screen.getBoundingClientRect().width;
  setGridSize(reference, reference * lineHeight);
  const perFontWidth = gridWidthNow() / reference;
  const perFontHeight = rows * lineHeight;

  // With the keyboard up, only the keys it lacks.
  const typing = keyboardUp(box);
  for (const button of keys.children) button.hidden = typing && button.dataset.lacking !== 'true';
  const buttons = [...keys.children].filter((b) => !b.hidden).length;
  // The key row's buttons at their own size (the largest), with the gap.
  Object.assign(keys.style, { width: 'max-content', height: 'auto', gridTemplateColumns: `repeat(${buttons}, max-content)`, gridTemplateRows: 'none', gridAutoFlow: 'row' });
  const gap = parseFloat(getComputedStyle(keys).gap) || 0;
  let size = 0;
  for (const button of keys.children) size = Math.max(size, button.offsetWidth + gap, button.offsetHeight + gap);
  const fits = (width, height) => Math.max(0, Math.min(width / perFontWidth, height / perFontHeight));

  const chosen = chooseLayout(box, { buttons, size, gap, typing, perFontWidth, fits });
  let line = snap(chosen.font * lineHeight);
  setGridSize(line / lineHeight, line);
  const rowAcross = chosen.row.across + gap;
  const room = {
    below: { width: box.width, height: box.height - rowAcross },
    beside: { width: box.width - rowAcross, height: box.height },
    portrait: { width: box.width, height: line * rows },
    aside: { width: box.width * asideGridShare, height: box.height },
  }[chosen.name];
  // Fonts round their advance at some sizes: shrink until the grid fits.
  for (let i = 0; i < 8 && line > 1 && gridWidthNow() > room.width + 0.01; ++i) {
    line = snap(line * room.width / gridWidthNow()) - (i ? 1 / ratio : 0);
    setGridSize(line / lineHeight, line);
  }
  const gridWidth = gridWidthNow();
  const gridHeight = line * rows;
  const centred = chosen.name === 'below' || chosen.name === 'beside';
  const gridLeft = centred ? snap(box.left + (room.width - gridWidth) / 2) - box.left : 0;
  const gridTop = snap(box.top + (chosen.name === 'portrait' ? 0 : (room.height - gridHeight) / 2)) - box.top;
  place(program, gridLeft, gridTop, gridWidth, gridHeight);

  placeKeyRowAndText(chosen, box, gridWidth, gridHeight, rowAcross);
  tell('layout', { name: chosen.name, font: line / lineHeight, cellWidth: gridWidth / columns, cellHeight: line, keyboardUp: typing });
  refreshPanel();
}

// Lays the page out now and again whenever the window, the visual viewport
// (an on-screen keyboard), the device pixel ratio or the fonts change.
export function watchLayout(page) {
  for (const name of Object.keys(elements)) elements[name] = page[name];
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
  // The keyboard comes with the editable element's focus and goes with it.
  page.editable.addEventListener('focus', soon);
  page.editable.addEventListener('blur', soon);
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
