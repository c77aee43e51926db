// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The page in a real browser, used as a person uses it: keys typed, text pasted, the screen
// read. The program's standard output is taken from the page's "program-output" events and
// compared byte for byte with the transcripts' expected output.
//
//   BROWSER=chromium|firefox SITE=<site folder> TRANSCRIPT_DIR=<folder> \
//   TRANSCRIPTS="<input>=<expected>,..." node --test tests/web/page.test.mjs

import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { launchBrowser } from "./browsers.mjs";
import { serve } from "./server.mjs";

const { BROWSER, SITE, TRANSCRIPT_DIR, TRANSCRIPTS } = process.env;
const transcripts = TRANSCRIPTS.split(",").map((pair) => pair.split("="));
const ENDED_NOTICE = "[The program has ended. Press Enter to run it again.]";
const PAUSE_PROMPT = "Press any key to continue . . .";
const DESCRIPTION_10_3_7 =
  "The planet is uncomfortable but habitable to humans, with modest amounts of minerals." +
  "The planet is covered in seas, with little land.";

let server;
let browser;

before(async () => {
  server = await serve(SITE);
  browser = await launchBrowser(BROWSER);
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// Runs in the page before its own scripts: keeps what the program wrote and when it waited.
function recordProgram() {
  const record = { output: [], events: [] };
  window.programRecord = record;
  document.addEventListener("program-output", (event) => record.output.push(...event.detail));
  for (const type of ["program-reading", "program-pausing", "program-exit"]) {
    document.addEventListener(type, (event) => record.events.push({ type, detail: event.detail }));
  }
}

// A fresh page, as a new visitor opens it, waiting at the menu.
async function openPage({ width = 1024, height = 768 } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const messages = [];
  const requests = [];
  page.on("console", (message) => messages.push(`${message.type()}: ${message.text()}`));
  page.on("pageerror", (error) => messages.push(`page error: ${error.message}`));
  page.on("request", (request) => requests.push(request.url()));
  await page.setViewport({ width, height });
  await page.evaluateOnNewDocument(recordProgram);
  await page.goto(`${server.origin}/`);
  await settle(page, 0);
  return { page, messages, requests, close: () => context.close() };
}

function events(page) {
  return page.evaluate(() => window.programRecord.events.map((event) => event.type));
}

// Waits for the program to wait again, for a line, for the pause's key or for nothing (it
// ended), after the count of such waits given, and says which.
async function settle(page, count) {
  await page.waitForFunction((seen) => window.programRecord.events.length > seen, {}, count);
  return (await events(page)).at(-1);
}

async function output(page) {
  return Buffer.from(await page.evaluate(() => window.programRecord.output));
}

async function exitStatus(page) {
  await page.waitForFunction(() =>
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
  await page.waitForFunction(
    (wanted) => document.querySelector(".xterm-rows").textContent.includes(wanted),
    {},
    text,
  );
}

// Whether the browser gives a screen reader a text of that name. Chromium's tree is read whole
// (its name queries leave out plain text); Firefox is asked by name, over WebDriver BiDi.
async function inAccessibilityTree(page, name) {
  if (BROWSER === "firefox") {
    return (await page.$(`::-p-aria(${JSON.stringify(name)})`)) !== null;
  }
  const names = [];
  const walk = (node) => {
    names.push(node.name);
    node.children?.forEach(walk);
  };
  walk(await page.accessibility.snapshot({ interestingOnly: false }));
  return names.includes(name);
}

async function pressKey(page, key, { control = false } = {}) {
  if (control) {
    await page.keyboard.down("Control");
  }
  await page.keyboard.press(key);
  if (control) {
    await page.keyboard.up("Control");
  }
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
  return page.keyboard.type(character);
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
      await page.keyboard.type(reply);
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
    await page.keyboard.type("x");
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
    await page.keyboard.type("2 1 2 3");
    assert.equal(await handOver(page, "Enter"), "program-pausing");
    assert.deepEqual(await output(page), report);
    await close();
  });

  test("lines typed before the program asks are kept for its reads", async () => {
    const { page, close } = await openPage();
    await page.keyboard.type("0");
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
    await page.keyboard.type("3");
    await pressKey(page, "Backspace");
    await page.keyboard.type("2 10 -33");
    await pressKey(page, "Backspace");
    await page.keyboard.type(" 7");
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
    await page.keyboard.type("2");
    await handOver(page, "Enter");
    await page.keyboard.type("5");
    assert.equal(await handOver(page, "Enter"), "program-reading");
    assert.equal(await handOver(page, "KeyD", { control: true }), "program-pausing");
    const wanted = await readFile(join(TRANSCRIPT_DIR, "typed-5_0_0.out"));
    assert.deepEqual(await output(page), wanted);
    await close();
  });

  test("Ctrl-C interrupts the run", async () => {
    const { page, close } = await openPage();
    await page.keyboard.type("2");
    await handOver(page, "Enter");
    await page.keyboard.type("12");
    await pressKey(page, "KeyC", { control: true });
    assert.equal(await exitStatus(page), 130);
    await waitForScreen(page, ENDED_NOTICE);
    const rows = await screen(page);
    assert.deepEqual(rows.slice(4, 8), ["2", "Enter x:", "12^C", ENDED_NOTICE]);
    assert.doesNotMatch((await output(page)).toString(), /Scanning/);

    // The interrupted run takes nothing from the next one.
    await handOver(page, "Enter");
    await page.keyboard.type("2 10 -3 7");
    assert.equal(await handOver(page, "Enter"), "program-pausing");
    assert.match((await output(page)).toString(), /The planet at 10:-3:7 is unnamed\./);
    await close();
  });

  test("text that arrives with no key, as from a phone keyboard, reaches the program once", async () => {
    const { page, close } = await openPage();
    for (const character of "2 10 -3 7") {
      await page.keyboard.sendCharacter(character);
    }
    assert.equal(await handOver(page, "Enter"), "program-pausing");
    assert.match((await output(page)).toString(), /The planet at 10:-3:7 is unnamed\./);
    await waitForScreen(page, PAUSE_PROMPT);
    assert.ok((await screen(page)).includes("2 10 -3 7"));
    await close();
  });
});

describe(`safe to host, usable by everyone, in ${BROWSER}`, () => {
  test("asks only its own origin, and logs nothing", async () => {
    const { page, messages, requests, close } = await openPage();
    await page.keyboard.type("2 10 -3 7");
    await handOver(page, "Enter");
    assert.deepEqual(messages, []);
    assert.ok(requests.length > 0);
    for (const url of requests) {
      assert.ok(url.startsWith(`${server.origin}/`), url);
    }
    await close();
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

  test("the report is in the accessibility tree, and the terminal has the focus", async () => {
    const { page, close } = await openPage();
    assert.ok(await page.evaluate(() => document.activeElement.closest("#terminal") !== null));
    assert.equal(await page.title(), "Planet Scanner");
    assert.equal(await page.evaluate(() => document.documentElement.lang), "en");
    await page.keyboard.type("2 10 -3 7");
    await handOver(page, "Enter");
    const sentence = "The planet at 10:-3:7 is unnamed.";
    await page.waitForFunction(
      (wanted) => document.querySelector(".xterm-accessibility-tree")?.textContent.includes(wanted),
      {},
      sentence,
    );
    assert.ok(await inAccessibilityTree(page, sentence), "not in the accessibility tree");
    await close();
  });

  test("at a phone's width the page does not scroll sideways, and long lines wrap", async () => {
    const { page, close } = await openPage({ width: 390, height: 844 });
    await page.keyboard.type("2 10 -3 7");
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
});
