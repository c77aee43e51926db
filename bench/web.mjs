// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The page's benchmark: how long from navigation until the menu is on screen, and how much the
// page downloads. Each load is a fresh browser context (no cache, no storage); the median of
// the loads is reported, beside two floors measured in the same run, load for load: the same
// page running the least program that it can run (page_floor.cpp, built with the program's
// flags and bundled with the same script, which writes the menu and waits for a line), and the
// page's own shell with no program at all (its index.html with its scripts taken out, and one
// script that writes the menu into the transcript and shows the line).
// - On this machine's loopback, in Chromium and Firefox.
// - On a phone's network, in Chromium, with the files compressed (gzip) and cacheable: a first
//   visit over DevTools' "Fast 4G" conditions, then a repeat visit in the same context, which
//   the page and the floors answer from their service workers.
// Sizes are of every file the page loads, raw and compressed with gzip -9, and of those that it
// loads before the menu is on screen.
//
//   node bench/web.mjs [site folder, by default build/web/site] [loads, by default 15]
//
// The floor program is taken from page-floor/ beside the site, where the web build puts it.
//
// Budgets: the menu within 1.1 times the floor program's time on loopback and on a repeat visit,
// and within 1.1 times the shell's on a first visit, where the download of the program and the
// script counts; at most 30 KB compressed before the menu, and 40 KB in all. Each ratio comes
// with its 95% interval (a bootstrap over the loads, which keeps each page load with the floor's
// load beside it), which says whether the loads were enough to tell the ratio from its budget.
// The exit status is 1 when a ratio or a size is over its budget.

import { execFileSync } from "node:child_process";
import { cp, mkdtemp, readFile, rm, stat, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchPuppeteer } from "../tests/web/browsers.mjs";
import { serve } from "../tests/web/server.mjs";

const [site = "build/web/site", loadsArgument = "15"] = process.argv.slice(2);
const loads = Number(loadsArgument);
const MENU = " 2:Co-ordinates";
const PROGRAM_BUDGET = 1.1; // of the floor program
const DOWNLOAD_BUDGET = 1.1; // of the shell, on a first visit
const MENU_SIZE_BUDGET = 30 * 1000; // compressed, before the menu
const SIZE_BUDGET = 40 * 1000; // compressed, in all
const RESAMPLES = 4000;
// DevTools' "Fast 4G": 9 Mbit/s down, 1.5 Mbit/s up, 60 ms of latency, each scaled as DevTools
// scales its presets to match real networks (90% of the throughput, 2.75 times the latency).
const FAST_4G = {
  offline: false,
  downloadThroughput: ((9 * 1000 * 1000) / 8) * 0.9,
  uploadThroughput: ((1.5 * 1000 * 1000) / 8) * 0.9,
  latency: 60 * 2.75,
};

// The shell: the site's page with its scripts taken out, and one script that writes the menu
// and shows the line, then starts the service worker as the page does once it has started. Its
// worker keeps its own files, the program's among them, as the page's does.
const SHELL_SCRIPT = `document.getElementById("transcript").append("QX: Vantorel\\nOmrel V\\n 1:Random Planet\\n 2:Co-ordinates\\n");
document.getElementById("line").hidden = false;
document.getElementById("reply").focus();
setTimeout(() => import("./offline.js").then(({ workOffline }) => workOffline()));
`;

// The floor program: the site with the least program, and its script, in the program's place.
async function makeProgramFloor(folder) {
  await cp(site, folder, { recursive: true });
  await cp(join(site, "..", "page-floor"), folder, { recursive: true });
}

async function makeShell(folder) {
  await cp(site, folder, { recursive: true });
  const page = await readFile(join(site, "index.html"), "utf8");
  const shell = page
    .replace(/\s*<link rel="preload"[^>]*>/g, "")
    .replace(/\s*<script [^>]*><\/script>/g, "")
    .replace("</head>", '  <script type="module" src="shell.js"></script>\n  </head>');
  await writeFile(join(folder, "index.html"), shell);
  await writeFile(join(folder, "shell.js"), SHELL_SCRIPT);
  const worker = await readFile(join(site, "sw.js"), "utf8");
  await writeFile(join(folder, "sw.js"), worker.replace('"./"', '"./", "shell.js"'));
}

// Runs in the page before its scripts: notes the time at which the menu shows on screen, and
// the files that the page has asked for by then.
function watchForMenu(menu) {
  new MutationObserver((_, observer) => {
    if (document.getElementById("transcript")?.textContent.includes(menu)) {
      window.menuShownAt = performance.now();
      window.filesAtMenu = performance
        .getEntriesByType("resource")
        .map((entry) => new URL(entry.name).pathname);
      observer.disconnect();
    }
  }).observe(document, { childList: true, subtree: true, characterData: true });
}

// One visit in a context, optionally over a network's conditions: the time to the menu. The
// service worker has kept the site before the visit counts as over. Every file asked for goes
// into files.all, and those asked for before the menu into files.beforeMenu.
async function visit(context, origin, { network, files } = {}) {
  const page = await context.newPage();
  page.on("request", (request) => files?.all.add(new URL(request.url()).pathname));
  if (network) {
    const client = await page.createCDPSession();
    await client.send("Network.emulateNetworkConditions", network);
  }
  await page.evaluateOnNewDocument(watchForMenu, MENU);
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.menuShownAt !== undefined);
  const shownAt = await page.evaluate(() => window.menuShownAt);
  for (const path of ["/", ...(await page.evaluate(() => window.filesAtMenu))]) {
    files?.beforeMenu.add(path);
  }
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

// Times of each variant of the site, for each kind of load: [page, floor program, shell].
const VARIANTS = ["page", "program", "shell"];
const results = []; // [name, times of each variant, the floor of the budget, budget]
const folders = {
  page: site,
  program: await mkdtemp(join(tmpdir(), "planet-scanner-floor-program-")),
  shell: await mkdtemp(join(tmpdir(), "planet-scanner-shell-")),
};
await makeProgramFloor(folders.program);
await makeShell(folders.shell);
const files = { all: new Set(), beforeMenu: new Set() };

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
files.all.add("/sw.js");
files.all.add("/manifest.webmanifest");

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
await rm(folders.shell, { recursive: true });
results.push(["first visit", firstTimes, "shell", DOWNLOAD_BUDGET]);
results.push(["repeat visit", repeatTimes, "program", PROGRAM_BUDGET]);

let withinBudget = true;
console.log(`Navigation to the menu on screen, median of ${loads} loads (ms): the page, the floor`);
console.log("program and the shell with no program; on loopback in Chromium and Firefox, then on");
console.log(
  "a phone's network (Fast 4G, gzip) in Chromium. The ratio is the page's to its floor's.",
);
console.log("              page  program  shell   ratio   95% interval   budget");
const FLOOR_NAMES = { program: "of the floor program", shell: "of the shell" };
results.forEach(([name, times, floor, budget], index) => {
  const result = ratioOf(times[0], times[VARIANTS.indexOf(floor)]);
  withinBudget &&= result.ratio <= budget;
  const medians = times.map((variantTimes, variant) =>
    median(variantTimes).toFixed(0).padStart([5, 8, 6][variant]),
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

console.log("\nWhat the page loads (bytes; * before the menu):");
console.log("file                          raw   gzip -9");
const sizes = { all: [0, 0], beforeMenu: [0, 0] };
for (const path of [...files.all].sort()) {
  const file = join(site, path === "/" ? "index.html" : path);
  const size = (await stat(file)).size;
  const gzipped = execFileSync("gzip", ["-9", "-c", file]).length;
  const beforeMenu = files.beforeMenu.has(path);
  for (const [kind, counted] of [
    ["all", true],
    ["beforeMenu", beforeMenu],
  ]) {
    if (counted) {
      sizes[kind][0] += size;
      sizes[kind][1] += gzipped;
    }
  }
  const name = `${path === "/" ? "index.html" : path.slice(1)}${beforeMenu ? " *" : ""}`;
  console.log(`${name.padEnd(24)} ${String(size).padStart(8)} ${String(gzipped).padStart(9)}`);
}
for (const [kind, label] of [
  ["beforeMenu", "before the menu"],
  ["all", "all"],
]) {
  const [size, gzipped] = sizes[kind];
  console.log(`${label.padEnd(24)} ${String(size).padStart(8)} ${String(gzipped).padStart(9)}`);
}
withinBudget &&= sizes.beforeMenu[1] <= MENU_SIZE_BUDGET && sizes.all[1] <= SIZE_BUDGET;

console.log(
  `\nBudgets: the menu within ${PROGRAM_BUDGET}x the floor program (on loopback and on a repeat ` +
    `visit) and ${DOWNLOAD_BUDGET}x the shell (on a first visit); at most ` +
    `${MENU_SIZE_BUDGET / 1000} KB compressed before the menu and ${SIZE_BUDGET / 1000} KB in ` +
    `all: ${withinBudget ? "met" : "NOT met"}.`,
);
process.exitCode = withinBudget ? 0 : 1;
