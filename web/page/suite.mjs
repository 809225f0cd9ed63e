// The page side of the console's web back end (console/web/web_platform.cpp),
// which calls into it as the global SuitePage: this module starts the page
// (the grid, the layout, the keys, the live region and the text panel),
// then loads the program named by the page's body (data-program), and acts
// for the console on its start, its screens, its end and its hand-over to
// the suite's index page.
import { buildGrid, drawRow, installPalette, setCursor } from './grid.mjs';
import { layout, watchLayout } from './layout.mjs';
import {
  answeredKeyEvent, discardKeys, keyTaken, keyWaiting, startKeys, stopKeys, takeBreak, takeKey, waitForKey, watchKeys,
} from './input.mjs';
import { buildKeyRow, watchKeyRow } from './keyrow.mjs';
import { playSchedule, startAudio, stopSound } from './sound.mjs';
import { readFrom, screenChanged, startReading } from './reading.mjs';
import { refreshPanel, startPanel } from './panel.mjs';
import { registerWorker } from './update.mjs';
import { tell } from './events.mjs';

const indexPage = 'index.html';
const element = (id) => document.getElementById(id);
const page = {
  main: element('main'), program: element('program'), screen: element('screen'), editable: element('keyboard'),
  keys: element('keys'), text: element('text'), reading: element('reading'), notice: element('notice'),
  firstScreenShown: false,
};

// ---------------------------------------------------------------- the console's calls

// The console starts: its palette, its decision on key events, the keys
// the program's key row offers, and its reading of the screen.
function start(palette, decide, programKeys, screenReading) {
  installPalette(palette);
  readFrom(screenReading);
  buildKeyRow(page.keys, programKeys);
  layout();
  startKeys(decide);
  // Where the browser lets a page sound without a gesture, sound is on from
  // the start; elsewhere from the first key or tap.
  startAudio();
}

function presented() {
  if (!page.firstScreenShown) {
    page.firstScreenShown = true;
    performance.mark('suite-first-screen');
  }
  tell('present', { keyEventAt: answeredKeyEvent() });
  screenChanged();
  refreshPanel();
}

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
  stopKeys();
  tell('handover');
  window.location.assign(indexPage);
  return new Promise(() => {});  // this page's program never goes on
}

function ended(status) {
  stopSound();
  stopKeys();
  document.documentElement.dataset.ended = String(status);
  tell('ended', { status });
}

window.SuitePage = {
  start, drawRow, setCursor, presented,
  takeKey, keyTaken, keyWaiting, waitForKey, discardKeys, takeBreak,
  playSchedule, handOver, ended,
};

// ---------------------------------------------------------------- start-up

buildGrid(page.screen);
startReading(page.reading);
startPanel(page.text);
watchLayout(page);
watchKeys(page.editable);
watchKeyRow(page.keys);
// Sound may start at any event that is a user activation: a mouse button
// down, a touch lifted (the end of a tap), a click, a key (input.mjs).
for (const type of ['pointerdown', 'pointerup', 'touchend', 'click']) window.addEventListener(type, startAudio, { capture: true, passive: true });
// A tap or click on the screen brings up the on-screen keyboard: the
// editable element takes the focus, within the gesture as browsers ask.
page.program.addEventListener('click', () => page.editable.focus({ preventScroll: true }));
page.program.focus({ preventScroll: true });

// A program that cannot load or stops short says so under the grid.
function showTrouble(what) {
  if (!page.notice.hidden) return;
  const hint = window.location.protocol === 'file:' ? ' Serve this folder over HTTP and open the page from there.' : '';
  page.notice.textContent = `The program stopped: ${what}.${hint}`;
  page.notice.hidden = false;
}
window.Module = { onAbort: showTrouble };
// The loader's failure to fetch its WebAssembly file is such a rejection.
window.addEventListener('unhandledrejection', (event) => showTrouble(String(event.reason)));
// A page opened from disk is not told why its WebAssembly did not load.
if (window.location.protocol === 'file:') {
  setTimeout(() => page.firstScreenShown || showTrouble('its WebAssembly file did not load'), 2000);
}

// The program's loader, once SuitePage is there for it.
const loader = document.createElement('script');
loader.src = `${document.body.dataset.program}.js`;
loader.addEventListener('error', () => showTrouble(`${loader.src} did not load`));
document.body.appendChild(loader);

registerWorker();
