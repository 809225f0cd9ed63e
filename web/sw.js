// The service worker: it keeps the whole site after the first visit, so that
// every program, and the hand-over to the index page, works without the
// network. Each build of the site is a worker of its own with a cache of its
// own, named by the digest of the build's files (the build writes the
// version, the files and the digest in below): a rebuild of the same version
// is a new worker too, and no page ever gets one build's files beside
// another's. A new worker fills its cache completely (a file that fails to
// come fails the install, and the worker before stays) and then waits while
// pages of the old build are open: those pages say that a new version is
// ready (update.mjs), and take it over when the player reloads. Once it
// runs, it deletes the caches of the builds before it.
'use strict';

const version = '@VERSION@';
const build = '@DIGEST@';  // changes with any file of the site
const files = [@FILES@];
const cachePrefix = 'fortune-suite-';
const cacheName = `${cachePrefix}${version}-${build}`;
const scope = new URL(self.registration.scope);

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    // A cache left by an install of this build that failed halfway is
    // filled anew.
    await caches.delete(cacheName);
    const cache = await caches.open(cacheName);
    // Past the browser's HTTP cache, so that the files are the build's own.
    await cache.addAll(files.map((file) => new Request(new URL(file, scope), { cache: 'reload' })));
    // The first worker has no pages of an old build to wait for.
    if (!self.registration.active) await self.skipWaiting();
  })().catch(async (error) => {
    await caches.delete(cacheName);
    throw error;
  }));
});

// A page of the old build whose player chose to reload.
self.addEventListener('message', (event) => {
  if (event.data && event.data.type === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name.startsWith(cachePrefix) && name !== cacheName) await caches.delete(name);
    await self.clients.claim();
  })());
});

// The site's files from this build's cache, anything else from the network.
// The folder itself is its index page.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const key = url.pathname === scope.pathname ? new URL('index.html', scope).href : request;
  event.respondWith((async () => {
    const kept = await (await caches.open(cacheName)).match(key, { ignoreSearch: true });
    return kept || fetch(request);
  })());
});
