// The suite's index page, which stands in for the suite's menu: key n opens
// program n of the list, as in the menu on the terminal.
import { registerWorker } from './update.mjs';

window.addEventListener('keydown', (event) => {
  const link = document.querySelector(`a[data-key="${event.key}"]`);
  if (link && !event.ctrlKey && !event.altKey && !event.metaKey) window.location.assign(link.href);
});
registerWorker();
