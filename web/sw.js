// @ts-check
// The students' page offline, once opened over http(s) (the ENT, a school
// server): every file of the folder, listed by scripts/web-offline.mjs in
// sw-fichiers.js, is kept in a cache named after the folder's contents; a
// new build's folder gets a cache of its own and the old one goes. From
// file:// no worker runs and the page works as it always did.
'use strict';

/** @type {any} */
const worker = self;
worker.importScripts('sw-fichiers.js');
/** @type {{ cache: string, fichiers: string[] }} */
const OFFLINE = worker.ARDEMIX_HORS_LIGNE;

// Each file on its own: one the server lacks (a document a school took
// out) leaves the others kept.
worker.addEventListener('install', (/** @type {any} */ event) => {
  event.waitUntil(
    caches.open(OFFLINE.cache)
      .then(cache => Promise.all(OFFLINE.fichiers.map(file => cache.add(file).catch(() => undefined))))
      .then(() => worker.skipWaiting()),
  );
});

worker.addEventListener('activate', (/** @type {any} */ event) => {
  event.waitUntil(
    caches.keys()
      .then(names => Promise.all(names.filter(name => name.startsWith('ardemix-') && name !== OFFLINE.cache).map(name => caches.delete(name))))
      .then(() => worker.clients.claim()),
  );
});

worker.addEventListener('fetch', (/** @type {any} */ event) => {
  /** @type {Request} */
  const request = event.request;
  const address = new URL(request.url);
  if (request.method !== 'GET' || address.origin !== location.origin) return;
  // The teacher's settings may change after the build: the server's when it
  // answers, the kept copy offline.
  if (address.pathname.endsWith('/reglages.js')) {
    event.respondWith(
      fetch(request)
        .then(response => {
          if (response.ok) {
            const copy = response.clone();
            caches.open(OFFLINE.cache).then(cache => cache.put(request, copy));
          }
          return response;
        })
        .catch(() => caches.match(request, { ignoreSearch: true }).then(kept => kept ?? Response.error())),
    );
    return;
  }
  // Everything else is the build's: the kept copy, else the server; the
  // folder's own address is its index.html.
  event.respondWith(
    caches.match(request, { ignoreSearch: true })
      .then(kept => kept ?? (request.mode === 'navigate' && address.pathname.endsWith('/') ? caches.match('index.html') : undefined))
      .then(kept => kept ?? fetch(request)),
  );
});
