// The page in headless Chromium, served from 127.0.0.1: games typed and pasted into it,
// compared cell by cell with what the game's own screen model, built for this machine,
// draws for the same seed and keys (a seed deals one game everywhere); reloads, a second
// tab, the scores, plain lines, and a browser that refuses to keep anything.
//   node --test tests/browser/page_test.js   (PAGE: the built page, MODEL: model_screens)
"use strict";

const test = require("node:test");
const assert = require("node:assert");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const lib = require("./lib.js");

const root = path.resolve(__dirname, "../..");
const pageFolder = path.resolve(process.env.PAGE || path.join(root, "build/web/page"));
const modelProgram = path.resolve(process.env.MODEL || path.join(root, "build/ci/tests/model_screens"));

// Two days: day 1 buys enough for four glasses and sells them at 50 cents; day 2 buys
// nothing. Each entry is what one wait for a key gets: answers, then a key at each pause,
// the last after the verdict.
const seed = 42;
const twoDays = ["2\r", "20\r", "1\r", "2\r", "1\r", "50\r", "\r", "0\r", "0\r", "0\r", "25\r", "\r", "\r"];
// Where the pause of day 1 comes, and the four answers of that day before it.
const firstPause = 6;
const firstDay = twoDays.slice(2, firstPause);

let server;
let browser;

// A tab in a browser profile of its own, so that no test sees another's storage.
async function freshTab(address, prepare) {
  const context = await browser.createBrowserContext();
  const tab = await context.newPage();
  tab.on("pageerror", (error) => console.error("page error:", error.message));
  if (prepare) await prepare(tab);
  await tab.goto(server.address + address);
  return { context, tab };
}

// The first cell that differs, as words, or null.
function difference(got, wanted) {
  for (let i = 0; i < wanted.length; ++i) {
    if (JSON.stringify(got[i]) !== JSON.stringify(wanted[i])) {
      return `row ${Math.floor(i / 80)}, column ${i % 80}: page ${JSON.stringify(got[i])}, model ${JSON.stringify(wanted[i])}`;
    }
  }
  return got.length === wanted.length ? null : `${got.length} cells in the page, ${wanted.length} in the model`;
}

const textOf = (cells) => {
  const rows = [];
  for (let row = 0; row < cells.length / 80; ++row) {
    rows.push(cells.slice(row * 80, row * 80 + 80).map((cell) => cell[0]).join("").trimEnd());
  }
  return rows.join("\n");
};

let typedScreens = null;
const cases = [];

cases.push(["a seeded game typed to its verdict shows, at every wait, the screen model's cells", async () => {
  const { context, tab } = await freshTab(`?seed=${seed}`);
  typedScreens = await lib.playKeys(tab, twoDays);
  assert.ok(await tab.evaluate(() => window.fizzPage.finished), "the game ended after its last key");
  // The tab's title has followed the days.
  assert.match(await tab.title(), /^Day 2 of 2, \$\d+(\.\d+)? · Fizzwhistleton$/);
  const model = lib.modelScreens(modelProgram, seed, twoDays);
  assert.strictEqual(typedScreens.length, model.length, "as many waits in the page as in the model");
  typedScreens.forEach((screen, i) => {
    assert.strictEqual(difference(screen, model[i]), null, `screen ${i}:\n${textOf(screen)}`);
  });
  assert.match(textOf(typedScreens.at(-1)), /Your goal was \$20 and you made \$\d+\.\d\d/);
  // Once it is over, the page links to the game's ledger and the scores, and a key starts the next game.
  assert.deepStrictEqual(await tab.$$eval("#end-links a:not([download])", (links) => links.map((link) => link.getAttribute("href"))),
                         ["?ledger", "?scores"]);
  await Promise.all([tab.waitForNavigation(), lib.type(tab, "x")]);
  assert.strictEqual(new URL(tab.url()).search, "");
  await lib.screenHas(tab, "How many days would you like to run the stand for?");
  // The scores page shows the game just finished, with its seed.
  await tab.goto(server.address + "?scores");
  await lib.screenHas(tab, "1 game played");
  const table = (await lib.screenText(tab)).join("\n");
  assert.match(table, new RegExp(`\\b${seed}\\s*$`, "m"));
  assert.match(table, /Watch the last game again, or see its ledger, with the links below\./);
  assert.doesNotMatch(table, /fizzwhistleton --replay/);
  // And the page watches it again, up to its verdict.
  await tab.goto(server.address + "?replay");
  await lib.screenHas(tab, "Welcome to the Fizzwhistleton");
  await lib.type(tab, "++++");  // as fast as it goes
  await lib.waitInPage(tab, () => window.fizzPage.finished, null, "the game watched to its end", 120);
  assert.strictEqual(textOf(await lib.screenCells(tab)).split("\n").find((row) => row.includes("Your goal was")),
                     textOf(typedScreens.at(-1)).split("\n").find((row) => row.includes("Your goal was")));
  // Its ledger (not the new game begun above, left before its first answer): the seed, the
  // days and the goal, then a line for each of its two days, each row whole.
  await tab.goto(server.address + "?ledger");
  await lib.screenHas(tab, `Seed ${seed}; 2 days; goal $20.00;`);
  const ledger = (await lib.screenText(tab)).join("\n");
  assert.match(ledger, /^ +1 +\d+\.\d\d /m);
  assert.match(ledger, /^ +2 +\d+\.\d\d /m);
  assert.deepStrictEqual(await tab.evaluate(() => {
    const buffer = window.term.buffer.active;
    return [...Array(buffer.length).keys()].filter((row) => buffer.getLine(row).isWrapped);
  }), [], "no row of the ledger wrapped");
  await lib.closeContext(context);
}]);

cases.push(["a day's answers pasted at once leave the screen they leave typed one by one", async () => {
  assert.ok(typedScreens, "needs the typed game");
  const { context, tab } = await freshTab(`?seed=${seed}`);
  await lib.playKeys(tab, twoDays.slice(0, 2));
  const waitsBefore = await tab.evaluate(() => window.fizzPage.keyWaits);
  await tab.evaluate((text) => window.term.paste(text), firstDay.join(""));
  // The game takes the whole paste at once, and waits next at the day's pause.
  await lib.waitInPage(tab, (before) => window.fizzPage.idle && window.fizzPage.keyWaits > before,
                       waitsBefore, "the pasted answers to be taken");
  assert.strictEqual(difference(await lib.screenCells(tab), typedScreens[firstPause]), null);
  await lib.closeContext(context);
}]);

cases.push(["a game reloaded at a question, or in the count, continues on the same screen", async () => {
  assert.ok(typedScreens, "needs the typed game");
  const cases = [
    { name: "at the question of lemons", typed: 3, continuesAt: 3 },
    // The price taken, the count runs: continued, the game stands at the day's pause.
    { name: "in the count", typed: firstPause, continuesAt: firstPause, inCount: true },
  ];
  for (const reload of cases) {
    const { context, tab } = await freshTab(`?seed=${seed}`);
    await lib.playKeys(tab, twoDays.slice(0, reload.typed - (reload.inCount ? 1 : 0)));
    if (reload.inCount) {
      await lib.type(tab, twoDays[reload.typed - 1]);
      await lib.screenHas(tab, "Sales for the day are:");
    }
    await tab.reload();
    await lib.idle(tab);
    assert.match((await lib.screenText(tab)).join("\n"),
      /An unfinished game is waiting: day 1 of 2, \$\d+\.\d\d in cash\. Continue it\? \(y\/n\)/, reload.name);
    await lib.answer(tab, "y");
    assert.strictEqual(difference(await lib.screenCells(tab), typedScreens[reload.continuesAt]), null, reload.name);
    await lib.closeContext(context);
  }
}]);

cases.push(["a second tab is not offered the game the first is playing, and plays its own", async () => {
  const { context, tab } = await freshTab(`?seed=${seed}`);
  await lib.playKeys(tab, twoDays.slice(0, 3));
  const second = await context.newPage();
  await second.goto(server.address + `?seed=${seed}`);
  await lib.idle(second);
  const text = (await lib.screenText(second)).join("\n");
  assert.doesNotMatch(text, /unfinished game/);
  assert.match(text, /How many days would you like to run the stand for\?/);
  // Once the first tab is closed, its game is the one offered.
  await tab.close();
  await second.reload();
  await lib.screenHas(second, "An unfinished game is waiting: day 1 of 2");
  await lib.closeContext(context);
}]);

cases.push(["plain lines: a log of each line once, answered from a field that has the focus, no terminal", async () => {
  const asked = [];
  const { context, tab } = await freshTab(`?seed=${seed}&plain`, (tab) =>
    tab.on("request", (request) => asked.push(new URL(request.url()).pathname)));
  const logText = () => tab.$eval("#log", (log) => log.textContent);
  const waitForLog = (text, times = 1) => lib.waitInPage(tab, ([wanted, count]) =>
    document.getElementById("log").textContent.split(wanted).length > count, [text, times], `"${text}" in the log`);
  assert.deepStrictEqual(await tab.$eval("#log", (log) => [log.getAttribute("role"), log.getAttribute("aria-live")]),
                         ["log", "polite"]);
  await waitForLog("How many days");
  assert.strictEqual(await tab.evaluate(() => document.activeElement.id), "answer-field", "the field has the focus");
  // Typed without choosing the field, and pressed Enter: each answer follows its question once.
  const answers = ["2", "20", "99999", "1", "2", "1", "50"];
  for (const answer of answers) {
    await tab.keyboard.type(answer);
    await tab.keyboard.press("Enter");
  }
  await waitForLog("Press any key to continue");
  assert.match(await logText(), /How many days would you like to run the stand for\? 2\n/);
  for (const answer of answers) {
    assert.doesNotMatch(await logText(), new RegExp(`[?:] \\$? ?${answer}\\n${answer}\\n`), `${answer} shown twice`);
  }
  // A refused amount: the question again, on a line of its own.
  assert.match(await logText(), /Please enter a new amount\.\nHow many bags of sugar would you like\? 1\n/);
  // Any key goes on from a pause, and is not kept in the field.
  await tab.keyboard.press("x");
  await waitForLog("DAY 2 / 2");
  assert.strictEqual(await tab.$eval("#answer-field", (field) => field.value), "");
  for (const answer of ["0", "0", "0", "25"]) {
    await tab.keyboard.type(answer);
    await tab.keyboard.press("Enter");
  }
  await waitForLog("Press any key to continue", 2);
  await tab.keyboard.press("Enter");
  await waitForLog("Your goal was");
  await tab.keyboard.press("Enter");
  await lib.waitInPage(tab, () => window.fizzPage.finished, null, "the game's end");
  assert.ok(!asked.some((file) => file.startsWith("/xterm")), `no terminal loaded: ${asked.join(" ")}`);
  // Every link keeps plain lines.
  for (const href of await tab.$$eval("nav a, #end-links a:not([download])", (links) => links.map((link) => link.getAttribute("href")))) {
    assert.match(href, /\bplain\b/, href);
  }
  // Once it is over, a key starts the next game, in plain lines still.
  await Promise.all([tab.waitForNavigation(), tab.keyboard.press("n")]);
  assert.strictEqual(new URL(tab.url()).search, "?plain");
  await waitForLog("How many days");
  // The game watched again and its ledger, in plain lines too: no control sequences.
  for (const [address, wanted] of [["?replay&plain", "Your goal was"], [`?ledger&plain`, `Seed ${seed}; 2 days`]]) {
    await tab.goto(server.address + address);
    if (address.startsWith("?replay")) {
      await waitForLog("Welcome");
      await tab.keyboard.type("++++");
    }
    await lib.waitInPage(tab, () => window.fizzPage.finished, null, `the end of ${address}`, 120);
    const text = await logText();
    assert.ok(text.includes(wanted), `${address}:\n${text}`);
    assert.doesNotMatch(text, /[\x00-\x08\x0b-\x1f\x7f]/, `${address}: control bytes`);
  }
  // The log keeps the last few hundred lines.
  await tab.evaluate(() => { for (let i = 0; i < 1000; ++i) window.fizzPage.write(new TextEncoder().encode(`line ${i}\n`)); });
  const kept = (await logText()).split("\n");
  assert.ok(kept.length < 600 && kept.includes("line 999"), `${kept.length} lines kept`);
  await lib.closeContext(context);
}]);

cases.push(["where the browser keeps nothing, the game plays and says so once", async () => {
  const { context, tab } = await freshTab(`?seed=${seed}`, (tab) =>
    tab.evaluateOnNewDocument(() => { Object.defineProperty(window, "indexedDB", { value: undefined }); }));
  await lib.playKeys(tab, twoDays);
  assert.ok(await tab.evaluate(() => window.fizzPage.finished), "the game reached its end");
  const notices = await tab.$$eval("#notice:not([hidden])", (all) => all.map((notice) => notice.textContent));
  assert.deepStrictEqual(notices, ["This browser keeps nothing for this page: the game is played, but not kept."]);
  assert.doesNotMatch((await lib.screenText(tab)).join("\n"), /not kept|keeps nothing/);
  await lib.closeContext(context);
}]);


cases.push(["a game or a terminal that cannot be loaded is said to be missing, not waited for in silence", async () => {
  for (const [file, words] of [["fizzwhistleton.wasm", "The game could not be loaded; reload the page to play."],
                               ["xterm.js", "The page could not load its terminal; reload it to play."]]) {
    const { context, tab } = await freshTab(`?seed=${seed}`, async (tab) => {
      await tab.setRequestInterception(true);
      tab.on("request", (request) => (new URL(request.url()).pathname === `/${file}`
        ? request.respond({ status: 200, contentType: "application/wasm", body: "not what was asked for" })
        : request.continue()));
    });
    await lib.waitInPage(tab, () => !document.getElementById("notice").hidden, null, `the notice of a broken ${file}`);
    assert.strictEqual(await tab.$eval("#notice", (notice) => notice.textContent), words);
    await lib.closeContext(context);
  }
}]);

cases.push(["two games begun in the same second are both kept, and both offered", async () => {
  // Both tabs' clocks stand at the same second, so both games have one seed and one start.
  const { context, tab } = await freshTab("", (tab) =>
    tab.evaluateOnNewDocument(() => { Date.now = () => 1800000000500; }));
  await lib.playKeys(tab, ["2\r", "20\r"]);
  // A third tab that began the same game in the same second holds the next name, its file
  // not yet kept: the name is taken all the same.
  const holder = await context.newPage();
  await holder.goto(server.address + "icon.svg");
  await holder.evaluate(() => new Promise((held) => {
    navigator.locks.request("fizzwhistleton:/fizzwhistleton/games/20270115T080000Z-1800000000-2.game", () => {
      held();
      return new Promise(() => {});
    });
  }));
  const second = await context.newPage();
  await second.evaluateOnNewDocument(() => { Date.now = () => 1800000000500; });
  await second.goto(server.address);
  await lib.playKeys(second, ["3\r", "20\r"]);
  assert.doesNotMatch((await lib.screenText(second)).join("\n"), /not kept/);
  await tab.close();
  await second.close();
  await holder.close();
  // Each is offered in turn: the one declined is not offered again.
  const offered = [];
  const third = await context.newPage();
  for (const _ of [1, 2]) {
    await third.goto(server.address);
    await lib.idle(third);
    const text = (await lib.screenText(third)).join("\n");
    const found = /An unfinished game is waiting: (.*)\. Continue it/.exec(text);
    assert.ok(found, text);
    offered.push(found[1]);
    await lib.answer(third, "n");
  }
  assert.deepStrictEqual(offered.map((words) => /^day 1 of (\d)/.exec(words)?.[1]).sort(), ["2", "3"], offered.join("; "));
  await lib.closeContext(context);
}]);

cases.push(["storage that fails in the middle of a game takes away what it kept of it, and says why", async () => {
  const { context, tab } = await freshTab(`?seed=${seed}`);
  await lib.playKeys(tab, twoDays.slice(0, 3));
  await tab.evaluate(() => {
    IDBObjectStore.prototype.put = () => { throw new DOMException("The quota has been exceeded.", "QuotaExceededError"); };
  });
  await lib.answer(tab, twoDays[3]);
  assert.match((await lib.screenText(tab)).join("\n"), /This game is not kept \(The quota has been exceeded\.\); play goes on\./);
  await tab.reload();
  await lib.idle(tab);
  const text = (await lib.screenText(tab)).join("\n");
  assert.doesNotMatch(text, /unfinished game/);
  assert.match(text, /How many days would you like to run the stand for\?/);
  await lib.closeContext(context);
}]);

cases.push(["the page says what it shows: the daily market and its date, no game yet, its icon", async () => {
  const { context, tab } = await freshTab("?daily");
  const missing = [];
  tab.on("response", (response) => { if (response.status() >= 400) missing.push(response.url()); });
  await lib.idle(tab);
  const today = await tab.evaluate(() => new Date().toISOString().slice(0, 10));
  assert.match(await tab.$eval("header", (header) => header.textContent), new RegExp(`daily market of ${today}`));
  assert.match(await tab.title(), new RegExp(`Daily market of ${today}`));
  for (const [address, words] of [["?ledger", /No game has been played here yet/], ["?replay", /No game has been finished here yet/]]) {
    await tab.goto(server.address + address);
    await lib.waitInPage(tab, () => !document.getElementById("notice").hidden, null, "the notice");
    assert.match(await tab.$eval("#notice", (notice) => notice.textContent), words);
    assert.strictEqual(await tab.$eval("#notice a", (link) => link.getAttribute("href")), "./");
    assert.doesNotMatch((await lib.screenText(tab)).join("\n"), /fizzwhistleton:/);
  }
  assert.ok(await tab.$eval("link[rel=icon]", (link) => link.href));
  assert.deepStrictEqual(missing, [], "every file the page asks for is there");
  await lib.closeContext(context);
  // A window whose storage is held in memory (a private one, its quota small) is told so, once.
  const small = await freshTab(`?seed=${seed}`, (tab) => tab.evaluateOnNewDocument(() => {
    navigator.storage.estimate = async () => ({ quota: 100 * 1024 * 1024, usage: 0 });
  }));
  await lib.idle(small.tab);
  await lib.answer(small.tab, "2\r");
  assert.deepStrictEqual(await small.tab.$$eval("#notice:not([hidden])", (all) => all.map((notice) => notice.textContent)),
                         ["This window keeps the game only until it is closed."]);
  await lib.closeContext(small.context);
}]);

cases.push(["the terminal fills any window it fits, and a phone held upright plays in plain lines", async () => {
  const windows = [
    { width: 640, height: 480 },
    { width: 1920, height: 1080, largerThan: 15 },
    { width: 844, height: 390, isMobile: true, hasTouch: true },
    { width: 390, height: 844, isMobile: true, hasTouch: true, upright: true },
  ];
  for (const size of windows) {
    const { context, tab } = await freshTab("", (tab) => tab.emulate({ viewport: size, userAgent: "" }));
    const name = `${size.width}×${size.height}`;
    if (size.upright) {
      await lib.waitInPage(tab, () => window.fizzPage.idle, null, "plain lines");
      assert.strictEqual(await tab.$("#terminal .xterm"), null, name);
      assert.strictEqual(await tab.$eval("#answer-field", (field) => field.inputMode), "decimal", name);
      assert.match(await tab.$eval("#drawn-offer a", (link) => link.getAttribute("href")), /drawn/, name);
    } else {
      await lib.idle(tab);
      const box = await tab.$eval("#terminal", (terminal) => terminal.getBoundingClientRect().toJSON());
      assert.ok(box.left >= 0 && box.top >= 0 && box.right <= size.width && box.bottom <= size.height,
                `${name}: ${JSON.stringify(box)}`);
      // Most of the window's width or height is the terminal's.
      assert.ok(box.width > size.width * 0.5 || box.height > size.height * 0.6, `${name}: ${JSON.stringify(box)}`);
      if (size.largerThan) assert.ok(await tab.evaluate(() => window.term.options.fontSize) > size.largerThan, name);
    }
    await lib.closeContext(context);
  }
}]);

cases.push(["every colour the game draws with reads at 4.5:1 on the page's black, in its own hue", async () => {
  const { context, tab } = await freshTab(`?seed=${seed}`);
  await lib.idle(tab);
  const theme = await tab.evaluate(() => window.term.options.theme);
  // The colours of a text console, whose hues the page keeps.
  const original = {
    blue: "#000080", green: "#008000", cyan: "#008080", red: "#800000", magenta: "#800080", yellow: "#808000",
    white: "#c0c0c0", brightBlack: "#808080", brightBlue: "#0000ff", brightGreen: "#00ff00", brightCyan: "#00ffff",
    brightRed: "#ff0000", brightMagenta: "#ff00ff", brightYellow: "#ffff00", brightWhite: "#ffffff", foreground: "#c0c0c0",
  };
  const linear = (hex) => [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16) / 255)
    .map((c) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4));
  const luminance = (hex) => { const [r, g, b] = linear(hex); return 0.2126 * r + 0.7152 * g + 0.0722 * b; };
  const hue = (hex) => {
    const [r, g, b] = [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16));
    return Math.round(Math.atan2(Math.sqrt(3) * (g - b), 2 * r - g - b) * 180 / Math.PI);
  };
  const background = luminance(theme.background);
  for (const [name, hex] of Object.entries(original)) {
    const contrast = (luminance(theme[name]) + 0.05) / (background + 0.05);
    assert.ok(contrast >= 4.5, `${name} ${theme[name]}: ${contrast.toFixed(2)}:1`);
    assert.ok(Math.abs(hue(theme[name]) - hue(hex)) <= 1, `${name}: ${hex} became ${theme[name]}`);
  }
  await lib.closeContext(context);
}]);

cases.push(["the keyboard alone reaches the links and comes back; the terminal shows its focus", async () => {
  const { context, tab } = await freshTab(`?seed=${seed}`);
  await lib.idle(tab);
  const outline = () => tab.$eval("#terminal", (terminal) => getComputedStyle(terminal).outlineColor);
  const focused = await outline();
  // Tab leaves the terminal (past the file picker) for the links, Shift-Tab comes back as far.
  let presses = 0;
  do {
    await tab.keyboard.press("Tab");
    ++presses;
  } while (presses < 3 && await tab.evaluate(() => document.activeElement.tagName) !== "A");
  assert.strictEqual(await tab.evaluate(() => document.activeElement.tagName), "A");
  assert.notStrictEqual(await outline(), focused, "the outline goes with the focus");
  await tab.keyboard.down("Shift");
  for (let press = 0; press < presses; ++press) await tab.keyboard.press("Tab");
  await tab.keyboard.up("Shift");
  assert.ok(await tab.evaluate(() => document.activeElement.classList.contains("xterm-helper-textarea")));
  assert.strictEqual(await outline(), focused);
  await lib.answer(tab, "2\r");
  await lib.screenHas(tab, "How much would you like to earn");
  await lib.closeContext(context);
}]);


cases.push(["axe-core finds nothing against WCAG 2.1 A and AA or its best practices on any page", async () => {
  const { context, tab } = await freshTab(`?seed=${seed}`);
  for (const [address, ready] of [[`?seed=${seed}`, lib.idle], ["?plain", lib.idle],
                                  ["?scores", lib.finished], ["?ledger", lib.finished]]) {
    await tab.goto(server.address + address);
    await ready(tab);
    await tab.addScriptTag({ path: require.resolve("axe-core/axe.min.js") });
    const violations = await tab.evaluate(async () => (await window.axe.run(document, {
      runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "best-practice"] },
    })).violations.map((found) => `${found.id}: ${found.nodes.map((node) => node.target.join(" ")).join(", ")}`));
    assert.deepStrictEqual(violations, [], address);
  }
  await lib.closeContext(context);
}]);


// The file a link saves, as { name, text }.
const savedBy = (tab, selector) => tab.$eval(selector, async (link) =>
  ({ name: link.download, text: await (await fetch(link.href)).text() }));

// A game begun in the terminal (tmux's), seed 777, 3 days for $25, left at its first
// purchase; returns its file, once the file holds the first day.
function terminalGame(folder, t) {
  const fs = require("node:fs");
  const state = path.join(folder, "state");
  const socket = `fizz-page-${process.pid}`;
  const tmux = (...words) => execFileSync("tmux", ["-L", socket, ...words]);
  t.after(() => { try { tmux("kill-server"); } catch (error) { /* already gone */ } });
  tmux("new-session", "-d", "-x", "80", "-y", "25", "env", `XDG_STATE_HOME=${state}`,
       path.join(path.dirname(modelProgram), "..", "fizzwhistleton"), "--seed", "777");
  const games = path.join(state, "fizzwhistleton", "games");
  const kept = () => {
    const names = fs.existsSync(games) ? fs.readdirSync(games).filter((name) => name.endsWith(".game")) : [];
    return names.length === 1 ? fs.readFileSync(path.join(games, names[0]), "utf8") : "";
  };
  const waitFor = (wanted) => {
    const until = Date.now() + 20000;
    while (!wanted.test(kept())) {
      if (Date.now() > until) throw new Error(`the terminal's game never held ${wanted}:\n${kept()}`);
      execFileSync("sleep", ["0.05"]);
    }
  };
  for (const [answer, entry] of [["3", /^answer 3$/m], ["25", /^day 1 /m], ["0", /^answer 0$/m]]) {
    tmux("send-keys", "-l", answer);
    tmux("send-keys", "Enter");
    waitFor(entry);
  }
  const file = path.join(folder, "terminal.game");
  fs.writeFileSync(file, kept());
  tmux("kill-server");
  return file;
}

// Opens this file in the page through its picker and does what `action` names.
async function openFile(tab, file, action) {
  const picker = await tab.$("#open-file");
  await picker.uploadFile(file);
  await tab.waitForSelector("#opened:not([hidden])");
  await Promise.all([tab.waitForNavigation(), tab.click(`#opened button[data-action=${action}]`)]);
}

cases.push(["game files travel: saved from the page under their names, opened to watch, to see, to continue", async (t) => {
  const fs = require("node:fs");
  const os = require("node:os");
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "fizz-page-files-"));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const { context, tab } = await freshTab(`?seed=${seed}`);
  await lib.playKeys(tab, twoDays);
  const saved = await savedBy(tab, "#end-links a[download]");
  assert.match(saved.name, new RegExp(`^\\d{8}T\\d{6}Z-${seed}\\.game$`));
  assert.strictEqual(saved.text, await tab.evaluate((name) =>
    new TextDecoder().decode(window.Module.FS.readFile(`/fizzwhistleton/games/${name}`)), saved.name));
  await tab.goto(server.address + "?scores");
  await lib.finished(tab);
  assert.deepStrictEqual(await savedBy(tab, "#end-links a[download]"), saved, "the scores offer it too");
  await lib.closeContext(context);
  const pageFile = path.join(folder, saved.name);
  fs.writeFileSync(pageFile, saved.text);

  // The terminal reads the page's file as its own.
  const terminalLedger = execFileSync(path.join(path.dirname(modelProgram), "..", "fizzwhistleton"),
                                      ["--ledger", pageFile], { encoding: "utf8" });
  assert.match(terminalLedger, new RegExp(`Seed ${seed}; 2 days; goal \\$20\\.00;`));

  // In a browser that never saw it: watched to its end, and its ledger.
  const other = await freshTab("?scores");
  await openFile(other.tab, pageFile, "replay");
  await lib.screenHas(other.tab, "Welcome to the Fizzwhistleton");
  await lib.type(other.tab, "++++");
  await lib.finished(other.tab);
  assert.match((await lib.screenText(other.tab)).join("\n"), /Your goal was \$20/);
  await openFile(other.tab, pageFile, "ledger");
  await lib.screenHas(other.tab, `Seed ${seed}; 2 days; goal $20.00;`);
  // The terminal's file, and the ones no game can be read from, each with the game's own line.
  const files = path.join(root, "tests/fuzz/game-files");
  const terminalFile = terminalGame(folder, t);
  await openFile(other.tab, terminalFile, "ledger");
  await lib.screenHas(other.tab, "Seed 777; 3 days; goal $25.00;");
  const otherGenerator = path.join(folder, "other-generator.game");
  fs.writeFileSync(otherGenerator, fs.readFileSync(terminalFile, "utf8")
    .replace("generator glibc rand", "generator darwin rand"));
  for (const [file, line] of [[path.join(files, "rubbish"), "rubbish: not a game file"],
                              [otherGenerator, "other-generator.game: the game goes another way here: it was dealt by darwin rand, this game draws from glibc rand"]]) {
    const name = path.basename(file);
    await openFile(other.tab, file, "ledger");
    await lib.finished(other.tab);
    assert.strictEqual(await other.tab.$eval("#notice", (notice) => notice.textContent), line, name);
  }
  // The terminal's unfinished game, opened to continue it, is offered where it stopped, and goes on.
  await openFile(other.tab, terminalFile, "continue");
  await lib.screenHas(other.tab, "An unfinished game is waiting: day 1 of 3");
  await lib.answer(other.tab, "y");
  await lib.screenHas(other.tab, "How many lemons would you like to buy?");
  await lib.closeContext(other.context);
}]);


cases.push(["a page opened once loads and plays offline, and can be installed; a new build's files follow; files come gzipped", async () => {
  const fs = require("node:fs");
  const encodings = new Map();
  const { context, tab } = await freshTab(`?seed=${seed}`, (tab) => tab.on("response", (response) =>
    encodings.set(new URL(response.url()).pathname, response.headers()["content-encoding"])));
  await lib.idle(tab);
  assert.strictEqual(encodings.get("/fizzwhistleton.wasm"), "gzip", "the game came gzipped");
  await tab.evaluate(() => navigator.serviceWorker.ready);
  await lib.waitInPage(tab, () => navigator.serviceWorker.controller !== null, null, "the service worker to take the page");
  const manifest = await tab.evaluate(async () => (await fetch(document.querySelector("link[rel=manifest]").href)).json());
  for (const icon of manifest.icons) {
    assert.strictEqual(await tab.evaluate(async (src) => (await fetch(src)).status, icon.src), 200, icon.src);
  }
  assert.ok(manifest.icons.some((icon) => icon.sizes === "512x512"), "an icon for a home screen");
  await tab.setOfflineMode(true);
  await tab.goto(server.address + "?plain");
  await lib.waitInPage(tab, () => document.getElementById("log").textContent.includes("How many days"), null,
                       "plain lines, offline");
  await tab.goto(server.address + `?seed=${seed}`);
  await lib.idle(tab);
  await lib.answer(tab, "2\r");
  await lib.screenHas(tab, "How much would you like to earn");
  // A new build: its worker takes over at the next load, and the load after is the new build's.
  await tab.setOfflineMode(false);
  const worker = fs.readFileSync(path.join(pageFolder, "service_worker.js"), "utf8");
  const cacheName = /const cacheName = "([^"]+)"/.exec(worker)[1];
  server.replace("/service_worker.js", worker.replace(cacheName, `${cacheName}-next`));
  server.replace("/page.css", fs.readFileSync(path.join(pageFolder, "page.css"), "utf8") + "\nbody { --next-build: 1; }\n");
  await tab.reload();
  await lib.waitInPage(tab, async (wanted) => (await caches.keys()).join() === wanted, `${cacheName}-next`,
                       "the new build's cache alone");
  await tab.reload();
  await lib.idle(tab);
  assert.strictEqual(await tab.evaluate(() => getComputedStyle(document.body).getPropertyValue("--next-build").trim()), "1");
  await lib.closeContext(context);
}]);

// One browser and one server for every case; the cases run in order, as the later ones
// compare with the screens of the first.
test("the page in headless Chromium", async (t) => {
  server = await lib.serve(pageFolder);
  browser = await lib.launch();
  try {
    // PAGE_CASE="words|other words" runs only the cases whose names hold either, while one is mended.
    const wanted = (process.env.PAGE_CASE || "").split("|");
    for (const [name, body] of cases) await t.test(name, { skip: !wanted.some((words) => name.includes(words)) }, body);
  } finally {
    await browser.close();
    server.close();
  }
});
