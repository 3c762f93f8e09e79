// What the page costs: the bytes of the game's own files gzipped (xterm.js apart), the
// bytes a cold load moves (the server sends the build's gzip copies), the time from
// opening the page to the welcome in headless Chromium, and the tab's CPU share (its main
// thread's busy time over the wall time) during a count of 8 glasses. Prints rows of
// bench/run.sh's table.
//   node bench/page.js build/web/page
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");
const lib = require("../tests/browser/lib.js");

const folder = path.resolve(process.argv[2] || "build/web/page");
const row = (figure, measured, limit) => console.log(`${figure.padEnd(44)} ${measured.padStart(12)} ${limit.padStart(10)}`);
const gzipped = (name) => zlib.gzipSync(fs.readFileSync(path.join(folder, name)), { level: 9 }).length;

(async () => {
  const server = await lib.serve(folder);
  const browser = await lib.launch();
  try {
    const tab = await (await browser.createBrowserContext()).newPage();
    const session = await tab.createCDPSession();
    await session.send("Performance.enable");
    // What a cold load moves over the network: the bytes as sent, gzipped where the server has a copy.
    await session.send("Network.enable");
    let moved = 0;
    session.on("Network.loadingFinished", (event) => { moved += event.encodedDataLength; });
    const busySeconds = async () =>
      (await session.send("Performance.getMetrics")).metrics.find((metric) => metric.name === "TaskDuration").value;

    const opened = performance.now();
    await tab.goto(server.address + "?seed=8");
    await lib.screenHas(tab, "How many days would you like to run the stand for?");
    const welcome = performance.now() - opened;
    const movedToWelcome = moved;

    // Stock for 8 glasses exactly, sold at a cent each: the count runs 0 to 8.
    for (const answer of ["1\r", "20\r", "1\r", "4\r", "2\r"]) await lib.answer(tab, answer);
    const busyBefore = await busySeconds();
    const countStart = performance.now();
    await lib.type(tab, "1\r");
    // Looked for only when the page changes, so that the looking costs the tab nothing.
    await tab.waitForFunction(() => document.querySelector("#terminal").textContent.includes("Your total income"),
                              { polling: "mutation", timeout: 60000 });
    const share = (await busySeconds() - busyBefore) / ((performance.now() - countStart) / 1000);
    const sold = (await lib.screenText(tab)).join("\n").match(/Sales for the day are:\s+(\d+)/)[1];

    const own = gzipped("fizzwhistleton.wasm") + gzipped("fizzwhistleton.js");
    row("page: the game's .wasm and .js, gzipped", `${(own / 1024).toFixed(1)} KB`, "< 250 KB");
    row("page: xterm.js and its CSS, gzipped", `${((gzipped("xterm.js") + gzipped("xterm.css")) / 1024).toFixed(1)} KB`, "-");
    row("page: a cold load moves, to the welcome", `${(movedToWelcome / 1024).toFixed(1)} KB`, "-");
    row("page: opening to the welcome", `${welcome.toFixed(0)} ms`, "< 500 ms");
    row(`page: tab's CPU share, count of ${sold} glasses`, `${(100 * share).toFixed(2)}%`, "< 1%");
  } finally {
    await browser.close();
    server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
