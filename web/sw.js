// The service worker: it keeps the whole site after the first visit, so that
// every program, and the hand-over to the index page, works without the
// network. The cache is the suite's version's; the build writes the version,
// the site's files and a digest of them in below, so that any new build is
// a new worker, and a new version replaces the old cache.
'use strict';

const version = '@VERSION@';
const build = '@DIGEST@';  // changes with any file of the site
const files = [@FILES@];
const cacheName = `fortune-suite-${version}`;
const scope = new URL(self.registration.scope);

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    // Past the browser's HTTP cache, so that the files are the build's own.
    await cache.addAll(files.map((file) => new Request(new URL(file, scope), { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name.startsWith('fortune-suite-') && name !== cacheName) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The site's files from the cache, anything else from the network. The
// folder itself is its index page.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const key = url.pathname === scope.pathname ? new URL('index.html', scope).href : request;
  event.respondWith((async () => {
    const kept = await caches.match(key, { cacheName, ignoreSearch: true });
    return kept || fetch(request);
  })());
});
