// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The page's start, as a first visit meets it: until the menu is on screen the page asks for four
// files, the page, its style, its script and the program, at most 30 KB compressed, of which the
// program is at most 20 KB; what it loads later comes only once its first text is painted.

import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { BROWSER, SITE, WEBKIT, openPage, useBrowser } from "./page.mjs";
import { untilStarted } from "./session.mjs";

useBrowser();

const FILES_BEFORE_MENU = ["", "page.css", "page.js", "planet-scanner.wasm"]; // "": the page
const COMPRESSED_BEFORE_MENU = 30 * 1000; // bytes, with gzip -9
const PROGRAM_SIZE = 20 * 1000; // bytes
const LOADED_LATER = ["planet.js", "offline.js"];

// Runs in the page before its own scripts: notes the files that the page has asked for when the
// program first waits for a line, with its menu on screen. The icons that the page names for the
// browser's tab and home screen are the browser's to fetch, whenever it likes, and left out.
function noteFilesAtMenu() {
  document.addEventListener(
    "program-reading",
    () => {
      const icons = [
        ...document.querySelectorAll('link[rel~="icon"], link[rel="apple-touch-icon"]'),
      ];
      const iconAddresses = icons.map((icon) => icon.href);
      window.filesAtMenu = [
        ...performance.getEntriesByType("navigation"),
        ...performance.getEntriesByType("resource"),
      ]
        .filter((entry) => !iconAddresses.includes(entry.name))
        .map((entry) => new URL(entry.name).pathname.split("/").at(-1));
    },
    { once: true },
  );
}

describe(`the page's start in ${BROWSER}`, () => {
  test("until the menu, the page, its style, its script and the program, within their sizes", async () => {
    const { page, close } = await openPage({ stub: `(${noteFilesAtMenu})();` });
    const asked = await page.evaluate(() => window.filesAtMenu);
    await close();
    // WebKit asks for the program a second time: its fetch() does not take what the page
    // preloaded.
    const once = WEBKIT ? [...new Set(asked)] : asked;
    assert.deepEqual([...once].sort(), FILES_BEFORE_MENU);
    let compressed = 0;
    for (const file of once) {
      const contents = await readFile(join(SITE, file || "index.html"));
      compressed += gzipSync(contents, { level: 9 }).length;
    }
    assert.ok(compressed <= COMPRESSED_BEFORE_MENU, `${compressed} bytes compressed`);
    const program = await readFile(join(SITE, "planet-scanner.wasm"));
    assert.ok(program.length <= PROGRAM_SIZE, `the program has ${program.length} bytes`);
  });

  // At a planet's link the first text painted is the report, which a script fetched before then
  // would delay on a slow network, as Lighthouse's simulation finds.
  for (const address of ["/", "/#10:-3:7"]) {
    test(`at ${address}, the modules loaded later come once the first text is painted`, async (t) => {
      const { page, close } = await openPage({ address });
      await untilStarted(page);
      const times = await page.evaluate(
        (names) => ({
          painted: performance.getEntriesByName("first-contentful-paint")[0]?.startTime,
          fetched: names.map(
            (name) => performance.getEntriesByName(new URL(name, location.href).href)[0].startTime,
          ),
        }),
        LOADED_LATER,
      );
      await close();
      if (times.painted === undefined) {
        t.skip(`${BROWSER} does not say when it paints`);
        return;
      }
      assert.ok(
        times.fetched.every((fetched) => fetched > times.painted),
        JSON.stringify(times),
      );
    });
  }
});
