// The key row: a button for each key a touch screen lacks (Esc, Enter,
// Space, Backspace) and for each of the program's own keys; each button is
// the key of its name, and each button's name begins with its label (a
// symbol's is its name in words). On a
// touch screen, which has no Ctrl+Pause, a Break button as well, which asks
// before it breaks the program off. The keys an on-screen keyboard lacks
// too (Esc, Enter, Break) are marked: with that keyboard up, the layout
// shows only those.
import { keyNamed } from './input.mjs';
import { startAudio } from './sound.mjs';

// A key shown by a symbol (an icon) has its name in words for screen
// readers, the symbol hidden from them.
const named = [
  { key: 'Escape', label: 'Esc', lacking: true },
  { key: 'Enter', label: 'Enter', lacking: true },
  { key: ' ', label: 'Space' },
  { key: 'Backspace', icon: '\u232b', label: 'Backspace' },
];

// A touch screen (which has no Ctrl+Pause, and may have an on-screen keyboard).
export const touchScreen = navigator.maxTouchPoints > 0;

const keyRow = { element: null, dialog: null, focusBefore: null };

// A button of this label; a longer name begins with the label.
function button(label, name = label, icon = null) {
  const element = document.createElement('button');
  element.type = 'button';
  if (icon) {
    const shown = Object.assign(document.createElement('span'), { textContent: icon });
    shown.setAttribute('aria-hidden', 'true');
    element.append(shown, Object.assign(document.createElement('span'), { className: 'visually-hidden', textContent: label }));
  } else {
    element.textContent = label;
  }
  if (name !== label) element.setAttribute('aria-label', name);
  return element;
}

export function buildKeyRow(element, programKeys) {
  keyRow.element = element;
  element.textContent = '';
  const add = ({ key, label, icon, lacking }) => {
    const b = button(label, label, icon);
    b.dataset.key = key;
    if (lacking) b.dataset.lacking = 'true';
    element.appendChild(b);
  };
  for (const key of named) add(key);
  for (const character of programKeys) if (!named.some(({ key }) => key === character)) add({ key: character, label: character });
  if (touchScreen) {
    const breakButton = button('Break', 'Break off the program');
    breakButton.dataset.lacking = 'true';
    breakButton.classList.add('break');
    breakButton.addEventListener('click', askToBreak);
    element.appendChild(breakButton);
  }
}

// The question before a break: the break key, or nothing, and the focus
// back where it was.
function askToBreak() {
  if (!keyRow.dialog) {
    const dialog = document.createElement('dialog');
    dialog.id = 'break';
    dialog.setAttribute('aria-labelledby', 'break-question');
    const question = Object.assign(document.createElement('p'), { id: 'break-question', textContent: 'Break off the program?' });
    const yes = button('Break off');
    const no = button('Go on');
    // The console acts on a break when the program next takes a key (a
    // keyboard's player presses one): the button hands it one at once, an
    // Enter that the break keeps from the program, so that it ends now.
    yes.addEventListener('click', (event) => {
      dialog.close();
      keyNamed('Pause', 'Pause', { ctrl: true }, event.timeStamp);
      keyNamed('Enter', '', {}, event.timeStamp);
    });
    no.addEventListener('click', () => dialog.close());
    dialog.addEventListener('close', () => keyRow.focusBefore && keyRow.focusBefore.focus({ preventScroll: true }));
    dialog.append(question, yes, no);
    document.getElementById('main').appendChild(dialog);
    keyRow.dialog = dialog;
  }
  keyRow.focusBefore = document.activeElement;
  keyRow.dialog.showModal();
  keyRow.dialog.querySelector('button:last-of-type').focus();
}

// A button is pressed the moment a finger or the mouse comes down on it,
// as a key is; the click that follows is then no second press. A click of
// no pointer (Enter or Space on the focused button, a screen reader's
// activation: its detail is 0) presses it.
function onKeyRow(event) {
  const b = event.target.closest('button[data-key]');
  if (!b || !keyRow.element.contains(b)) return;
  if (event.type === 'pointerdown' ? event.button !== 0 : event.detail !== 0) return;
  startAudio();
  keyNamed(b.dataset.key, '', {}, event.timeStamp);
}

export function watchKeyRow(element) {
  element.addEventListener('pointerdown', onKeyRow);
  element.addEventListener('click', onKeyRow);
  // Pressing a key-row button leaves the focus where it is, so that the
  // on-screen keyboard stays up.
  element.addEventListener('mousedown', (event) => event.preventDefault());
}
