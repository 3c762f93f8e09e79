// What the page costs: the bytes of the game's own files gzipped (xterm.js apart), the
// bytes a cold load moves (the server sends the build's gzip copies), the time from
// opening the page to the welcome in headless Chromium (the first open, which also starts
// the browser's own machinery, and the median of seven more, each with an empty cache
// and opened once the new window's own start-up is over),
// and the tab's CPU share (its main thread's busy time over the wall time) during the
// sales count. Prints rows of bench/run.sh's table.
//   node bench/page.js build/web/page
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");
const lib = require("../tests/browser/lib.js");

const folder = path.resolve(process.argv[2] || "build/web/page");
const row = (figure, measured, limit) => console.log(`${figure.padEnd(44)} ${measured.padStart(12)} ${limit.padStart(10)}`);
const gzipped = (name) => zlib.gzipSync(fs.readFileSync(path.join(folder, name)), { level: 9 }).length;

// Waits until the machine's cores have been all but idle for a fifth of a second: a new
// browser context opens a window whose own parts (its address bar's popup among them)
// start up for a second or more, on the same two cores the page would load on.
async function machineQuiet() {
  const cores = () => {
    const times = fs.readFileSync("/proc/stat", "utf8").split("\n")[0].split(/\s+/).slice(1).map(Number);
    return { busy: times[0] + times[1] + times[2] + times[5] + times[6], all: times.reduce((sum, time) => sum + time, 0) };
  };
  for (let tries = 0; tries < 50; ++tries) {
    const before = cores();
    await new Promise((resolve) => setTimeout(resolve, 200));
    const after = cores();
    if ((after.busy - before.busy) < 0.1 * (after.all - before.all)) return;
  }
}

(async () => {
  const server = await lib.serve(folder);
  const browser = await lib.launch();
  try {
    const tab = await (await browser.createBrowserContext()).newPage();
    const session = await tab.createCDPSession();
    // What a cold load moves over the network: the bytes as sent, gzipped where the server has a copy.
    await session.send("Network.enable");
    let moved = 0;
    session.on("Network.loadingFinished", (event) => { moved += event.encodedDataLength; });

    const welcomeAfter = async (page) => {
      await machineQuiet();
      const opened = performance.now();
      await page.goto(server.address + "?seed=8");
      await lib.screenHas(page, "How many days would you like to run the stand for?");
      return performance.now() - opened;
    };
    const firstWelcome = await welcomeAfter(tab);
    const movedToWelcome = moved;
    // The page opened again in the running browser, each time with an empty cache and
    // storage (a context of its own): the median of seven, as one open varies by half.
    const opens = [];
    await browser.newPage();  // the browser's own context stays open while others close
    for (let i = 0; i < 7; ++i) {
      const context = await browser.createBrowserContext();
      opens.push(await welcomeAfter(await context.newPage()));
      await lib.closeContext(context);
    }
    const welcome = opens.sort((a, b) => a - b)[3];

    // The count in a tab of its own, opened in the running browser as the others were.
    const counting = await (await browser.createBrowserContext()).newPage();
    const countSession = await counting.createCDPSession();
    await countSession.send("Performance.enable");
    const busySeconds = async () =>
      (await countSession.send("Performance.getMetrics")).metrics.find((metric) => metric.name === "TaskDuration").value;
    await welcomeAfter(counting);
    // Stock for 24 glasses, sold at a cent each: the count runs for a dozen seconds or more,
    // so that its steps, not its first and last frames, make the share.
    for (const answer of ["1\r", "20\r", "1\r", "12\r", "6\r"]) await lib.answer(counting, answer);
    await lib.type(counting, "1\r");
    // The count alone, from its first step to the income: not the key typed before it, nor
    // the drawing of the stand's screen. Looked for only when the page changes, so that
    // the looking costs the tab next to nothing.
    const shows = (text) => counting.waitForFunction((wanted) => document.querySelector("#terminal").textContent.includes(wanted),
                                                { polling: "mutation", timeout: 60000 }, text);
    await shows("Sales for the day are:");
    const busyBefore = await busySeconds();
    const countStart = performance.now();
    await shows("Your total income");
    const share = (await busySeconds() - busyBefore) / ((performance.now() - countStart) / 1000);
    const sold = (await lib.screenText(counting)).join("\n").match(/Sales for the day are:\s+(\d+)/)[1];

    const own = gzipped("fizzwhistleton.wasm") + gzipped("fizzwhistleton.js");
    row("page: the game's .wasm and .js, gzipped", `${(own / 1024).toFixed(1)} KB`, "< 250 KB");
    row("page: xterm.js and its CSS, gzipped", `${((gzipped("xterm.js") + gzipped("xterm.css")) / 1024).toFixed(1)} KB`, "-");
    row("page: a cold load moves, to the welcome", `${(movedToWelcome / 1024).toFixed(1)} KB`, "-");
    row("page: opening to the welcome, first open", `${firstWelcome.toFixed(0)} ms`, "-");
    row("page: opening to the welcome, median of 7", `${welcome.toFixed(0)} ms`, "< 500 ms");
    row(`page: tab's CPU share, count of ${sold} glasses`, `${(100 * share).toFixed(2)}%`, "< 1%");
  } finally {
    await browser.close();
    server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
