// Keys: a physical keyboard's, what an on-screen keyboard types into the
// hidden editable element, and the key row's presses, all as key names,
// and the type-ahead queue the program takes them from.
//
// Which keys are the program's, and as which PC keys, the console decides
// (console/web/browser_keys.cpp): every key event, typed character and
// key-row press becomes a key name as a keyboard's key event has it (its
// `key` and `code`) and modifiers, and what the console makes of it (a
// number the page never looks into) is queued for the program's takeKey.
// Until the program has started, keys wait in `early` and are handed over
// at the start; the browser acts on those as on any key it is not kept from.
import { startAudio } from './sound.mjs';
import { announce } from './reading.mjs';
import { tell } from './events.mjs';

const typeAheadLimit = 256;

// What became of a key: left to the browser, taken from it as no key of
// the program's (or as the break key), or queued for the program.
export const outcome = { browser: 0, taken: 1, queued: 2 };

const keys = {
  decide: null,          // the console's decision on a key, from the start on
  // The key protocol, which the console hands at its start: the modifier
  // flags it takes, and its decisions (browser, breakKey, none), by name.
  protocol: null,
  early: [],             // keys before the start: [key, code, modifiers, timeStamp]
  queue: [],             // the console's key numbers, for takeKey
  breakRequested: false,
  taking: true,          // false once the program has ended or handed over
  wakeWaiter: null,      // settles the program's wait for a key
  keyEventAt: null,      // the time stamp of the key event the next screen answers
  element: null,         // the editable element an on-screen keyboard types into
  composing: false,
  composed: [],          // the composition so far: [character, whether it was typed as a key]
};

// A key event's modifiers, by the protocol's names.
const modifiersOf = (event) => ({
  shift: event.shiftKey, alt: event.altKey, ctrl: event.ctrlKey, meta: event.metaKey,
  altGraph: Boolean(event.getModifierState && event.getModifierState('AltGraph')), composing: event.isComposing,
});

// The console's decision on a key of these names and modifiers.
function decide(key, code, modifiers) {
  let flags = 0;
  for (const [name, bit] of Object.entries(keys.protocol.flags)) if (modifiers[name]) flags |= bit;
  return keys.decide(key, code, flags);
}

// The console starts deciding: the keys that came before go to it now.
export function startKeys(consoleDecision, protocol) {
  keys.decide = consoleDecision;
  keys.protocol = protocol;
  for (const [key, code, modifiers, timeStamp] of keys.early.splice(0)) take(decide(key, code, modifiers), timeStamp);
}

export function stopKeys() {
  keys.taking = false;
}

// One key, by its names, with its modifiers ({ctrl: true}, say).
export function keyNamed(key, code, modifiers, timeStamp) {
  if (!keys.taking) return outcome.browser;
  if (!keys.decide) {
    if (keys.early.length < typeAheadLimit) keys.early.push([key, code, modifiers, timeStamp]);
    return outcome.queued;
  }
  return take(decide(key, code, modifiers), timeStamp);
}

// Acts on the console's decision on a key.
function take(k, timeStamp) {
  const { decisions } = keys.protocol;
  if (k === decisions.browser) return outcome.browser;
  // The break key only sets the flag: the console looks at it when it
  // next takes a key or prints, so it wakes no wait.
  if (k === decisions.breakKey) {
    keys.breakRequested = true;
  } else if (k !== decisions.none && keys.queue.length < typeAheadLimit) {
    keys.queue.push(k);
    keys.keyEventAt = timeStamp;
    if (keys.wakeWaiter) keys.wakeWaiter();
    return outcome.queued;
  }
  return outcome.taken;
}

// The time stamp of the key event that the screen now drawn answers, once.
export function answeredKeyEvent() {
  const at = keys.keyEventAt;
  keys.keyEventAt = null;
  return at;
}

// A key that types its character: one character, and neither Ctrl, Alt nor
// Meta (AltGr, which some systems report as Ctrl+Alt, types).
function typesCharacter(event) {
  const altGraph = event.getModifierState && event.getModifierState('AltGraph');
  return [...event.key].length === 1 && !event.metaKey && (altGraph || !(event.ctrlKey || event.altKey));
}

// A physical keyboard's key. The key events an on-screen keyboard sends
// for what it types (229, "Unidentified", "Process", or while composing)
// carry no key: its text comes in the input events below. While the
// editable element has the focus, a key that types a character is left to
// its input event too, whatever its key event says (some on-screen
// keyboards send a digit's real key code and then its text): each key is
// taken once. A key taken here is kept from the browser, which then
// inserts no text for it.
function onKeyDown(event) {
  if (!keys.taking) return;
  startAudio();
  if (event.keyCode === 229 || event.key === 'Unidentified' || event.key === 'Process' || event.isComposing) return;
  if (event.target === keys.element && typesCharacter(event)) return;
  // A focused key-row button answers Enter and Space itself.
  if (event.target instanceof HTMLButtonElement && (event.key === 'Enter' || event.key === ' ')) return;
  if (keyNamed(event.key, event.code, modifiersOf(event), event.timeStamp) !== outcome.browser) event.preventDefault();
}

// Text, one key per character, in order: a line break is Enter. For
// each character, whether it became a key of the program's.
function typeText(text, timeStamp) {
  return [...text].map((character) =>
    keyNamed(character === '\n' || character === '\r' ? 'Enter' : character, '', {}, timeStamp) === outcome.queued);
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
    keyNamed(named, '', {}, event.timeStamp);
  } else if (event.inputType.startsWith('insert') && text) {
    event.preventDefault();
    startAudio();
    typeText(text, event.timeStamp);
  }
}

// A composition (an on-screen keyboard's word, a dead key) is typed as it
// grows: each character added becomes its key at once, each taken back a
// Backspace, so that a game reads a letter the moment it is touched.
function composition(data, timeStamp) {
  const now = [...data];
  let same = 0;
  while (same < keys.composed.length && same < now.length && keys.composed[same][0] === now[same]) ++same;
  for (let i = keys.composed.length - 1; i >= same; --i) if (keys.composed[i][1]) keyNamed('Backspace', '', {}, timeStamp);
  const added = now.slice(same);
  const sent = typeText(added.join(''), timeStamp);
  keys.composed = keys.composed.slice(0, same).concat(added.map((c, i) => [c, sent[i]]));
}

function onComposition(event) {
  if (event.type === 'compositionstart') {
    keys.composing = true;
    keys.composed = [];
    return;
  }
  composition(event.data || '', event.timeStamp);
  if (event.type === 'compositionend') {
    keys.composing = false;
    keys.composed = [];
    // What the composition left in the element goes once it has ended,
    // unless another has begun meanwhile (clearing would end that one).
    setTimeout(() => {
      if (!keys.composing) keys.element.value = '';
    });
  }
}

// Listens to the keyboard of the window and to the editable element.
export function watchKeys(editable) {
  keys.element = editable;
  window.addEventListener('keydown', onKeyDown);
  editable.addEventListener('beforeinput', onBeforeInput);
  for (const type of ['compositionstart', 'compositionupdate', 'compositionend']) editable.addEventListener(type, onComposition);
  // Whatever reaches the element all the same (an input method that
  // ignores the above) is not left in it.
  editable.addEventListener('input', (event) => {
    if (!event.isComposing && !keys.composing) editable.value = '';
  });
}

// ---------------------------------------------------------------- the program's side

export function takeKey() {
  return keys.queue.length ? keys.queue.shift() : -1;
}

export function keyTaken(first, second) {
  tell('key', { bytes: second < 0 ? [first] : [first, second] });
}

export const keyWaiting = () => keys.queue.length > 0;

// Settles after `ms` (never, when `ms` is negative: a program waiting at
// a prompt sets no timer), or at once when a key comes. A program waiting
// for a key has drawn its screen: that screen is announced now.
export function waitForKey(ms) {
  tell('wait');
  if (keyWaiting()) return Promise.resolve();
  announce();
  return new Promise((resolve) => {
    const done = () => {
      clearTimeout(timer);
      keys.wakeWaiter = null;
      resolve();
    };
    const timer = ms >= 0 ? setTimeout(done, ms) : undefined;
    keys.wakeWaiter = done;
  });
}

export function discardKeys() {
  keys.queue.length = 0;
}

export function takeBreak() {
  const was = keys.breakRequested;
  keys.breakRequested = false;
  return was;
}
