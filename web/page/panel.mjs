// The text panel, beside or under the grid where the grid's own text is too
// small to read: the screen's words at a readable size, a paragraph for each
// line of the console's reading (wrapped prose as one paragraph, a table's
// rows as rows), with the screen's prompt pinned at the bottom, always in view; the rest scrolls
// above it, and a cue shows while more is below. A tap on the panel leaves
// (or puts) the focus on the editable element, so that an on-screen keyboard
// stays up.
import { panelText } from './reading.mjs';

const panel = {
  element: null,
  body: null,     // the paragraphs, which scroll
  prompt: null,   // the prompt, pinned
  frame: null,
  shown: '',      // the text last shown, so that an unchanged screen keeps its scroll
};

export function startPanel(element, editable) {
  panel.element = element;
  panel.body = document.createElement('div');
  panel.body.className = 'body';
  panel.prompt = document.createElement('p');
  panel.prompt.className = 'prompt';
  element.replaceChildren(panel.body, panel.prompt);
  panel.body.addEventListener('scroll', showCue, { passive: true });
  element.addEventListener('mousedown', (event) => event.preventDefault());
  element.addEventListener('click', () => editable.focus({ preventScroll: true }));
}

export const panelShown = () => !panel.element.hidden;

// Whether more of the text is below what shows.
function showCue() {
  const { body } = panel;
  panel.element.classList.toggle('more', body.scrollTop + body.clientHeight < body.scrollHeight - 1);
}

export function refreshPanel() {
  if (panel.frame !== null || !panelShown()) return;
  panel.frame = requestAnimationFrame(() => {
    panel.frame = null;
    const { paragraphs, prompt } = panelText();
    const text = JSON.stringify([paragraphs, prompt]);
    if (text !== panel.shown) {
      panel.shown = text;
      panel.body.replaceChildren(...paragraphs.map((p) => Object.assign(document.createElement('p'), { textContent: p })));
      panel.prompt.textContent = prompt;
      panel.prompt.hidden = prompt === '';
      panel.body.scrollTop = 0;
    }
    showCue();
  });
}
