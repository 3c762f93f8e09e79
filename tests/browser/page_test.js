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

// Types each entry and waits until the game has taken it; the screen at each wait.
async function playKeys(tab, keys) {
  const screens = [];
  await lib.idle(tab);
  screens.push(await lib.screenCells(tab));
  for (const entry of keys) {
    await lib.answer(tab, entry);
    screens.push(await lib.screenCells(tab));
  }
  return screens;
}

function modelScreens(keys) {
  const output = execFileSync(modelProgram, [String(seed), ...keys], { encoding: "utf8" });
  return output.trim().split("\n").map((line) => JSON.parse(line));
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
  typedScreens = await playKeys(tab, twoDays);
  assert.ok(await tab.evaluate(() => window.fizzPage.finished), "the game ended after its last key");
  // The tab's title has followed the days.
  assert.match(await tab.title(), /^Day 2 of 2, \$\d+(\.\d+)? · Fizzwhistleton$/);
  const model = modelScreens(twoDays);
  assert.strictEqual(typedScreens.length, model.length, "as many waits in the page as in the model");
  typedScreens.forEach((screen, i) => {
    assert.strictEqual(difference(screen, model[i]), null, `screen ${i}:\n${textOf(screen)}`);
  });
  assert.match(textOf(typedScreens.at(-1)), /Your goal was \$20 and you made \$\d+\.\d\d/);
  // Once it is over, the page links to the game's ledger.
  assert.strictEqual(await tab.evaluate(() => document.getElementById("ledger-now").hidden), false);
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
  // Its ledger: the seed, the days and the goal, then a line for each of its two days.
  await tab.goto(server.address + "?ledger");
  await lib.screenHas(tab, `Seed ${seed}; 2 days; goal $20.00;`);
  const ledger = (await lib.screenText(tab)).join("\n");
  assert.match(ledger, /^ +1 +\d+\.\d\d /m);
  assert.match(ledger, /^ +2 +\d+\.\d\d /m);
  await context.close();
}]);

cases.push(["a day's answers pasted at once leave the screen they leave typed one by one", async () => {
  assert.ok(typedScreens, "needs the typed game");
  const { context, tab } = await freshTab(`?seed=${seed}`);
  await playKeys(tab, twoDays.slice(0, 2));
  const waitsBefore = await tab.evaluate(() => window.fizzPage.keyWaits);
  await tab.evaluate((text) => window.term.paste(text), firstDay.join(""));
  // The game takes the whole paste at once, and waits next at the day's pause.
  await lib.waitInPage(tab, (before) => window.fizzPage.idle && window.fizzPage.keyWaits > before,
                       waitsBefore, "the pasted answers to be taken");
  assert.strictEqual(difference(await lib.screenCells(tab), typedScreens[firstPause]), null);
  await context.close();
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
    await playKeys(tab, twoDays.slice(0, reload.typed - (reload.inCount ? 1 : 0)));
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
    await context.close();
  }
}]);

cases.push(["a second tab is not offered the game the first is playing, and plays its own", async () => {
  const { context, tab } = await freshTab(`?seed=${seed}`);
  await playKeys(tab, twoDays.slice(0, 3));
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
  await context.close();
}]);

cases.push(["plain lines are a log, answered from the field", async () => {
  const { context, tab } = await freshTab(`?seed=${seed}&plain`);
  const logText = () => tab.$eval("#log", (log) => log.textContent);
  assert.strictEqual(await tab.$("#terminal canvas, #terminal .xterm"), null, "no terminal drawn");
  assert.deepStrictEqual(await tab.$eval("#log", (log) => [log.getAttribute("role"), log.getAttribute("aria-live")]),
                         ["log", "polite"]);
  await lib.waitInPage(tab, () => document.getElementById("log").textContent.includes("How many days"), null,
                       "the first question");
  for (const [answer, next] of [["2", "How much would you like to earn"], ["20", "How many bags of sugar"]]) {
    await tab.type("#answer-field", answer);
    await tab.keyboard.press("Enter");
    await lib.waitInPage(tab, (question) => document.getElementById("log").textContent.includes(question), next,
                         `the question "${next}"`);
  }
  assert.match(await logText(), /\b2\n/);
  await context.close();
}]);

cases.push(["where the browser keeps nothing, the game plays and says so once", async () => {
  const { context, tab } = await freshTab(`?seed=${seed}`, (tab) =>
    tab.evaluateOnNewDocument(() => { Object.defineProperty(window, "indexedDB", { value: undefined }); }));
  await playKeys(tab, twoDays);
  assert.ok(await tab.evaluate(() => window.fizzPage.finished), "the game reached its end");
  const notices = await tab.$$eval("#notice:not([hidden])", (all) => all.map((notice) => notice.textContent));
  assert.deepStrictEqual(notices, ["This browser keeps nothing for this page: the game is played, but not kept."]);
  assert.doesNotMatch((await lib.screenText(tab)).join("\n"), /not kept|keeps nothing/);
  await context.close();
}]);

// One browser and one server for every case; the cases run in order, as the later ones
// compare with the screens of the first.
test("the page in headless Chromium", async (t) => {
  server = await lib.serve(pageFolder);
  browser = await lib.launch();
  try {
    for (const [name, body] of cases) await t.test(name, body);
  } finally {
    await browser.close();
    server.close();
  }
});
