// The service worker (sw.js) keeps the whole site for play without the
// network. A new build's worker waits while this page is open; the page then
// says so in one line above everything else, and nothing more: the program
// goes on. The line's link hands the page to the new build and reloads it.
const update = { line: null, onShown: null, waiting: null, requested: false };

function showLine(waiting) {
  if (!update.line) {
    const line = document.createElement('p');
    line.id = 'update';
    line.setAttribute('role', 'status');
    const reload = Object.assign(document.createElement('a'), { href: window.location.href, textContent: 'reload' });
    reload.addEventListener('click', (event) => {
      event.preventDefault();
      update.requested = true;
      update.waiting.postMessage({ type: 'take-over' });
    });
    line.append('A new version is ready: ', reload);
    document.body.prepend(line);
    update.line = line;
    if (update.onShown) update.onShown(line);
  }
  update.waiting = waiting;
}

// A page open for long asks for a new build now and then, and when it is
// shown again; the browser asks by itself at every page load.
const checkEveryMs = 60 * 60 * 1000;

// A worker installed while another controls this page is a new build.
function watch(registration) {
  const check = () => registration.update().catch(() => {});
  setInterval(check, checkEveryMs);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') check();
  });
  const installed = (worker) => worker && worker.state === 'installed' && navigator.serviceWorker.controller;
  if (installed(registration.waiting)) showLine(registration.waiting);
  registration.addEventListener('updatefound', () => {
    const worker = registration.installing;
    worker.addEventListener('statechange', () => {
      if (installed(worker)) showLine(worker);
    });
  });
}

// `onShown(line)`, if given, is told when the line appears (the program
// page makes room for it).
export function registerWorker(onShown = null) {
  update.onShown = onShown;
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  navigator.serviceWorker.register('sw.js').then(watch).catch(() => {});
  // The new build has taken over at this page's word: the page loads it.
  // (Another page's word changes nothing here: its program goes on.)
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (update.requested) window.location.reload();
  });
}
