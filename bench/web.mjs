// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The page's benchmark: how long from navigation until the menu is on screen, and how much the
// page downloads. Each load is a fresh browser context (no cache, no storage); the median of
// the loads is reported, beside two floors measured in the same run, load for load: the same
// page running the least program that it can run (page_floor.cpp, built with the program's
// flags and started by the same loader and console, which writes the menu and waits for a
// line), and the same shell (the page, its style and its service worker) writing the menu into
// the transcript with no program at all.
// - On this machine's loopback, in Chromium and Firefox.
// - On a phone's network, in Chromium, with the files compressed (gzip) and cacheable: a first
//   visit over DevTools' "Fast 4G" conditions, then a repeat visit in the same context, which
//   the page and the floors answer from their service workers.
// Sizes are of every file the page loads, raw and compressed with gzip -9.
//
//   node bench/web.mjs [site folder, by default build/web/site] [loads, by default 15]
//
// The floor program is taken from page-floor/ beside the site, where the web build puts it.
//
// Budgets: the menu within 1.15 times the floor program's time on loopback and on a repeat
// visit, and within 1.3 times the time of no program on a first visit, where the download of
// the program counts; everything the page loads at most 80 KB compressed. Each ratio comes with
// its 95% interval (a bootstrap over the loads, which keeps each page load with the floor's load
// beside it), which says whether the loads were enough to tell the ratio from its budget. The
// exit status is 1 when a ratio or the size is over its budget.

import { execFileSync } from "node:child_process";
import { cp, mkdtemp, readFile, rm, stat, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchPuppeteer } from "../tests/web/browsers.mjs";
import { serve } from "../tests/web/server.mjs";

const [site = "build/web/site", loadsArgument = "15"] = process.argv.slice(2);
const loads = Number(loadsArgument);
const MENU = " 2:Co-ordinates";
const PROGRAM_BUDGET = 1.15; // of the floor program
const DOWNLOAD_BUDGET = 1.3; // of no program, on a first visit
const SIZE_BUDGET = 80 * 1000;
const RESAMPLES = 4000;
// DevTools' "Fast 4G": 9 Mbit/s down, 1.5 Mbit/s up, 60 ms of latency, each scaled as DevTools
// scales its presets to match real networks (90% of the throughput, 2.75 times the latency).
const FAST_4G = {
  offline: false,
  downloadThroughput: ((9 * 1000 * 1000) / 8) * 0.9,
  uploadThroughput: ((1.5 * 1000 * 1000) / 8) * 0.9,
  latency: 60 * 2.75,
};

// The floor with no program: the site's page with the program and its modules swapped for one
// that writes the menu and then starts the service worker, as the page does once the menu is on
// screen. Its worker keeps its own files, the program's among them, as the page's does.
const FLOOR_SCRIPT = `document.getElementById("transcript").append("QX: Vantorel\\nOmrel V\\n 1:Random Planet\\n 2:Co-ordinates\\n");
setTimeout(() => import("./offline.js").then(({ workOffline }) => workOffline()));
`;

// The floor program: the site with the least program in the program's place.
async function makeProgramFloor(folder) {
  await cp(site, folder, { recursive: true });
  await cp(join(site, "..", "page-floor"), folder, { recursive: true });
}

async function makeFloor(folder) {
  await cp(site, folder, { recursive: true });
  const page = await readFile(join(site, "index.html"), "utf8");
  const floorPage = page
    .replace(/\s*<link rel="preload" href="planet-scanner.wasm"[^>]*>/, "")
    .replace(/\s*<script type="module" src="(planet-scanner|links).js"><\/script>/g, "")
    .replace('src="console.js"', 'src="floor.js"');
  await writeFile(join(folder, "index.html"), floorPage);
  await writeFile(join(folder, "floor.js"), FLOOR_SCRIPT);
  const worker = await readFile(join(site, "sw.js"), "utf8");
  await writeFile(join(folder, "sw.js"), worker.replace('"console.js"', '"floor.js"'));
}

// Runs in the page before its scripts: notes the time at which the menu shows on screen.
function watchForMenu(menu) {
  new MutationObserver((_, observer) => {
    if (document.getElementById("transcript")?.textContent.includes(menu)) {
      window.menuShownAt = performance.now();
      observer.disconnect();
    }
  }).observe(document, { childList: true, subtree: true, characterData: true });
}

// One visit in a context, optionally over a network's conditions: the time to the menu. The
// service worker has kept the site before the visit counts as over.
async function visit(context, origin, { network, files } = {}) {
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
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => {}));
  await page.close();
  return shownAt;
}

async function timeToMenu(browser, origin, files) {
  const context = await browser.createBrowserContext();
  const shownAt = await visit(context, origin, { files });
  await context.close();
  return shownAt;
}

// A first visit and a repeat visit over a phone's network, in a fresh context.
async function phoneVisits(browser, origin) {
  const context = await browser.createBrowserContext();
  const first = await visit(context, origin, { network: FAST_4G });
  const repeat = await visit(context, origin, { network: FAST_4G });
  await context.close();
  return [first, repeat];
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// The same draws on every run, so that the same times give the same interval.
function generator(seed) {
  let state = seed;
  return () => {
    state = (state * 1103515245 + 12345) % 2 ** 31;
    return state / 2 ** 31;
  };
}

// The ratio of the page's median time to the floor's, and its 95% interval: the loads drawn again
// at random with replacement, each page load together with the floor's load made beside it.
function ratioOf(pageTimes, floorTimes) {
  const random = generator(1);
  const ratios = [];
  for (let resample = 0; resample < RESAMPLES; resample += 1) {
    const drawn = pageTimes.map(() => Math.floor(random() * pageTimes.length));
    ratios.push(
      median(drawn.map((load) => pageTimes[load])) / median(drawn.map((load) => floorTimes[load])),
    );
  }
  ratios.sort((a, b) => a - b);
  return {
    page: median(pageTimes),
    floor: median(floorTimes),
    ratio: median(pageTimes) / median(floorTimes),
    low: ratios[Math.floor(RESAMPLES * 0.025)],
    high: ratios[Math.ceil(RESAMPLES * 0.975) - 1],
  };
}

function verdict({ ratio, low, high }, budget) {
  if (high <= budget) {
    return "met";
  }
  if (low > budget) {
    return "missed";
  }
  return ratio <= budget ? "met, within the noise" : "missed, within the noise";
}

// Times of each variant of the site, for each kind of load: [page, floor program, no program].
const VARIANTS = ["page", "program", "none"];
const results = []; // [name, times of each variant, the floor of the budget, budget]
const folders = {
  page: site,
  program: await mkdtemp(join(tmpdir(), "planet-scanner-floor-program-")),
  none: await mkdtemp(join(tmpdir(), "planet-scanner-floor-")),
};
await makeProgramFloor(folders.program);
await makeFloor(folders.none);
const files = new Set();

let servers = await Promise.all(VARIANTS.map((variant) => serve(folders[variant])));
for (const engine of ["chromium", "firefox"]) {
  const browser = await launchPuppeteer(engine);
  await timeToMenu(browser, servers[0].origin); // the first start warms the engine up
  const times = VARIANTS.map(() => []);
  for (let load = 0; load < loads; load += 1) {
    for (const [index, server] of servers.entries()) {
      times[index].push(await timeToMenu(browser, server.origin, index === 0 ? files : undefined));
    }
  }
  await browser.close();
  results.push([engine, times, "program", PROGRAM_BUDGET]);
}
await Promise.all(servers.map((server) => server.close()));
// The browser loads these for the page too, outside the page's own requests.
files.add("/sw.js");
files.add("/manifest.webmanifest");

servers = await Promise.all(
  VARIANTS.map((variant) => serve(folders[variant], 0, { gzip: true, cache: true })),
);
const chromium = await launchPuppeteer("chromium");
await phoneVisits(chromium, servers[0].origin);
const firstTimes = VARIANTS.map(() => []);
const repeatTimes = VARIANTS.map(() => []);
for (let load = 0; load < loads; load += 1) {
  for (const [index, server] of servers.entries()) {
    const [first, repeat] = await phoneVisits(chromium, server.origin);
    firstTimes[index].push(first);
    repeatTimes[index].push(repeat);
  }
}
await chromium.close();
await Promise.all(servers.map((server) => server.close()));
await rm(folders.program, { recursive: true });
await rm(folders.none, { recursive: true });
results.push(["first visit", firstTimes, "none", DOWNLOAD_BUDGET]);
results.push(["repeat visit", repeatTimes, "program", PROGRAM_BUDGET]);

let withinBudget = true;
console.log(`Navigation to the menu on screen, median of ${loads} loads (ms): the page, the floor`);
console.log("program and no program; on loopback in Chromium and Firefox, then on a phone's");
console.log("network (Fast 4G, gzip) in Chromium. The ratio is the page's to its budget's floor.");
console.log("              page  program  none   ratio   95% interval   budget");
const FLOOR_NAMES = { program: "of the floor program", none: "of no program" };
results.forEach(([name, times, floor, budget], index) => {
  const result = ratioOf(times[0], times[VARIANTS.indexOf(floor)]);
  withinBudget &&= result.ratio <= budget;
  const medians = times.map((variantTimes, variant) =>
    median(variantTimes).toFixed(0).padStart([5, 8, 5][variant]),
  );
  console.log(
    `${name.padEnd(12)} ${medians.join(" ")}   ${result.ratio.toFixed(2)}x` +
      `   ${result.low.toFixed(2)}-${result.high.toFixed(2)}x` +
      `     ${budget}x ${FLOOR_NAMES[floor]}: ${verdict(result, budget)}`,
  );
  if (index === 1) {
    console.log("");
  }
});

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
  `\nBudgets: the menu within ${PROGRAM_BUDGET}x the floor program (on loopback and on a repeat ` +
    `visit) and ${DOWNLOAD_BUDGET}x no program (on a first visit), at most ${SIZE_BUDGET / 1000} KB ` +
    `compressed: ${withinBudget ? "met" : "NOT met"}.`,
);
process.exitCode = withinBudget ? 0 : 1;
