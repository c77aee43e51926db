// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The page's service worker: it keeps every file of one build of the site in a cache named by
// the build's content, answers from that cache first, and, when a new build takes over, deletes
// the older builds' caches. The build fills in the site's files and a hash of them. A classic
// script rather than a module, which not every browser starts as a worker yet.

const FILES = ["@files@"];
const PREFIX = `planet-scanner ${self.registration.scope} `;
const CACHE = `${PREFIX}@build@`;

self.addEventListener("install", (event) => {
  // Where the browser can, it answers the site's requests from the cache by itself, without
  // starting this worker (Chromium's static routes); a file not in the cache comes from the
  // network, as below.
  event.addRoutes?.({
    condition: {
      urlPattern: new URLPattern({ pathname: `${new URL(self.registration.scope).pathname}*` }),
    },
    source: { cacheName: CACHE },
  });
  // Every file from the host itself, not from the browser's HTTP cache, so that one build is kept.
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: "reload" })))),
  );
});

// A new build waits until the page that found it has loaded all of its own files.
self.addEventListener("message", (event) => {
  if (event.data === "take over") {
    self.skipWaiting();
  }
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(
          names
            .filter((name) => name.startsWith(PREFIX) && name !== CACHE)
            .map((name) => caches.delete(name)),
        ),
      ),
  );
});

// The site's own files from the cache (the page also as index.html, and whatever the query);
// anything else from the network.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") {
    return;
  }
  const url = new URL(event.request.url);
  url.search = "";
  url.pathname = url.pathname.replace(/\/index\.html$/, "/");
  event.respondWith(
    caches.open(CACHE).then(async (cache) => (await cache.match(url.href)) ?? fetch(event.request)),
  );
});
