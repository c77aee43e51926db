// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The page in a real browser, used as a person uses it: keys typed, text pasted, the screen
// read, links followed, the network gone. The program's standard output is taken from the
// page's "program-output" events and compared byte for byte with the transcripts' expected
// output. WebKit runs what its WebDriver can drive; each test it leaves out says why.
//
//   BROWSER=chromium|firefox|webkit SITE=<site folder> TRANSCRIPT_DIR=<folder> \
//   TRANSCRIPTS="<input>=<expected>,..." node --test tests/web/page.test.mjs

import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { cp, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchBrowser } from "./browsers.mjs";
import { serve } from "./server.mjs";

const { BROWSER, SITE, TRANSCRIPT_DIR, TRANSCRIPTS } = process.env;
const WEBKIT = BROWSER === "webkit";
const CHROMIUM = BROWSER === "chromium";
const transcripts = TRANSCRIPTS.split(",").map((pair) => pair.split("="));
const ENDED_NOTICE = "[The program has ended. Press Enter to run it again.]";
const PAUSE_PROMPT = "Press any key to continue . . .";
const DESCRIPTION_10_3_7 =
  "The planet is uncomfortable but habitable to humans, with modest amounts of minerals." +
  "The planet is covered in seas, with little land.";

let server;
let browser;

// WebDriver runs no script before the page's own: WebKit's pages get the recorder from the
// server, at the head of the page's module, which the service worker keeps too.
function serveSite(folder, port = 0) {
  const source = `(${recordProgram})();`;
  return serve(folder, port, { inject: WEBKIT ? { into: "/terminal.mjs", source } : undefined });
}

before(async () => {
  server = await serveSite(SITE);
  browser = await launchBrowser(BROWSER);
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// Runs in the page before its own scripts: keeps what the program wrote, when it waited, and
// what went wrong in the page (for WebKit, whose driver can't hear the console).
function recordProgram() {
  const record = { output: [], events: [], errors: [] };
  window.programRecord = record;
  document.addEventListener("program-output", (event) => record.output.push(...event.detail));
  for (const type of ["program-reading", "program-pausing", "program-exit"]) {
    document.addEventListener(type, (event) => record.events.push({ type, detail: event.detail }));
  }
  window.addEventListener("error", (event) => record.errors.push(String(event.message)));
  window.addEventListener("unhandledrejection", (event) =>
    record.errors.push(String(event.reason)),
  );
}

// A fresh page, as a new visitor opens it (at the address given), waiting at the menu.
async function openPage({ width = 1024, height = 768, phone = false, address = "/" } = {}) {
  const page = await browser.newPage({ width, height, phone, beforeLoad: recordProgram });
  const requests = [];
  page.puppeteer?.on("request", (request) => requests.push(request.url()));
  await page.goto(`${server.origin}${address}`);
  await settle(page, 0);
  return { page, messages: page.messages, requests, close: () => page.close() };
}

function events(page) {
  return page.evaluate(() => window.programRecord.events.map((event) => event.type));
}

// Waits for the program to wait again, for a line, for the pause's key or for nothing (it
// ended), after the count of such waits given, and says which.
async function settle(page, count) {
  await page.waitFor((seen) => window.programRecord.events.length > seen, count);
  return (await events(page)).at(-1);
}

async function output(page) {
  return Buffer.from(await page.evaluate(() => window.programRecord.output));
}

async function exitStatus(page) {
  await page.waitFor(() =>
    window.programRecord.events.some((event) => event.type === "program-exit"),
  );
  return page.evaluate(
    () => window.programRecord.events.findLast((event) => event.type === "program-exit").detail,
  );
}

// What the terminal shows, row by row, without trailing blanks.
async function screen(page) {
  return (await rawScreen(page)).map((row) => row.trimEnd());
}

// Rows as wide as the terminal: a line wrapped at a blank keeps it.
function rawScreen(page) {
  return page.evaluate(() =>
    [...document.querySelectorAll(".xterm-rows > div")].map((row) =>
      row.textContent.replaceAll("\u00a0", " "),
    ),
  );
}

// The rows from the one after the first to the one before the second, as one line.
async function rowsBetween(page, first, second) {
  const rows = await screen(page);
  const start = rows.indexOf(first) + 1;
  const end = rows.indexOf(second, start);
  return (await rawScreen(page)).slice(start, end).join("").trimEnd();
}

async function waitForScreen(page, text) {
  await page.waitFor(
    (wanted) => document.querySelector(".xterm-rows")?.textContent.includes(wanted),
    text,
  );
}

// Whether the browser gives a screen reader a text of that name. Chromium's tree is read whole
// (its name queries leave out plain text); Firefox is asked by name, over WebDriver BiDi.
async function inAccessibilityTree(page, name) {
  if (BROWSER === "firefox") {
    return (await page.puppeteer.$(`::-p-aria(${JSON.stringify(name)})`)) !== null;
  }
  const names = [];
  const walk = (node) => {
    names.push(node.name);
    node.children?.forEach(walk);
  };
  walk(await page.puppeteer.accessibility.snapshot({ interestingOnly: false }));
  return names.includes(name);
}

function pressKey(page, key, options) {
  return page.press(key, options);
}

// Presses a key that hands input over (Enter, Ctrl-D) and waits for the program to take it.
async function handOver(page, key, options) {
  const count = (await events(page)).length;
  await pressKey(page, key, options);
  return settle(page, count);
}

function paste(page, text) {
  return page.evaluate(async (pasted) => {
    const { terminal } = await import(new URL("terminal.mjs", location.href).href);
    terminal.paste(pasted);
  }, text);
}

// Bytes that no keyboard sends become what a person can type that the program reads alike: a
// non-ASCII letter for bytes that are not text, Ctrl and a key for a control character.
async function textOf(input) {
  const bytes = await readFile(join(TRANSCRIPT_DIR, `${input}.in`));
  return new TextDecoder().decode(bytes).replaceAll("\ufffd", "é");
}

const CONTROL_KEYS = { "\0": " ", "\x01": "KeyA", "\v": "KeyK", "\f": "KeyL" };

async function typeCharacter(page, character) {
  if (character === "\n" || character === "\r") {
    return handOver(page, "Enter");
  }
  if (character === "\t") {
    return pressKey(page, "Tab");
  }
  if (character in CONTROL_KEYS) {
    return pressKey(page, CONTROL_KEYS[character], { control: true });
  }
  return page.type(character);
}

// End of input, as a file ends: Ctrl-D until the program stops asking.
async function endInput(page, last) {
  while (last === "program-reading") {
    last = await handOver(page, "KeyD", { control: true });
  }
  return last;
}

async function expectTranscript(page, last, expected, input) {
  assert.equal(await endInput(page, last), "program-pausing", `${input}: no pause`);
  const wanted = await readFile(join(TRANSCRIPT_DIR, `${expected}.out`));
  assert.equal((await output(page)).toString("latin1"), wanted.toString("latin1"), input);
  await pressKey(page, "KeyQ");
  assert.equal(await exitStatus(page), 0);
}

describe(`transcripts in ${BROWSER}`, () => {
  for (const [input, expected] of transcripts) {
    test(`${input}, pasted at the menu`, async () => {
      const { page, close } = await openPage();
      const text = await textOf(input);
      const count = (await events(page)).length;
      await paste(page, text);
      // A last line with no line end waits in the terminal, as it would for Enter or Ctrl-D.
      const last = text.endsWith("\n")
        ? await settle(page, count)
        : await handOver(page, "KeyD", { control: true });
      await expectTranscript(page, last, expected, input);
      await close();
    });

    test(`${input}, typed a line at a time`, async () => {
      const { page, close } = await openPage();
      let last = "program-reading";
      for (const character of await textOf(input)) {
        if (last !== "program-reading") {
          break; // the program reads no further: the rest would be typed at the pause
        }
        last = (await typeCharacter(page, character)) ?? last;
      }
      await expectTranscript(page, last, expected, input);
      await close();
    });
  }

  test("the screen shows the dialogue with the echoed replies, then the pause", async () => {
    const { page, close } = await openPage();
    for (const reply of ["2", "10", "-3", "7"]) {
      await page.type(reply);
      await handOver(page, "Enter");
    }
    await waitForScreen(page, PAUSE_PROMPT);
    const rows = await screen(page);
    assert.deepEqual(rows.slice(0, 16), [
      "QX: Vantorel",
      "Omrel V",
      " 1:Random Planet",
      " 2:Co-ordinates",
      "2",
      "Enter x:",
      "10",
      "Enter y:",
      "-3",
      "Enter z:",
      "7",
      "Scanning for planets in system.",
      "...",
      "Planet found!",
      "The planet at 10:-3:7 is unnamed.",
      "Known planet data:",
    ]);
    // The description, wrapped at the terminal's width, then the trailer's empty line.
    assert.equal(await rowsBetween(page, "Known planet data:", ""), DESCRIPTION_10_3_7);
    const pause = rows.indexOf(PAUSE_PROMPT);
    assert.equal(rows[pause - 1], "");
    assert.deepEqual(rows.slice(pause + 1).filter(Boolean), []);
    await close();
  });
});

describe(`the pause and a new run in ${BROWSER}`, () => {
  test("waits for a key, ends the run, and Enter starts a fresh one", async () => {
    const { page, close } = await openPage();
    // A line typed ahead of the pause doesn't count: only a key pressed after its prompt does.
    await paste(page, "2 1 2 3\nq\n");
    assert.equal(await settle(page, 1), "program-pausing");
    const report = await output(page);
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.deepEqual(await events(page), ["program-reading", "program-pausing"]);
    await pressKey(page, "KeyQ");
    assert.equal(await exitStatus(page), 0);
    await waitForScreen(page, ENDED_NOTICE);
    const rows = await screen(page);
    assert.equal(rows[rows.indexOf(ENDED_NOTICE) - 1], PAUSE_PROMPT, "the key was echoed");

    // Other keys leave the ended run alone; Enter clears the terminal and starts a new one.
    await page.type("x");
    assert.equal((await events(page)).at(-1), "program-exit");
    await page.evaluate(() => {
      window.programRecord.output = [];
    });
    await handOver(page, "Enter");
    await waitForScreen(page, " 2:Co-ordinates");
    assert.deepEqual((await screen(page)).slice(0, 5), [
      "QX: Vantorel",
      "Omrel V",
      " 1:Random Planet",
      " 2:Co-ordinates",
      "",
    ]);
    await page.type("2 1 2 3");
    assert.equal(await handOver(page, "Enter"), "program-pausing");
    assert.deepEqual(await output(page), report);
    await close();
  });

  test("lines typed before the program asks are kept for its reads", async () => {
    const { page, close } = await openPage();
    await page.type("0");
    await handOver(page, "Enter");
    await pressKey(page, "KeyQ");
    await exitStatus(page);
    // Enter starts the run; the replies after it are typed before the new program exists.
    const count = (await events(page)).length;
    await page.evaluate(async () => {
      const { terminal } = await import(new URL("terminal.mjs", location.href).href);
      window.programRecord.output = [];
      terminal.input("\r2\r10\r-3\r7\r");
    });
    assert.equal(await settle(page, count), "program-pausing");
    const wanted = await readFile(join(TRANSCRIPT_DIR, "typed-10_-3_7.out"));
    assert.deepEqual(await output(page), wanted);
    await close();
  });
});

describe(`the terminal's keys in ${BROWSER}`, () => {
  test("Backspace erases the character before it", async () => {
    const { page, close } = await openPage();
    await page.type("3");
    await pressKey(page, "Backspace");
    await page.type("2 10 -33");
    await pressKey(page, "Backspace");
    await page.type(" 7");
    assert.equal(await handOver(page, "Enter"), "program-pausing");
    assert.match((await output(page)).toString(), /The planet at 10:-3:7 is unnamed\./);
    await waitForScreen(page, PAUSE_PROMPT);
    assert.ok((await screen(page)).includes("2 10 -3 7"));
    await close();
  });

  test("Ctrl-D at the menu ends the input: a random planet", async () => {
    const { page, close } = await openPage();
    assert.equal(await handOver(page, "KeyD", { control: true }), "program-pausing");
    const report = (await output(page)).toString();
    assert.match(report, /\n 2:Co-ordinates\nSelecting\.\.\.\nScanning for planets in system\./);
    const [x, y, z] = report
      .match(/The planet at (-?\d+):(-?\d+):(-?\d+) is unnamed\./)
      .slice(1)
      .map(Number);
    assert.ok(x >= -2499 && x <= 2500 && y >= -49 && y <= 50 && z >= -2499 && z <= 2500);
    await close();
  });

  test("Ctrl-D after 2 and 5: the planet at 5:0:0", async () => {
    const { page, close } = await openPage();
    await page.type("2");
    await handOver(page, "Enter");
    await page.type("5");
    assert.equal(await handOver(page, "Enter"), "program-reading");
    assert.equal(await handOver(page, "KeyD", { control: true }), "program-pausing");
    const wanted = await readFile(join(TRANSCRIPT_DIR, "typed-5_0_0.out"));
    assert.deepEqual(await output(page), wanted);
    await close();
  });

  test("Ctrl-C interrupts the run", async () => {
    const { page, close } = await openPage();
    await page.type("2");
    await handOver(page, "Enter");
    await page.type("12");
    await pressKey(page, "KeyC", { control: true });
    assert.equal(await exitStatus(page), 130);
    await waitForScreen(page, ENDED_NOTICE);
    const rows = await screen(page);
    assert.deepEqual(rows.slice(4, 8), ["2", "Enter x:", "12^C", ENDED_NOTICE]);
    assert.doesNotMatch((await output(page)).toString(), /Scanning/);

    // The interrupted run takes nothing from the next one.
    await handOver(page, "Enter");
    await page.type("2 10 -3 7");
    assert.equal(await handOver(page, "Enter"), "program-pausing");
    assert.match((await output(page)).toString(), /The planet at 10:-3:7 is unnamed\./);
    await close();
  });

  test("text that arrives with no key, as from a phone keyboard, reaches the program once", async () => {
    const { page, close } = await openPage();
    for (const character of "2 10 -3 7") {
      await page.sendCharacter(character);
    }
    assert.equal(await handOver(page, "Enter"), "program-pausing");
    assert.match((await output(page)).toString(), /The planet at 10:-3:7 is unnamed\./);
    await waitForScreen(page, PAUSE_PROMPT);
    assert.ok((await screen(page)).includes("2 10 -3 7"));
    await close();
  });
});

describe(`safe to host, usable by everyone, in ${BROWSER}`, () => {
  // WebKit's driver hears neither requests nor the console: the page's own list of what it
  // loaded, and the errors the page saw, stand in for them.
  test("asks only its own origin, and logs nothing", async () => {
    const { page, messages, requests, close } = await openPage();
    await page.type("2 10 -3 7");
    await handOver(page, "Enter");
    assert.deepEqual(messages ?? (await page.evaluate(() => window.programRecord.errors)), []);
    const urls = page.puppeteer
      ? requests
      : await page.evaluate(() => performance.getEntriesByType("resource").map(({ name }) => name));
    assert.ok(urls.length > 0);
    for (const url of urls) {
      assert.ok(url.startsWith(`${server.origin}/`), url);
    }
    await close();
  });

  test("a host that lacks the program still gets the terminal, and the failure is reported", async () => {
    const folder = await mkdtemp(join(tmpdir(), "planet-scanner-site-"));
    await cp(SITE, folder, { recursive: true });
    await rm(join(folder, "planet-scanner.wasm"));
    const site = await serveSite(folder);
    const page = await browser.newPage({ beforeLoad: recordProgram });
    await page.goto(`${site.origin}/`);
    await page.waitFor(() => document.querySelector("#terminal .xterm") !== null);
    const pageErrors = async () =>
      page.messages?.filter((message) => message.startsWith("page error")) ??
      page.evaluate(() => window.programRecord.errors);
    for (let tries = 0; (await pageErrors()).length === 0 && tries < 50; tries += 1) {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    assert.equal((await pageErrors()).length, 1, page.messages?.join("\n"));
    await page.close();
    await site.close();
    await rm(folder, { recursive: true });
  });

  test("the Content-Security-Policy refuses inline script and inline style", async () => {
    const { page, close } = await openPage();
    const refused = await page.evaluate(async () => {
      const violations = [];
      document.addEventListener("securitypolicyviolation", (event) =>
        violations.push(event.effectiveDirective),
      );
      const script = document.createElement("script");
      script.textContent = "window.inlineScriptRan = true;";
      const style = document.createElement("style");
      style.textContent = "h1 { visibility: hidden; }";
      document.head.append(script, style);
      const heading = document.querySelector("h1");
      heading.setAttribute("style", "display: none;");
      await new Promise((resolve) => setTimeout(resolve, 100));
      const shown = getComputedStyle(heading);
      return {
        script: window.inlineScriptRan === true,
        style: shown.visibility === "hidden",
        attribute: shown.display === "none",
        violations: violations.sort(),
      };
    });
    assert.deepEqual(refused, {
      script: false,
      style: false,
      attribute: false,
      violations: ["script-src-elem", "style-src-attr", "style-src-elem"],
    });
    await close();
  });

  const noTree = WEBKIT && "WebDriver has no query of the accessibility tree";
  test(
    "the report is in the accessibility tree, and the terminal has the focus",
    { skip: noTree },
    async () => {
      const { page, close } = await openPage();
      assert.ok(await page.evaluate(() => document.activeElement.closest("#terminal") !== null));
      assert.equal(await page.evaluate(() => document.title), "Planet Scanner");
      assert.equal(await page.evaluate(() => document.documentElement.lang), "en");
      await page.type("2 10 -3 7");
      await handOver(page, "Enter");
      const sentence = "The planet at 10:-3:7 is unnamed.";
      await page.waitFor(
        (wanted) =>
          document.querySelector(".xterm-accessibility-tree")?.textContent.includes(wanted),
        sentence,
      );
      assert.ok(await inAccessibilityTree(page, sentence), "not in the accessibility tree");
      await close();
    },
  );

  for (const width of [390, 320]) {
    test(`at a phone's width, ${width} pixels, the page does not scroll sideways, and long lines wrap`, async () => {
      const { page, close } = await openPage({ width, height: 844, phone: true });
      await page.type("2 10 -3 7");
      await handOver(page, "Enter");
      await waitForScreen(page, PAUSE_PROMPT);
      const widths = await page.evaluate(() => ({
        page: document.documentElement.scrollWidth,
        window: window.innerWidth,
        terminal: document.querySelector(".xterm-screen").getBoundingClientRect().right,
      }));
      assert.ok(widths.page <= widths.window, JSON.stringify(widths));
      assert.ok(widths.terminal <= widths.window, JSON.stringify(widths));
      const rows = await screen(page);
      const start = rows.indexOf("Known planet data:") + 1;
      assert.ok(rows.indexOf("", start) - start >= 3, "the description does not wrap");
      assert.equal(await rowsBetween(page, "Known planet data:", ""), DESCRIPTION_10_3_7);
      await close();
    });
  }
});

// Waits until the program waits for its pause's key, and gives the report's coordinates.
async function reportedPlanet(page) {
  await page.waitFor(() => window.programRecord.events.at(-1)?.type === "program-pausing");
  const report = (await output(page)).toString();
  return report.match(/The planet at (-?\d+:-?\d+:-?\d+) is unnamed\./)[1];
}

describe(`planet links in ${BROWSER}`, () => {
  test("a link types 2 and its coordinates, each at its prompt, and the report shows", async () => {
    const { page, close } = await openPage({ address: "/#10:-3:7" });
    assert.equal(await reportedPlanet(page), "10:-3:7");
    const wanted = await readFile(join(TRANSCRIPT_DIR, "typed-10_-3_7.out"));
    assert.deepEqual(await output(page), wanted);
    await waitForScreen(page, PAUSE_PROMPT);
    const rows = await screen(page);
    assert.deepEqual(rows.slice(4, 11), ["2", "Enter x:", "10", "Enter y:", "-3", "Enter z:", "7"]);
    assert.equal(await page.evaluate(() => location.hash), "#10:-3:7");
    await close();
  });

  test("after a report the address links to the planet shown, with no new history entry", async () => {
    const { page, close } = await openPage();
    const entries = await page.evaluate(() => history.length);
    await handOver(page, "KeyD", { control: true }); // a random planet
    const planet = await reportedPlanet(page);
    assert.equal(await page.evaluate(() => location.hash), `#${planet}`);
    assert.equal(await page.evaluate(() => history.length), entries);
    await close();
  });

  test("a new link in an open page starts a run for it, and so does the back button", async () => {
    const { page, close } = await openPage({ address: "/#1:2:3" });
    await waitForScreen(page, "The planet at 1:2:3 is unnamed.");
    await page.evaluate(() => (location.hash = "#-4:5:2147483647"));
    await waitForScreen(page, "The planet at -4:5:2147483647 is unnamed.");
    await waitForScreen(page, PAUSE_PROMPT);
    assert.equal((await screen(page))[0], "QX: Vantorel", "not a new run");
    await page.evaluate(() => history.back());
    await waitForScreen(page, "The planet at 1:2:3 is unnamed.");
    assert.equal(await page.evaluate(() => location.hash), "#1:2:3");
    await close();
  });

  test("anything else after # is ignored: the menu waits, and nothing is logged", async () => {
    for (const hash of ["#1:2", "#a:b:c", "#2147483648:0:0", "#1:2:3:4", "#%20", "#01:2:3"]) {
      const { page, messages, close } = await openPage({ address: `/${hash}` });
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.deepEqual(await events(page), ["program-reading"], hash);
      assert.match((await output(page)).toString(), /\n 2:Co-ordinates\n$/, hash);
      assert.deepEqual(messages ?? (await page.evaluate(() => window.programRecord.errors)), []);
      await close();
    }
  });
});

// Types the standard replies into a page that waits at the menu, and checks the whole report.
async function expectStandardReport(page) {
  await settle(page, 0);
  await page.type("2 10 -3 7");
  assert.equal(await handOver(page, "Enter"), "program-pausing");
  const wanted = await readFile(join(TRANSCRIPT_DIR, "typed-10_-3_7.out"));
  assert.deepEqual(await output(page), wanted);
}

// Waits until the page's service worker keeps the site, in the one cache of a build ending so.
function untilKept(page, build = "") {
  return page.waitFor(async (ending) => {
    const registration = await navigator.serviceWorker.getRegistration();
    const names = await caches.keys();
    return registration?.active && !registration.waiting && names.length === 1
      ? names[0].endsWith(ending)
      : false;
  }, build);
}

describe(`offline, and updated, in ${BROWSER}`, () => {
  test("with the network gone, a reload, a new tab and the installed app scan planets", async () => {
    const site = await serveSite(SITE);
    const page = await browser.newPage({ beforeLoad: recordProgram });
    await page.goto(`${site.origin}/`);
    await untilKept(page);
    await site.close();

    await page.reload();
    await expectStandardReport(page);
    const tab = await page.newTab(`${site.origin}/`);
    await expectStandardReport(tab);
    // The installed app opens the manifest's start address.
    const start = await tab.evaluate(async () => {
      const manifest = await (await fetch("manifest.webmanifest")).json();
      return new URL(manifest.start_url, new URL("manifest.webmanifest", location.href)).href;
    });
    const app = await tab.newTab(start);
    await expectStandardReport(app);
    await page.close();
  });

  test("a new build is the page within two reloads, and no load mixes two builds", async () => {
    const folder = await mkdtemp(join(tmpdir(), "planet-scanner-site-"));
    await cp(SITE, folder, { recursive: true });
    const worker = await readFile(join(SITE, "sw.js"), "utf8");
    const build = worker.match(/const CACHE = `\$\{PREFIX\}([0-9a-f]+)`/)[1];
    // Marks five files of the page as of a build: the page, its style, its module, the
    // program's loader and the program, whose mark (a custom section) the page's module reads
    // from the program it compiled. The second build also has another name, as any change to the
    // site gives it.
    const programMark = `export const programBuild = new TextDecoder().decode(
      WebAssembly.Module.customSections(await program, "build")[0]);`;
    async function makeBuild(name) {
      const program = await readFile(join(SITE, "planet-scanner.wasm"));
      const section = Buffer.from([0, 7, 5, ...Buffer.from(`build${name}`)]);
      await writeFile(join(folder, "planet-scanner.wasm"), Buffer.concat([program, section]));
      for (const [file, mark] of [
        ["index.html", `<meta name="build" content="${name}" />`],
        ["page.css", `:root { --build: "${name}"; }`],
        ["terminal.mjs", `export const build = "${name}";\n${programMark}`],
        ["planet-scanner.mjs", `export const build = "${name}";`],
      ]) {
        const original = await readFile(join(SITE, file), "utf8");
        const marked =
          file === "index.html"
            ? original.replace("</head>", `${mark}</head>`)
            : `${original}\n${mark}\n`;
        await writeFile(join(folder, file), marked);
      }
      await writeFile(join(folder, "sw.js"), worker.replace(build, `${name}${build.slice(1)}`));
    }
    const buildsOfPage = async (page) =>
      (await settle(page, 0)) &&
      page.evaluate(async () => [
        document.querySelector('meta[name="build"]').content,
        getComputedStyle(document.documentElement).getPropertyValue("--build").trim().slice(1, -1),
        (await import(new URL("terminal.mjs", location.href).href)).build,
        (await import(new URL("planet-scanner.mjs", location.href).href)).build,
        (await import(new URL("terminal.mjs", location.href).href)).programBuild,
      ]);

    await makeBuild("a");
    const site = await serveSite(folder);
    const page = await browser.newPage({ beforeLoad: recordProgram });
    await page.goto(`${site.origin}/`);
    await untilKept(page, `a${build.slice(1)}`);
    await page.reload();
    assert.deepEqual(await buildsOfPage(page), ["a", "a", "a", "a", "a"]);

    await makeBuild("b");
    await page.reload();
    assert.deepEqual(await buildsOfPage(page), ["a", "a", "a", "a", "a"], "the first reload");
    await expectStandardReport(page);
    await untilKept(page, `b${build.slice(1)}`);
    // The address now links to the planet reported, which the new build scans again.
    await page.reload();
    assert.deepEqual(await buildsOfPage(page), ["b", "b", "b", "b", "b"], "the second reload");
    assert.equal(await reportedPlanet(page), "10:-3:7");
    assert.deepEqual(await output(page), await readFile(join(TRANSCRIPT_DIR, "typed-10_-3_7.out")));
    await page.close();
    await site.close();
    await rm(folder, { recursive: true });
  });

  const notInstallable = !CHROMIUM && "only Chromium reports installability";
  test("Chromium finds the page installable", { skip: notInstallable }, async () => {
    // In a profile as a person's: an incognito context never installs.
    const page = await browser.newProfilePage();
    await page.goto(`${server.origin}/`);
    await untilKept(page);
    const client = await page.puppeteer.createCDPSession();
    const { installabilityErrors } = await client.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
    await page.close();
  });
});

describe(`on a phone in ${BROWSER}`, () => {
  test("an on-screen keyboard's room taken, the terminal refits and the pause is in sight", async () => {
    const { page, close } = await openPage({ width: 390, height: 844, phone: true });
    const viewport = await page.evaluate(
      () => document.querySelector('meta[name="viewport"]').content,
    );
    assert.match(viewport, /interactive-widget=resizes-content/);
    await page.type("2 10 -3 7");
    await handOver(page, "Enter");
    await waitForScreen(page, PAUSE_PROMPT);
    const rowsBefore = (await rawScreen(page)).length;
    await page.setSize(390, 260);
    await page.waitFor(
      (before) => document.querySelectorAll(".xterm-rows > div").length < before,
      rowsBefore,
    );
    assert.ok((await screen(page)).includes(PAUSE_PROMPT), (await screen(page)).join("\n"));
    await close();
  });

  test("a tap on the terminal focuses its input, which asks for no completions", async () => {
    const { page, close } = await openPage({ width: 390, height: 844, phone: true });
    await page.evaluate(() => document.activeElement.blur());
    await page.tap(".xterm-screen");
    const input = await page.evaluate(() => {
      const focused = document.activeElement;
      return {
        inTerminal: focused.closest("#terminal") !== null,
        attributes: ["autocomplete", "autocorrect", "autocapitalize", "spellcheck"].map((name) =>
          focused.getAttribute(name),
        ),
      };
    });
    assert.deepEqual(input, { inTerminal: true, attributes: ["off", "off", "off", "false"] });
    await close();
  });

  const noIme = !CHROMIUM && "only Chromium's protocol composes text as an input method does";
  test(
    "a phone keyboard's composed and corrected text reaches the program once",
    { skip: noIme },
    async () => {
      const { page, close } = await openPage({ width: 390, height: 844, phone: true });
      const client = await page.puppeteer.createCDPSession();
      for (const [composing, committed] of [
        [["2"], "2 "],
        [["1", "10"], "10 "],
        [["-", "-e", "-3"], "-3 "],
        [["7"], "7"],
      ]) {
        for (const text of composing) {
          await client.send("Input.imeSetComposition", {
            text,
            selectionStart: text.length,
            selectionEnd: text.length,
          });
        }
        await client.send("Input.insertText", { text: committed });
      }
      assert.equal(await handOver(page, "Enter"), "program-pausing");
      const wanted = await readFile(join(TRANSCRIPT_DIR, "typed-10_-3_7.out"));
      assert.deepEqual(await output(page), wanted);
      await close();
    },
  );
});
