// The text panel of the portrait layout: the screen's words at a readable
// size under the grid, redrawn at most once a frame.
import { panelText } from './reading.mjs';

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
    panel.element.textContent = panelText();
  });
}
