// The service worker: the game's files, kept in one cache per version, so that the game starts
// and plays offline after the first visit and a second visit downloads none of them. The build
// (web/offline.mjs) writes the version and the list of files in place of the two markers.
//
// The page itself is asked of the network first (so a new version is found; the server answers
// 304 when nothing changed) and taken from the cache when there is no network. Every other file
// of the list comes from the cache. A new version is cached whole before it takes over; the
// caches of older versions are removed only then.
'use strict';

const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'handhold-' + VERSION;

const scoped = (name) => new URL(name, self.registration.scope).href;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(FILES.map((f) => new Request(scoped(f), { cache: 'no-cache' }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('handhold-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(
      fetch(request).catch(() =>
        caches.open(CACHE).then((cache) => cache.match(scoped('index.html'))).then((r) => r || Response.error()),
      ),
    );
    return;
  }
  event.respondWith(
    caches
      .open(CACHE)
      .then((cache) => cache.match(request, { ignoreSearch: true }))
      .then((cached) => cached || fetch(request)),
  );
});
