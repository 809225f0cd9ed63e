// The screen as words, for a screen reader and the portrait layout's text
// panel. What a screen says, and what a new screen changed, is the
// console's one reading (console/model/reading.h), which the web back end
// hands over (console/web/web_platform.cpp): this module only says when.
import { tell } from './events.mjs';

const announceQuietMs = 150;  // a new screen is announced once it has stayed this long

const reading = {
  element: null,   // the live region
  source: null,    // the console's reading: announcement() and screen(), each a list of lines
  pending: false,  // a screen not yet announced
  timer: null,
};

export function startReading(liveRegion) {
  reading.element = liveRegion;
}

// The console's reading, when the console starts.
export function readFrom(source) {
  reading.source = source;
}

// The text panel's text: the screen's lines (paragraphs and rows) and, apart,
// its prompt, to be kept in view; the console says how many of the last
// lines the prompt is.
export function panelText() {
  if (!reading.source) return { paragraphs: [], prompt: '' };
  const [count, ...lines] = reading.source.screen();
  const split = lines.length - Number(count);
  return { paragraphs: lines.slice(0, split), prompt: lines.slice(split).join('\n') };
}

// After each screen the console presents: announced through the polite live
// region once it has stayed for a moment, or at once when the program waits
// for a key.
export function screenChanged() {
  reading.pending = true;
  clearTimeout(reading.timer);
  reading.timer = setTimeout(announce, announceQuietMs);
}

// What changed since the last announcement, if anything is to be said (the
// echo of a typed character is not: the screen reader says the key itself).
export function announce() {
  clearTimeout(reading.timer);
  if (!reading.pending || !reading.source) return;
  reading.pending = false;
  const lines = reading.source.announcement();
  if (lines.length === 0) return;
  const text = lines.join('\n');
  reading.element.textContent = text;
  tell('announce', { text });
}
