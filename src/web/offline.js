// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The page works offline: its service worker (sw.js) keeps every file of one build of the site
// and answers from them. A new build, found when the page starts the worker (once the page has
// every file that it loads), is made ready beside the one in use, and told to take over: the
// next load is wholly the new build, and this page, which asks for nothing more, wholly the old.

export async function workOffline(workers = navigator.serviceWorker) {
  if (!workers) {
    return;
  }
  let registration;
  try {
    registration = await workers.register(new URL("sw.js", import.meta.url), {
      scope: new URL("./", import.meta.url).href,
    });
  } catch {
    return; // a browser that keeps no service worker here (a private window): online only
  }
  const takeOver = (worker) => worker.postMessage("take over");
  let watched = null;
  const takeOverOnceInstalled = (worker) => {
    if (worker && worker !== watched) {
      watched = worker;
      worker.addEventListener("statechange", () => {
        if (worker.state === "installed") {
          takeOver(worker);
        }
      });
    }
  };
  if (registration.waiting) {
    takeOver(registration.waiting);
  }
  // A new build that the browser found before this page registered (as it checks after loading
  // a page) may be installing already, and then no "updatefound" comes for it.
  takeOverOnceInstalled(registration.installing);
  registration.addEventListener("updatefound", () =>
    takeOverOnceInstalled(registration.installing),
  );
}
