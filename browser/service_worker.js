// The page offline: its files are kept in a cache named for the build they came from, so
// that a page opened once loads and plays without a network. A new build's worker keeps
// its files, takes over and drops the old cache: the next load is the new build's.
"use strict";

const cacheName = "fizzwhistleton-@FIZZ_PAGE_VERSION@";
const files = ["./", @FIZZ_PAGE_FILES@];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith("fizzwhistleton-") && name !== cacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  // The page's address is its command line: every address is the one page.
  event.respondWith(caches.match(request, { ignoreSearch: true, cacheName })
    .then((kept) => kept || fetch(request)));
});
