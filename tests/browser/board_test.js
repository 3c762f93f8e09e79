// The page served by a board: a game played to its verdict is put on the board from the
// page, under a name with markup in it, shown there at its rank, the name as text, and
// watched again and its ledger shown in the page from the board's links.
//   node --test tests/browser/board_test.js   (PAGE: the built page, BOARD: the board)
"use strict";

const test = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { spawn } = require("node:child_process");
const lib = require("./lib.js");

const root = path.resolve(__dirname, "../..");
const pageFolder = path.resolve(process.env.PAGE || path.join(root, "build/web/page"));
const boardProgram = path.resolve(process.env.BOARD || path.join(root, "build/ci/board/fizzwhistleton-board"));

// Two days, each pause and the verdict's answered: the game ends there.
const keys = ["2\r", "40\r", "1\r", "1\r", "1\r", "25\r", "\r", "0\r", "0\r", "0\r", "400\r", "\r", "\r"];
const name = "<b>Ann</b> & co";

// The board on a port of the system's choosing, which it says once it answers there.
function startBoard(folder) {
  const board = spawn(boardProgram, ["--db", path.join(folder, "board.db"), "--page", pageFolder,
                                     "--listen", "127.0.0.1:0", "--post-limit", "0"],
                      { stdio: ["ignore", "ignore", "pipe"] });
  let log = "";
  return new Promise((resolve, reject) => {
    board.stderr.on("data", (chunk) => {
      log += chunk;
      const answering = /answering on 127\.0\.0\.1:(\d+)/.exec(log);
      if (answering) resolve({ address: `http://127.0.0.1:${answering[1]}/`, stop: () => board.kill("SIGTERM") });
    });
    board.on("exit", (code) => reject(new Error(`the board ended (${code}) before it answered:\n${log}`)));
  });
}

test("a game played in the page the board serves is put on the board from the page", async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "fizz-board-page-"));
  const board = await startBoard(folder);
  const browser = await lib.launch();
  try {
    const context = await browser.createBrowserContext();
    const tab = await context.newPage();
    await tab.goto(`${board.address}?seed=42`);
    await lib.idle(tab);
    for (const entry of keys) await lib.answer(tab, entry);
    await lib.finished(tab);
    await tab.waitForSelector("#board-post", { visible: true });
    await tab.type("#board-name", name);
    await tab.click("#board-post button");
    await lib.waitInPage(tab, () => /rank/.test(document.querySelector("#board-post span").textContent), null,
                         "the board's answer");
    assert.match(await tab.$eval("#board-post span", (span) => span.textContent), /^On the board at rank 1\. See it there$/);
    assert.strictEqual(await tab.evaluate(() => localStorage.getItem("fizzwhistleton-board-name")), name,
                       "the name is remembered for the next game");
    await Promise.all([tab.waitForNavigation(), tab.click("#board-post a")]);
    assert.match(tab.url(), /\/board\?seed=42#game-\d+$/);
    const row = await tab.$eval("tbody tr", (tr) => [...tr.cells].map((cell) => cell.textContent));
    assert.deepStrictEqual(row.slice(0, 2), ["1", name], "the name is shown as its text");
    assert.strictEqual(await tab.$$eval("tbody b", (bold) => bold.length), 0, "no markup from the name");
    const boardAddress = tab.url();
    // Watched again in the page, from the board's link, to its verdict; then its ledger.
    await Promise.all([tab.waitForNavigation(), tab.click("tbody a[href*='replay=']")]);
    await lib.screenHas(tab, "Your goal was $40 and you made $");
    await tab.goto(boardAddress);
    await Promise.all([tab.waitForNavigation(), tab.click("tbody a[href*='ledger=']")]);
    await lib.screenHas(tab, "Seed 42; 2 days; goal $40.00;");
    await lib.closeContext(context);
  } finally {
    await browser.close();
    board.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
