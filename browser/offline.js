// The page, once opened, loads again without a network: its service worker keeps its files.
"use strict";

if ("serviceWorker" in navigator) {
  window.addEventListener("load", () => {
    navigator.serviceWorker.register("service_worker.js").catch((error) => console.warn("no offline copy:", error));
  });
}
