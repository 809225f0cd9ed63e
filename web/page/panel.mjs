// The text panel of the portrait layout: the screen's words at a readable
// size under the grid, a paragraph for each line of the console's reading
// (wrapped prose as one paragraph, a table's rows as rows), redrawn at most
// once a frame.
import { screenLines } from './reading.mjs';

const panel = {
  element: null,
  frame: null,
};

export function startPanel(element) {
  panel.element = element;
}

export const panelShown = () => !panel.element.hidden;

export function refreshPanel() {
  if (panel.frame !== null || !panelShown()) return;
  panel.frame = requestAnimationFrame(() => {
    panel.frame = null;
    panel.element.replaceChildren(...screenLines().map((line) => {
      const paragraph = document.createElement('p');
      paragraph.textContent = line;
      return paragraph;
    }));
  });
}
