// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The page's benchmark: how long from navigation until the menu is on screen, and how much the
// page downloads. Each load is a fresh browser context (no cache, no storage); the median of
// the loads is reported, beside a floor measured in the same run: a page that writes the same
// banner into the same xterm.js terminal with no program at all.
// - On this machine's loopback, in Chromium and Firefox.
// - On a phone's network, in Chromium, with the files compressed (gzip) and cacheable: a first
//   visit over DevTools' "Fast 4G" conditions, then a repeat visit in the same context, which
//   the page answers from its service worker and the floor from the HTTP cache.
// Sizes are of every file the page loads, raw and compressed with gzip -9.
//
//   node bench/web.mjs [site folder, by default build/web/site] [loads, by default 15]
//
// Budgets: the menu within 1.3 times the floor's time, on loopback and on a first visit, and
// within 1.2 times on a repeat visit; everything the page loads at most 190 KB compressed.

import { execFileSync } from "node:child_process";
import { cp, mkdtemp, readFile, rm, stat, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchPuppeteer } from "../tests/web/browsers.mjs";
import { serve } from "../tests/web/server.mjs";

const [site = "build/web/site", loadsArgument = "15"] = process.argv.slice(2);
const loads = Number(loadsArgument);
const MENU = " 2:Co-ordinates";
const TIME_BUDGET = 1.3;
const REPEAT_BUDGET = 1.2;
const SIZE_BUDGET = 190 * 1000;
// DevTools' "Fast 4G": 9 Mbit/s down, 1.5 Mbit/s up, 60 ms of latency, each scaled as DevTools
// scales its presets to match real networks (90% of the throughput, 2.75 times the latency).
const FAST_4G = {
  offline: false,
  downloadThroughput: ((9 * 1000 * 1000) / 8) * 0.9,
  uploadThroughput: ((1.5 * 1000 * 1000) / 8) * 0.9,
  latency: 60 * 2.75,
};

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
    .replace(/\s*<script type="module" src="(planet-scanner|links|offline).mjs"><\/script>/g, "")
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

// One visit in a context, optionally over a network's conditions: the time to the menu. The
// page's service worker has kept the site before the visit counts as over (the floor has none).
async function visit(context, origin, { files, network, worker } = {}) {
  const page = await context.newPage();
  page.on("request", (request) => files?.add(new URL(request.url()).pathname));
  if (network) {
    const client = await page.createCDPSession();
    await client.send("Network.emulateNetworkConditions", network);
  }
  await page.evaluateOnNewDocument(watchForMenu, MENU);
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.menuShownAt !== undefined);
  const shownAt = await page.evaluate(() => window.menuShownAt);
  if (worker) {
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => {}));
  }
  await page.close();
  return shownAt;
}

async function timeToMenu(browser, origin, { files, worker } = {}) {
  const context = await browser.createBrowserContext();
  const shownAt = await visit(context, origin, { files, worker });
  await context.close();
  return shownAt;
}

// A first visit and a repeat visit over a phone's network, in a fresh context.
async function phoneVisits(browser, origin, worker) {
  const context = await browser.createBrowserContext();
  const first = await visit(context, origin, { network: FAST_4G, worker });
  const repeat = await visit(context, origin, { network: FAST_4G, worker });
  await context.close();
  return [first, repeat];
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

for (const engine of ["chromium", "firefox"]) {
  const browser = await launchPuppeteer(engine);
  await timeToMenu(browser, page.origin, { worker: true }); // the first start warms the engine up
  const pageTimes = [];
  const floorTimes = [];
  for (let load = 0; load < loads; load += 1) {
    pageTimes.push(await timeToMenu(browser, page.origin, { files, worker: true }));
    floorTimes.push(await timeToMenu(browser, floor.origin));
  }
  await browser.close();
  const ratio = median(pageTimes) / median(floorTimes);
  withinBudget &&= ratio <= TIME_BUDGET;
  rows.push([engine, median(pageTimes), median(floorTimes), ratio]);
}
await page.close();
await floor.close();
// The browser loads these for the page too, outside the page's own requests.
files.add("/sw.js");
files.add("/manifest.webmanifest");

const phonePage = await serve(site, 0, { gzip: true, cache: true });
const phoneFloor = await serve(floorFolder, 0, { gzip: true, cache: true });
const chromium = await launchPuppeteer("chromium");
await phoneVisits(chromium, phonePage.origin, true);
const phoneTimes = { page: [[], []], floor: [[], []] };
for (let load = 0; load < loads; load += 1) {
  for (const [name, server, worker] of [
    ["page", phonePage, true],
    ["floor", phoneFloor, false],
  ]) {
    const [first, repeat] = await phoneVisits(chromium, server.origin, worker);
    phoneTimes[name][0].push(first);
    phoneTimes[name][1].push(repeat);
  }
}
await chromium.close();
await phonePage.close();
await phoneFloor.close();
await rm(floorFolder, { recursive: true });

console.log(`Navigation to the menu on screen, median of ${loads} loads (ms):`);
console.log("engine       page    floor   ratio");
for (const [engine, pageTime, floorTime, ratio] of rows) {
  console.log(
    `${engine.padEnd(10)} ${pageTime.toFixed(0).padStart(6)} ${floorTime.toFixed(0).padStart(8)}` +
      `   ${ratio.toFixed(2)}x`,
  );
}

console.log(`\nOn a phone's network (Fast 4G, gzip), in Chromium, median of ${loads} loads (ms):`);
console.log("visit        page    floor   ratio");
for (const [index, visitName, budget] of [
  [0, "first", TIME_BUDGET],
  [1, "repeat", REPEAT_BUDGET],
]) {
  const pageTime = median(phoneTimes.page[index]);
  const floorTime = median(phoneTimes.floor[index]);
  withinBudget &&= pageTime / floorTime <= budget;
  console.log(
    `${visitName.padEnd(10)} ${pageTime.toFixed(0).padStart(6)} ${floorTime.toFixed(0).padStart(8)}` +
      `   ${(pageTime / floorTime).toFixed(2)}x`,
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
  `\nBudgets: the menu within ${TIME_BUDGET}x the floor (${REPEAT_BUDGET}x on a repeat visit), ` +
    `at most ${SIZE_BUDGET / 1000} KB compressed: ${withinBudget ? "met" : "NOT met"}.`,
);
process.exitCode = withinBudget ? 0 : 1;
