// The page, once opened, loads again without a network: its service worker keeps its
// files. It is registered once the game's first screen is shown, as its copying of every
// file would otherwise compete with the game's start. `fizzOffline` is null until then,
// and then resolves once the worker is active, or has failed.
"use strict";

window.fizzOffline = null;
if ("serviceWorker" in navigator) {
  window.fizzPage.settled.then(() => {
    window.fizzOffline = navigator.serviceWorker.register("service_worker.js")
      .then(() => navigator.serviceWorker.ready)
      .then(() => {}, (error) => console.warn("no offline copy:", error));
  });
}
