// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The page's benchmark: how long from navigation until the menu is on screen, and how much the
// page downloads. Each load is a fresh browser context (no cache, no storage); the median of
// the loads is reported for each engine, beside a floor measured in the same run: a page that
// writes the same banner into the same xterm.js terminal with no program at all. Sizes are of
// every file the page loads, raw and compressed with gzip -9.
//
//   node bench/web.mjs [site folder, by default build/web/site] [loads, by default 15]
//
// Budgets: the menu within 1.3 times the floor's time; the whole page at most 180 KB compressed.

import { execFileSync } from "node:child_process";
import { cp, mkdtemp, readFile, rm, stat, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { engines, launchBrowser } from "../tests/web/browsers.mjs";
import { serve } from "../tests/web/server.mjs";

const [site = "build/web/site", loadsArgument = "15"] = process.argv.slice(2);
const loads = Number(loadsArgument);
const MENU = " 2:Co-ordinates";
const TIME_BUDGET = 1.3;
const SIZE_BUDGET = 180 * 1000;

// The floor: the site's page with its own script swapped for one that writes the banner, and
// without the policy, so that xterm.js styles itself as it does by default.
const FLOOR_SCRIPT = `import { Terminal } from "./xterm/xterm.mjs";
import { FitAddon } from "./xterm/addon-fit.mjs";
const terminal = new Terminal({ convertEol: true, screenReaderMode: true, cursorBlink: true });
const fitAddon = new FitAddon();
terminal.loadAddon(fitAddon);
terminal.open(document.getElementById("terminal"));
fitAddon.fit();
terminal.focus();
terminal.write("QX: Vantorel\\nOmrel V\\n 1:Random Planet\\n 2:Co-ordinates\\n");
`;

async function makeFloor(folder) {
  await cp(site, folder, { recursive: true });
  const page = await readFile(join(site, "index.html"), "utf8");
  const floorPage = page
    .replace(/<meta\s+http-equiv="Content-Security-Policy"[^>]*>/, "")
    .replace(/<link rel="modulepreload" href="planet-scanner.mjs" \/>/, "")
    .replace('src="terminal.mjs"', 'src="floor.mjs"');
  await writeFile(join(folder, "index.html"), floorPage);
  await writeFile(join(folder, "floor.mjs"), FLOOR_SCRIPT);
}

// Runs in the page before its scripts: notes the time at which the menu shows on screen.
function watchForMenu(menu) {
  new MutationObserver((_, observer) => {
    if (document.querySelector(".xterm-rows")?.textContent.includes(menu)) {
      window.menuShownAt = performance.now();
      observer.disconnect();
    }
  }).observe(document, { childList: true, subtree: true, characterData: true });
}

async function timeToMenu(browser, origin, files) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.on("request", (request) => files?.add(new URL(request.url()).pathname));
  await page.evaluateOnNewDocument(watchForMenu, MENU);
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.menuShownAt !== undefined);
  const shownAt = await page.evaluate(() => window.menuShownAt);
  await context.close();
  return shownAt;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

const floorFolder = await mkdtemp(join(tmpdir(), "planet-scanner-floor-"));
await makeFloor(floorFolder);
const page = await serve(site);
const floor = await serve(floorFolder);
const files = new Set();
const rows = [];
let withinBudget = true;

for (const engine of engines) {
  const browser = await launchBrowser(engine);
  await timeToMenu(browser, page.origin); // the first start of an engine warms it up
  const pageTimes = [];
  const floorTimes = [];
  for (let load = 0; load < loads; load += 1) {
    pageTimes.push(await timeToMenu(browser, page.origin, files));
    floorTimes.push(await timeToMenu(browser, floor.origin));
  }
  await browser.close();
  const ratio = median(pageTimes) / median(floorTimes);
  withinBudget &&= ratio <= TIME_BUDGET;
  rows.push([engine, median(pageTimes), median(floorTimes), ratio]);
}
await page.close();
await floor.close();
await rm(floorFolder, { recursive: true });

console.log(`Navigation to the menu on screen, median of ${loads} loads (ms):`);
console.log("engine       page    floor   ratio");
for (const [engine, pageTime, floorTime, ratio] of rows) {
  console.log(
    `${engine.padEnd(10)} ${pageTime.toFixed(0).padStart(6)} ${floorTime.toFixed(0).padStart(8)}` +
      `   ${ratio.toFixed(2)}x`,
  );
}

console.log("\nWhat the page loads (bytes):");
console.log("file                          raw   gzip -9");
let raw = 0;
let compressed = 0;
for (const path of [...files].sort()) {
  const file = join(site, path === "/" ? "index.html" : path);
  const size = (await stat(file)).size;
  const gzipped = execFileSync("gzip", ["-9", "-c", file]).length;
  raw += size;
  compressed += gzipped;
  const name = path === "/" ? "index.html" : path.slice(1);
  console.log(`${name.padEnd(24)} ${String(size).padStart(8)} ${String(gzipped).padStart(9)}`);
}
console.log(`${"all".padEnd(24)} ${String(raw).padStart(8)} ${String(compressed).padStart(9)}`);
withinBudget &&= compressed <= SIZE_BUDGET;

console.log(
  `\nBudgets: the menu within ${TIME_BUDGET}x the floor, at most ${SIZE_BUDGET / 1000} KB ` +
    `compressed: ${withinBudget ? "met" : "NOT met"}.`,
);
process.exitCode = withinBudget ? 0 : 1;
