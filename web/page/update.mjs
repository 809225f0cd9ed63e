// The service worker keeps the whole site for play without the network.
export function registerWorker() {
  if ('serviceWorker' in navigator && window.isSecureContext) navigator.serviceWorker.register('sw.js').catch(() => {});
}
