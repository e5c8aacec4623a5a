// The service worker: keeps the site's files so that the game opens and plays offline after one
// visit, and never serves an old version while the network answers.
//
// Every request of the site goes to the network first (revalidated, past the browser's own HTTP
// cache); the cache answers only when the network does not. The build writes the hash of the
// site's files into kSiteVersion, so each new version of the site is a new worker: it fetches every
// file afresh into a cache of its own name and, once active, deletes the caches of older versions.
// All addresses are relative to the worker's own, so the site may lie in any folder of a host.
'use strict';

const kSiteVersion = '@FULCRIX_SITE_VERSION@';
const kCachePrefix = 'fulcrix-';
const kCache = kCachePrefix + kSiteVersion;
const kSiteFiles = [@FULCRIX_SITE_FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    await cache.addAll(['./', ...kSiteFiles].map((file) => new Request(file, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(kCachePrefix) && name !== kCache) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(self.registration.scope)) return;
  event.respondWith((async () => {
    try {
      const response = await fetch(request, { cache: 'no-cache' });
      if (response.ok) {
        const cache = await caches.open(kCache);
        await cache.put(request, response.clone());
      }
      return response;
    } catch (offline) {
      const kept = await caches.match(request, { cacheName: kCache, ignoreSearch: true });
      if (kept) return kept;
      throw offline;
    }
  })());
});
