// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// What the page's suites share: the recorder of the program's output and waits, which runs in
// the page before its own scripts, and the steps and checks of a session, on a page of
// browsers.mjs. The expected outputs are read from TRANSCRIPT_DIR.

import assert from "node:assert/strict";
import { readFile, readdir, utimes, writeFile } from "node:fs/promises";
import { join } from "node:path";

export const PAUSE_PROMPT = "Press any key to continue . . . ";
export const STANDARD_REPLIES = ["2", "10", "-3", "7"];

// Runs in the page before its own scripts: keeps what the program wrote, when it waited, what
// went wrong in the page (for WebKit, whose driver can't hear the console), and every file that
// the page made to be downloaded (a Blob given an address).
export function recordProgram() {
  const record = { output: [], events: [], errors: [], files: [] };
  window.programRecord = record;
  const addressOf = URL.createObjectURL;
  URL.createObjectURL = (file) => {
    record.files.push(file);
    return addressOf.call(URL, file);
  };
  document.addEventListener("program-output", (event) => record.output.push(...event.detail));
  for (const type of ["program-reading", "program-pausing", "program-exit"]) {
    document.addEventListener(type, (event) => record.events.push({ type, detail: event.detail }));
  }
  window.addEventListener("error", (event) => record.errors.push(String(event.message)));
  window.addEventListener("unhandledrejection", (event) =>
    record.errors.push(String(event.reason)),
  );
}

// The recorder as a script's source, for a browser that can't run it before the page's own.
export const RECORDER_SOURCE = `(${recordProgram})();`;

export function expectedOutput(name) {
  return readFile(join(process.env.TRANSCRIPT_DIR, `${name}.out`));
}

export function events(page) {
  return page.evaluate(() => window.programRecord.events.map((event) => event.type));
}

// Waits for the program to wait again, for a line, for the pause's key or for nothing (it
// ended), after the count of such waits given, and says which.
export async function settle(page, count) {
  await page.waitFor((seen) => window.programRecord.events.length > seen, count);
  return (await events(page)).at(-1);
}

export async function output(page) {
  return Buffer.from(await page.evaluate(() => window.programRecord.output));
}

// What the page logged: the console (Chromium and Firefox), or the errors the page saw.
export async function logged(page) {
  return page.messages ?? page.evaluate(() => window.programRecord.errors);
}

// Presses a key that hands input over (Enter, Ctrl-D) and waits for the program to take it.
export async function handOver(page, key, options) {
  const count = (await events(page)).length;
  await page.press(key, options);
  return settle(page, count);
}

// Types the standard replies into a page that waits at the menu, and checks the whole report.
export async function expectStandardReport(page) {
  await settle(page, 0);
  await page.type("2 10 -3 7");
  assert.equal(await handOver(page, "Enter"), "program-pausing");
  assert.deepEqual(await output(page), await expectedOutput("typed-10_-3_7"));
}

// Waits until the program waits for its pause's key, and gives the report's coordinates.
export async function reportedPlanet(page) {
  await page.waitFor(() => window.programRecord.events.at(-1)?.type === "program-pausing");
  const report = (await output(page)).toString();
  return report.match(/The planet at (-?\d+:-?\d+:-?\d+) is unnamed\./)[1];
}

// Waits until the page's service worker keeps the site, in the one cache of a build ending so.
export function untilKept(page, build = "") {
  return page.waitFor(async (ending) => {
    const registration = await navigator.serviceWorker.getRegistration();
    const names = await caches.keys();
    return registration?.active && !registration.waiting && names.length === 1
      ? names[0].endsWith(ending)
      : false;
  }, build);
}

// Waits until the page has fetched the last files of its start, the modules that come after the
// first paint. A reload before then cancels their fetch, which Firefox logs as an error of the
// worker.
export function untilStarted(page) {
  return page.waitFor(() =>
    ["planet.js", "offline.js"].every(
      (name) => performance.getEntriesByName(new URL(name, location.href).href).length > 0,
    ),
  );
}

// The site's build, as its worker names its cache.
export async function buildOf(site) {
  const worker = await readFile(join(site, "sw.js"), "utf8");
  return worker.match(/const CACHE = `\$\{PREFIX\}([0-9a-f]+)`/)[1];
}

// Makes the copy of the site in folder a build of its own, whose name is the build's with its
// first digit replaced by mark, a letter that no hexadecimal digit is: every file that the page
// loads carries the mark (the page, its style, its script, the program, whose mark is a custom
// section that the script reads from the program it compiled, and the two modules that the page
// loads once it has started), and the worker's cache has the build's name. The files are dated
// later than any of an earlier build, as a new upload is: servers' validators have whole
// seconds, and a file of the same size and second would pass for unchanged. With prefix, the
// page's script starts with it (the recorder, for WebKit).
let uploads = 0;
export async function markBuild(site, folder, mark, prefix = "") {
  const build = await buildOf(site);
  // The script keeps the programs it compiles, to read their marks.
  const keepPrograms = `const markedPrograms = [];
{
  const compile = WebAssembly.compileStreaming;
  WebAssembly.compileStreaming = (...source) =>
    compile(...source).then((program) => (markedPrograms.push(program), program));
}`;
  const programMark = `export const programBuild = () => new TextDecoder().decode(
  WebAssembly.Module.customSections(markedPrograms[0], "build")[0]);`;
  const program = await readFile(join(site, "planet-scanner.wasm"));
  const section = Buffer.from([0, 7, 5, ...Buffer.from(`build${mark}`)]);
  const marked = { "planet-scanner.wasm": Buffer.concat([program, section]) };
  const moduleMark = `export const build = "${mark}";`;
  for (const [file, before, after] of [
    ["page.css", "", `:root { --build: "${mark}"; }`],
    ["page.js", `${prefix}${keepPrograms}\n`, `${moduleMark}\n${programMark}`],
    ["planet.js", "", moduleMark],
    ["offline.js", "", moduleMark],
  ]) {
    marked[file] = `${before}${await readFile(join(site, file), "utf8")}\n${after}\n`;
  }
  const page = await readFile(join(site, "index.html"), "utf8");
  marked["index.html"] = page.replace("</head>", `<meta name="build" content="${mark}" /></head>`);
  const worker = await readFile(join(site, "sw.js"), "utf8");
  marked["sw.js"] = worker.replace(build, `${mark}${build.slice(1)}`);
  uploads += 1;
  const uploaded = Date.now() / 1000 + uploads * 2;
  for (const [file, contents] of Object.entries(marked)) {
    await writeFile(join(folder, file), contents);
    await utimes(join(folder, file), uploaded, uploaded);
  }
  return `${mark}${build.slice(1)}`;
}

// The marks of the files of the page that is open, once it has every file that it loads: the
// page, its style, its script, the program and the two modules loaded later. The modules are
// taken from the page's own, which importing them again gives.
export async function buildsOfPage(page) {
  await settle(page, 0);
  await untilStarted(page);
  return page.evaluate(async () => {
    const module = (name) => import(new URL(name, location.href).href);
    const script = await module("page.js");
    return [
      document.querySelector('meta[name="build"]').content,
      getComputedStyle(document.documentElement).getPropertyValue("--build").trim().slice(1, -1),
      script.build,
      script.programBuild(),
      (await module("planet.js")).build,
      (await module("offline.js")).build,
    ];
  });
}

// Every file that the page asked for is a file of the site, which its worker or its host has.
async function expectFilesOfSite(page, site) {
  const files = new Set(["", ...(await readdir(site))]); // "" is the page's own address
  const asked = await page.evaluate(() =>
    [
      ...performance.getEntriesByType("navigation"),
      ...performance.getEntriesByType("resource"),
    ].map((entry) => new URL(entry.name).pathname.split("/").at(-1)),
  );
  for (const file of asked) {
    assert.ok(files.has(file), `the page asked for ${file}, which the site does not have`);
  }
}

// A new build, which must be the page within two reloads of a page that has kept an earlier
// one, never a mix of the two, not even in what the page loads once it has started: site is the
// tested site, folder the copy that a server serves, page the open page, kept by its worker.
// Each page gets every file that it asks for, and nothing is logged.
export async function expectUpdate(page, site, folder, prefix) {
  const x = ["x", "x", "x", "x", "x", "x"];
  const y = ["y", "y", "y", "y", "y", "y"];
  const first = await markBuild(site, folder, "x", prefix);
  await page.reload();
  await untilKept(page, first);
  await page.reload();
  assert.deepEqual(await buildsOfPage(page), x);

  const second = await markBuild(site, folder, "y", prefix);
  await page.reload();
  assert.deepEqual(await buildsOfPage(page), x, "the first reload");
  // The new build takes over while the page lives, and the page goes on with its own files: its
  // report, and the picture drawn after it.
  await untilKept(page, second);
  await expectStandardReport(page);
  await page.waitFor(() => document.getElementById("planet").dataset.planet);
  assert.deepEqual(await buildsOfPage(page), x, "the first reload, once the new build is in");
  await expectFilesOfSite(page, site);
  // The address now links to the planet reported, which the new build scans again.
  await page.reload();
  assert.deepEqual(await buildsOfPage(page), y, "the second reload");
  assert.equal(await reportedPlanet(page), "10:-3:7");
  assert.deepEqual(await output(page), await expectedOutput("typed-10_-3_7"));
  await expectFilesOfSite(page, site);
  assert.deepEqual(await logged(page), []);
}
