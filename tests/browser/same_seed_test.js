// A seed is one game in the page and on Linux: for seeds at the corners of the seeding
// (0, taken as 1; 1; the largest; the date of a daily market), the page typed to its
// verdict shows, at every wait, the cells the Linux build's screen model shows for the
// same seed and keys.
//   node --test tests/browser/same_seed_test.js   (PAGE: the built page, MODEL: model_screens)
"use strict";

const test = require("node:test");
const assert = require("node:assert");
const path = require("node:path");
const lib = require("./lib.js");

const root = path.resolve(__dirname, "../..");
const pageFolder = path.resolve(process.env.PAGE || path.join(root, "build/web/page"));
const modelProgram = path.resolve(process.env.MODEL || path.join(root, "build/ci/tests/model_screens"));

// Two days: one of everything bought on the first (less than the least cash any seed
// deals), an order no cash pays refused on the second; a key at each pause and after the
// verdict.
const keys = ["2\r", "40\r", "1\r", "1\r", "1\r", "25\r", "\r", "999999\r", "0\r", "0\r", "0\r", "400\r", "\r", "\r"];

const rowsOf = (cells) => {
  const rows = [];
  for (let row = 0; row < cells.length / 80; ++row) {
    rows.push(cells.slice(row * 80, row * 80 + 80).map((cell) => cell[0]).join("").trimEnd());
  }
  return rows.join("\n");
};

test("a seed deals the same game in the page as on Linux", async (t) => {
  const server = await lib.serve(pageFolder);
  const browser = await lib.launch();
  try {
    for (const seed of [0, 1, 4294967295, 20261215]) {
      await t.test(`seed ${seed}`, async () => {
        const context = await browser.createBrowserContext();
        const tab = await context.newPage();
        await tab.goto(`${server.address}?seed=${seed}`);
        const screens = await lib.playKeys(tab, keys);
        const model = lib.modelScreens(modelProgram, seed, keys);
        assert.strictEqual(screens.length, model.length, "as many waits in the page as in the model");
        screens.forEach((screen, i) => {
          assert.strictEqual(rowsOf(screen), rowsOf(model[i]), `screen ${i} of seed ${seed}`);
          assert.deepStrictEqual(screen, model[i], `the colours of screen ${i} of seed ${seed}`);
        });
        assert.ok(screens.some((screen) => /Your goal was \$40 and you made \$/.test(rowsOf(screen))), "the verdict");
        await lib.closeContext(context);
      });
    }
  } finally {
    await browser.close();
    server.close();
  }
});
