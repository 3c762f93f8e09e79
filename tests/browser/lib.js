// What the browser tests share: the built page served from 127.0.0.1 by a static server
// of their own, headless Chromium, and waits for states of the page (never for times).
"use strict";

const http = require("node:http");
const fs = require("node:fs");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const puppeteer = require("puppeteer-core");

const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
                ".svg": "image/svg+xml", ".png": "image/png", ".webmanifest": "application/manifest+json" };

// Serves the files of `folder` on a free port, each file's gzip copy as it is where the
// browser takes one; resolves with the page's address, and `replace`, which serves other
// text for a file from then on (a new build's, say).
function serve(folder) {
  const replaced = new Map();
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    if (replaced.has(name)) {
      response.writeHead(200, { "Content-Type": types[path.extname(name)] || "application/octet-stream" });
      response.end(replaced.get(name));
      return;
    }
    const file = path.join(folder, name === "/" ? "index.html" : path.normalize(name));
    if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    const headers = { "Content-Type": types[path.extname(file)] || "application/octet-stream", "Vary": "Accept-Encoding" };
    const gzipped = /\bgzip\b/.test(request.headers["accept-encoding"] || "") && fs.existsSync(file + ".gz");
    if (gzipped) headers["Content-Encoding"] = "gzip";
    response.writeHead(200, headers);
    fs.createReadStream(gzipped ? file + ".gz" : file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () =>
    resolve({ address: `http://127.0.0.1:${server.address().port}/`, close: () => server.close(),
              replace: (name, text) => replaced.set(name, text) })));
}

// Each new browser context opens a window whose address bar makes its two popups as web
// pages of their own: well over a second of both cores each time, beside the page tested,
// for an address bar nobody types in here.
function launch() {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
           "--disable-features=WebUIOmniboxPopup,WebUIOmniboxAimPopup"],
  });
}

// Closes a browser context once the service worker any of its pages registered is active:
// a context closed while its worker starts can leave the browser unable to make the next.
async function closeContext(context) {
  for (const page of await context.pages()) await page.evaluate(() => window.fizzOffline).catch(() => {});
  await context.close();
}

// Polls `test` in the page until it holds; fails after `seconds` with what `describe` says.
async function waitInPage(page, test, argument, what, seconds = 60) {
  try {
    await page.waitForFunction(test, { polling: 20, timeout: seconds * 1000 }, argument);
  } catch (error) {
    throw new Error(`waited in vain for ${what}:\n${(await screenText(page)).join("\n")}`);
  }
}

// The page waits for a key, with everything it wrote drawn.
const idle = (page) => waitInPage(page, () => window.fizzPage && window.fizzPage.idle, null, "the game to wait for a key");

// The page has shown all it had to show (a table, a ledger, a game to its end).
const finished = (page) => waitInPage(page, () => window.fizzPage && window.fizzPage.finished, null, "the page to finish");

function screenText(page) {
  return page.evaluate(() => {
    if (!window.term) return [document.getElementById("log").textContent];
    const buffer = window.term.buffer.active;
    const rows = [];
    for (let row = 0; row < window.term.rows; ++row) rows.push(buffer.getLine(row).translateToString(true));
    return rows;
  });
}

// Every cell: its character, and its colours as console colours (0-15, -1 the default).
function screenCells(page) {
  return page.evaluate(() => {
    const consoleColor = (index) => (index & 10) | ((index & 1) << 2) | ((index & 4) >> 2);
    const buffer = window.term.buffer.active;
    const cells = [];
    for (let row = 0; row < window.term.rows; ++row) {
      const line = buffer.getLine(row);
      for (let column = 0; column < window.term.cols; ++column) {
        const cell = line.getCell(column);
        cells.push([cell.getChars() || " ", cell.isFgDefault() ? -1 : consoleColor(cell.getFgColor()),
                    cell.isBgDefault() ? -1 : consoleColor(cell.getBgColor())]);
      }
    }
    return cells;
  });
}

const screenHas = (page, text) =>
  waitInPage(page, (wanted) => window.term &&
    [...Array(window.term.rows).keys()].some((row) =>
      window.term.buffer.active.getLine(row).translateToString(true).includes(wanted)), text, `"${text}" on the screen`);

// Keys as the player types them, one by one, on the keyboard into the terminal.
async function type(page, keys) {
  await page.focus(".xterm-helper-textarea");
  await page.keyboard.type(keys);
}

// Types these keys, then waits until the game has taken them and waits for the next, or
// has ended.
async function answer(page, keys) {
  const waitsBefore = await page.evaluate(() => window.fizzPage.keyWaits);
  await type(page, keys);
  await waitInPage(page, (before) => window.fizzPage.finished || (window.fizzPage.idle && window.fizzPage.keyWaits > before),
                   waitsBefore, `the game to take ${JSON.stringify(keys)}`);
}

// The page's cells at each wait for a key: the first, then after each entry of `keys` is
// typed and taken.
async function playKeys(page, keys) {
  const screens = [];
  await idle(page);
  screens.push(await screenCells(page));
  for (const entry of keys) {
    await answer(page, entry);
    screens.push(await screenCells(page));
  }
  return screens;
}

// The cells the Linux build's screen model shows at the same waits, for a seed and keys:
// `program` is the ci build's model_screens.
function modelScreens(program, seed, keys) {
  const output = execFileSync(program, [String(seed), ...keys], { encoding: "utf8" });
  return output.trim().split("\n").map((line) => JSON.parse(line));
}

module.exports = { serve, launch, closeContext, waitInPage, idle, finished, screenText, screenCells, screenHas, type, answer, playKeys,
                   modelScreens };
