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
import { columns, grid, rows } from './grid.mjs';
import { tell } from './events.mjs';
import { refreshPanel } from './panel.mjs';

const lineHeight = 1.1;      // em: less than the font's glyphs are tall
const readableFontPx = 12;   // below this the portrait layout adds the screen's text

const elements = { main: null, program: null, keys: null, text: null };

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

export function layout() {
  const { main, program, keys, text } = elements;
  const box = viewportBox();
  place(main, box.left, box.top, box.width, box.height);
  const ratio = window.devicePixelRatio || 1;
  const snap = (px) => Math.floor(px * ratio + 1e-6) / ratio;

  // The grid's size per pixel of font, measured.
  const reference = 100;
  const gridWidthNow = () => grid.screen.getBoundingClientRect().width;
  setGridSize(reference, reference * lineHeight);
  const perFontWidth = gridWidthNow() / reference;
  const perFontHeight = rows * lineHeight;

  // The key row's buttons at their own size (the largest), with the gap.
  const buttons = keys.children.length;
  Object.assign(keys.style, { width: 'max-content', height: 'auto', gridTemplateColumns: `repeat(${buttons}, max-content)`, gridTemplateRows: 'none', gridAutoFlow: 'row' });
  const gap = parseFloat(getComputedStyle(keys).gap) || 0;
  let size = 0;
  for (const button of keys.children) size = Math.max(size, button.offsetWidth + gap, button.offsetHeight + gap);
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
  place(program, gridLeft, gridTop, gridWidth, gridHeight);

  keys.dataset.layout = chosen.name;
  if (chosen.name === 'beside') {
    place(keys, box.width - rowAcross, 0, rowAcross, box.height);
    keys.style.gridTemplateColumns = `repeat(${chosen.row.lines}, 1fr)`;
    keys.style.gridTemplateRows = `repeat(${chosen.row.perLine}, 1fr)`;
    keys.style.gridAutoFlow = 'column';
  } else {
    place(keys, 0, box.height - rowAcross, box.width, rowAcross);
    keys.style.gridTemplateColumns = `repeat(${chosen.row.perLine}, 1fr)`;
    keys.style.gridTemplateRows = `repeat(${chosen.row.lines}, 1fr)`;
    keys.style.gridAutoFlow = 'row';
  }
  text.hidden = chosen.name !== 'portrait';
  if (!text.hidden) place(text, 0, gridHeight, box.width, Math.max(0, box.height - rowAcross - gridHeight));
  tell('layout', { name: chosen.name, font: line / lineHeight, cellWidth: gridWidth / columns, cellHeight: line });
  refreshPanel();
}

// Lays the page out now and again whenever the window, the visual viewport
// (an on-screen keyboard), the device pixel ratio or the fonts change.
export function watchLayout(page) {
  Object.assign(elements, page);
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
