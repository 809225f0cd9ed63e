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
import { buildKeyRow, touchScreen, watchKeyRow } from './keyrow.mjs';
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
  status: element('status'), title: document.querySelector('h1').textContent, firstScreenShown: false,
  handOverResult: null,  // the hand-over's outcomes, by name, from the start on
};

// What the page itself says to a screen reader (not the screen's reading):
// polite, in a live region of its own.
function say(text) {
  page.status.textContent = text;
}

// ---------------------------------------------------------------- the console's calls

// The console starts: its palette, its decision on key events, the keys
// the program's key row offers, the protocol between them (the key event's
// flags and the decisions, input.mjs, and the outcomes of a hand-over, by
// name), and its reading of the screen (reading.mjs).
function start(palette, decide, programKeys, protocol, screenReading) {
  page.handOverResult = protocol.handOver;
  say(`${page.title}. Every key goes to the program, which says on its screen how to leave it; ` +
    (touchScreen ? 'the Break button of the key row breaks it off.' : 'Ctrl+Pause or Ctrl+Backslash breaks it off.'));
  installPalette(palette);
  readFrom(screenReading);
  buildKeyRow(page.keys, programKeys);
  layout();
  startKeys(decide, protocol);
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

// The suite's menu program, for which the index page stands in. Offline,
// the service worker answers from the site it keeps.
async function handOver() {
  const result = page.handOverResult;
  let response;
  try {
    response = await fetch(indexPage, { cache: 'no-store' });
  } catch (e) {
    return result.unreachable;
  }
  if (response.status === 403) return result.forbidden;
  if (!response.ok) return result.missing;
  stopSound();
  stopKeys();
  tell('handover');
  window.location.assign(indexPage);
  return new Promise(() => {});  // this page's program never goes on
}

// The program has ended (a break, or an error it could not go on from):
// its last screen stays, and the page says so and offers to start it again
// (Enter) or to go back to the index page (Escape).
function ended(status) {
  stopSound();
  stopKeys();
  document.documentElement.dataset.ended = String(status);
  const again = () => window.location.reload();
  const back = () => window.location.assign(indexPage);
  const box = document.createElement('section');
  box.id = 'ended';
  box.setAttribute('aria-labelledby', 'ended-title');
  const heading = Object.assign(document.createElement('h2'), { id: 'ended-title', textContent: `${page.title} has ended` });
  const startAgain = Object.assign(document.createElement('button'), { type: 'button', textContent: 'Start again' });
  startAgain.addEventListener('click', again);
  const goBack = Object.assign(document.createElement('a'), { href: indexPage, textContent: 'Back to the programs' });
  box.append(heading, startAgain, goBack);
  page.keys.inert = true;
  page.main.appendChild(box);
  window.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.altKey || event.metaKey || event.target.closest('#ended')) return;
    if (event.key === 'Enter') again();
    if (event.key === 'Escape') back();
  });
  say(`${page.title} has ended. Press Enter or the Start again button to start it again, ` +
    'or Escape or the Back to the programs link to go back to the list of programs.');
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
startPanel(page.text, page.editable);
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

registerWorker(layout);
