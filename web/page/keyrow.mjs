// The key row: a button for each key a touch screen lacks (Esc, Enter,
// Space, Backspace) and for each of the program's own keys; each button is
// the key of its name.
import { keyNamed } from './input.mjs';
import { startAudio } from './sound.mjs';

const named = [['Escape', 'Esc', 'Esc'], ['Enter', 'Enter', 'Enter'], [' ', 'Space', 'Space'], ['Backspace', '\u232b', 'Backspace']];

const keyRow = { element: null };

export function buildKeyRow(element, programKeys) {
  keyRow.element = element;
  element.textContent = '';
  const add = (key, label, name) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = label;
    button.dataset.key = key;
    if (name !== label) button.setAttribute('aria-label', name);
    element.appendChild(button);
  };
  for (const [key, label, name] of named) add(key, label, name);
  for (const character of programKeys) if (!named.some(([key]) => key === character)) add(character, character, character);
}

// A button is pressed the moment a finger or the mouse comes down on it,
// as a key is; the click that follows is then no second press. A click of
// no pointer (Enter or Space on the focused button, a screen reader's
// activation: its detail is 0) presses it.
function onKeyRow(event) {
  const button = event.target.closest('button');
  if (!button || !keyRow.element.contains(button)) return;
  if (event.type === 'pointerdown' ? event.button !== 0 : event.detail !== 0) return;
  startAudio();
  keyNamed(button.dataset.key, '', 0, event.timeStamp);
}

export function watchKeyRow(element) {
  element.addEventListener('pointerdown', onKeyRow);
  element.addEventListener('click', onKeyRow);
  // Pressing a key-row button leaves the focus where it is, so that the
  // on-screen keyboard stays up.
  element.addEventListener('mousedown', (event) => event.preventDefault());
}
