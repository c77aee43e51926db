// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The page in a real browser, used as a person uses it: lines typed and pasted, keys pressed,
// the screen tapped, the transcript read and copied, links followed, the network gone. The
// program's standard output is taken from the page's "program-output" events and compared byte
// for byte with the transcripts' expected output. WebKit runs what its WebDriver can drive;
// each test it leaves out says why.
//
//   BROWSER=chromium|firefox|webkit SITE=<site folder> TRANSCRIPT_DIR=<folder> \
//   TRANSCRIPTS="<input>=<expected>,..." node --test tests/web/page.test.mjs

import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { cp, mkdtemp, readFile, rm } from "node:fs/promises";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchBrowser } from "./browsers.mjs";
import { serve } from "./server.mjs";
import {
  PAUSE_PROMPT,
  RECORDER_SOURCE,
  STANDARD_REPLIES,
  events,
  expectStandardReport,
  expectUpdate,
  expectedOutput,
  handOver,
  logged,
  output,
  recordProgram,
  reportedPlanet,
  settle,
  untilKept,
} from "./session.mjs";

const { BROWSER, SITE, TRANSCRIPT_DIR, TRANSCRIPTS } = process.env;
const WEBKIT = BROWSER === "webkit";
const CHROMIUM = BROWSER === "chromium";
const transcripts = TRANSCRIPTS.split(",").map((pair) => pair.split("="));
const ENDED_NOTICE = "[The program has ended.]";
const PHONE = { width: 393, height: 851, phone: true };

let server;
let browser;

// WebDriver runs no script before the page's own: WebKit's pages get the recorder (and a test's
// stand-ins) from the server, at the head of the page's module, which the service worker keeps
// too.
function serveSite(folder, port = 0, source = RECORDER_SOURCE) {
  const inject = WEBKIT ? { into: "/console.js", source } : undefined;
  return serve(folder, port, { inject });
}

before(async () => {
  server = await serveSite(SITE);
  browser = await launchBrowser(BROWSER);
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// A fresh page, as a new visitor opens it (at the address given), waiting at the menu; in the
// browser given, and with a script of the test's (stub, a source) run before the page's own.
async function openPage({
  width = 1024,
  height = 768,
  phone = false,
  address = "/",
  stub,
  within = browser,
} = {}) {
  const source = stub ? `${RECORDER_SOURCE}\n${stub}` : RECORDER_SOURCE;
  const site = stub && WEBKIT ? await serveSite(SITE, 0, source) : server;
  const page = await within.newPage({ width, height, phone, beforeLoad: source });
  const requests = [];
  page.puppeteer?.on("request", (request) => requests.push(request.url()));
  await page.goto(`${site.origin}${address}`);
  await settle(page, 0);
  async function close() {
    await page.close();
    if (site !== server) {
      await site.close();
    }
  }
  return { page, requests, close };
}

// Whether an element (a selector), or the transcript's first ("banner") or last ("prompt") text,
// is wholly within the window, once the page has drawn two more frames.
function inSight(page, what) {
  return page.evaluate(async (wanted) => {
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    const texts = document.getElementById("transcript").childNodes;
    const range = document.createRange();
    range.selectNodeContents(wanted === "banner" ? texts[0] : texts[texts.length - 1]);
    const shown = ["banner", "prompt"].includes(wanted) ? range : document.querySelector(wanted);
    const { top, bottom } = shown.getBoundingClientRect();
    return top >= 0 && bottom <= window.innerHeight;
  }, what);
}

async function exitStatus(page) {
  await page.waitFor(() =>
    window.programRecord.events.some((event) => event.type === "program-exit"),
  );
  return page.evaluate(
    () => window.programRecord.events.findLast((event) => event.type === "program-exit").detail,
  );
}

// The transcript's text, as the screen shows it and as innerText gives it.
function transcript(page) {
  return page.evaluate(() => document.getElementById("transcript").innerText);
}

async function waitForTranscript(page, text) {
  await page.waitFor(
    (wanted) => document.getElementById("transcript").innerText.includes(wanted),
    text,
  );
}

function focused(page) {
  return page.evaluate(() => document.activeElement?.id ?? "");
}

// Types each reply into the line as a person does, with Enter after each.
async function typeReplies(page, replies) {
  let last;
  for (const reply of replies) {
    await page.type(reply);
    last = await handOver(page, "Enter");
  }
  return last;
}

// A paste into the line, as the browser delivers it to the page. A paste of a single line is the
// browser's own business: its text is inserted as a phone keyboard inserts text.
function paste(page, text) {
  if (!/[\r\n]/.test(text)) {
    return text ? page.sendCharacter(text) : undefined;
  }
  return page.evaluate((pasted) => {
    const clipboardData = new DataTransfer();
    const event = new ClipboardEvent("paste", { clipboardData, bubbles: true, cancelable: true });
    // Firefox copies the data given, which leaves none: the event's own takes it.
    event.clipboardData.setData("text/plain", pasted);
    document.getElementById("reply").dispatchEvent(event);
  }, text);
}

// The session as a terminal shows it at the pause: the program's output, each reply echoed
// after the prompt it answers, then the pause's prompt.
async function typedSession(expected, replies) {
  const prompts = [" 2:Co-ordinates\n", "Enter x:\n", "Enter y:\n", "Enter z:\n"];
  let session = await readFile(join(TRANSCRIPT_DIR, `${expected}.out`), "latin1");
  replies.forEach((reply, index) => {
    session = session.replace(prompts[index], `${prompts[index]}${reply}\n`);
  });
  return `${session}${PAUSE_PROMPT}`;
}

// Bytes that no keyboard sends become what a person can type that the program reads alike: a
// non-ASCII letter for bytes that are not text; a space for a control character that is white
// space, which no text field takes from a key; the same letter for any other control character.
async function textOf(input, { typed = false } = {}) {
  const bytes = await readFile(join(TRANSCRIPT_DIR, `${input}.in`));
  const text = new TextDecoder().decode(bytes).replaceAll("\ufffd", "é");
  return typed ? text.replace(/[\t\v\f]/g, " ").replace(/[^\P{Cc}\r\n]/gu, "é") : text;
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
  const wanted = await expectedOutput(expected);
  assert.equal((await output(page)).toString("latin1"), wanted.toString("latin1"), input);
  await page.press("KeyQ");
  assert.equal(await exitStatus(page), 0);
}

describe(`transcripts in ${BROWSER}`, () => {
  for (const [input, expected] of transcripts) {
    test(`${input}, pasted at the menu`, async () => {
      const { page, close } = await openPage();
      const text = await textOf(input);
      const count = (await events(page)).length;
      await paste(page, text);
      // A last line with no line end waits in the line, as it would for Enter or Ctrl-D.
      const last = /[\r\n]$/.test(text)
        ? await settle(page, count)
        : await handOver(page, "KeyD", { control: true });
      await expectTranscript(page, last, expected, input);
      await close();
    });

    test(`${input}, typed a line at a time`, async () => {
      const { page, close } = await openPage();
      let last = "program-reading";
      for (const character of await textOf(input, { typed: true })) {
        if (last !== "program-reading") {
          break; // the program reads no further: the rest would be typed at the pause
        }
        last = /[\r\n]/.test(character)
          ? await handOver(page, "Enter")
          : ((await page.type(character)) ?? last);
      }
      await expectTranscript(page, last, expected, input);
      await close();
    });
  }

  test("the transcript is the session as a terminal shows it, to the end of the run", async () => {
    const { page, close } = await openPage();
    assert.equal(await typeReplies(page, STANDARD_REPLIES), "program-pausing");
    await waitForTranscript(page, PAUSE_PROMPT);
    const session = await typedSession("typed-10_-3_7", STANDARD_REPLIES);
    assert.equal(await transcript(page), session);
    await page.press("KeyQ");
    assert.equal(await exitStatus(page), 0);
    assert.equal(await transcript(page), `${session}\n${ENDED_NOTICE}\n`);
    // The log holds the session alone: the controls stand outside it.
    assert.equal(await page.evaluate(() => document.querySelector("#transcript *")), null);
    await close();
  });
});

describe(`the pause and a new run in ${BROWSER}`, () => {
  test("a key after the pause's prompt ends the run, and Enter starts a fresh one", async () => {
    const { page, close } = await openPage();
    // A line typed ahead of the pause doesn't count: only a key pressed after its prompt does.
    await paste(page, "2 1 2 3\nq\n");
    assert.equal(await settle(page, 1), "program-pausing");
    const report = await output(page);
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.deepEqual(await events(page), ["program-reading", "program-pausing"]);
    await page.press(" ");
    assert.equal(await exitStatus(page), 0);
    await waitForTranscript(page, ENDED_NOTICE);
    assert.ok((await transcript(page)).endsWith(`${PAUSE_PROMPT}\n${ENDED_NOTICE}\n`));

    // Other keys leave the ended run alone; Enter clears the transcript and starts a new one.
    await page.type("x");
    assert.equal((await events(page)).at(-1), "program-exit");
    await page.evaluate(() => (window.programRecord.output = []));
    assert.equal(await handOver(page, "Enter"), "program-reading");
    assert.equal(
      await transcript(page),
      "QX: Vantorel\nOmrel V\n 1:Random Planet\n 2:Co-ordinates\n",
    );
    await page.type("2 1 2 3");
    assert.equal(await handOver(page, "Enter"), "program-pausing");
    assert.deepEqual(await output(page), report);
    await close();
  });

  test("a tap at the pause ends the run without focusing the line; Scan again starts a new run", async () => {
    const { page, close } = await openPage(PHONE);
    await paste(page, "2 10 -3 7\n");
    await waitForTranscript(page, PAUSE_PROMPT);
    await page.tap("#transcript");
    assert.equal(await exitStatus(page), 0);
    assert.notEqual(await focused(page), "reply");
    assert.equal(await page.evaluate(() => document.getElementById("ended").hidden), false);

    const count = (await events(page)).length;
    await page.tap("#again");
    assert.equal(await settle(page, count), "program-reading");
    assert.match(await transcript(page), /^QX: Vantorel\n[^]* 2:Co-ordinates\n$/);
    assert.equal(await page.evaluate(() => document.getElementById("line").hidden), false);
    await close();
  });

  test("lines entered before the program asks are kept for its reads", async () => {
    const { page, close } = await openPage();
    await typeReplies(page, ["0"]);
    await page.press("KeyQ");
    await exitStatus(page);
    // Scan again starts the run; the lines are entered before the new program exists.
    const count = (await events(page)).length;
    await page.evaluate((replies) => {
      window.programRecord.output = [];
      document.getElementById("again").click();
      const field = document.getElementById("reply");
      for (const reply of replies) {
        field.value = reply;
        document.getElementById("line").requestSubmit();
      }
    }, STANDARD_REPLIES);
    assert.equal(await settle(page, count), "program-pausing");
    const wanted = await expectedOutput("typed-10_-3_7");
    assert.deepEqual(await output(page), wanted);
    await close();
  });
});

describe(`the Continue button in ${BROWSER}`, () => {
  // Each way of pressing it ends the run once, and starts no other.
  for (const how of ["a click", "Enter", "Space"]) {
    test(`at the pause, Continue stands where the line stood; ${how} on it ends the run`, async () => {
      const { page, close } = await openPage();
      assert.equal(await typeReplies(page, STANDARD_REPLIES), "program-pausing");
      const shown = await page.evaluate(() => ({
        line: document.getElementById("line").hidden,
        button: document.getElementById("continue").hidden,
        name: document.getElementById("continue").textContent,
      }));
      assert.deepEqual(shown, { line: true, button: false, name: "Continue" });
      assert.equal(await focused(page), "continue");
      if (how === "a click") {
        await page.click("#continue");
      } else {
        await page.press(how === "Enter" ? "Enter" : " ");
      }
      assert.equal(await exitStatus(page), 0);
      await new Promise((resolve) => setTimeout(resolve, 300));
      const after = (await events(page)).slice(STANDARD_REPLIES.length);
      assert.deepEqual(after, ["program-pausing", "program-exit"]);
      await close();
    });
  }
});

describe(`the keyboard in ${BROWSER}`, () => {
  test("the line has the focus on load and after every prompt, and is named by the prompt", async () => {
    const { page, close } = await openPage();
    assert.equal(await focused(page), "reply");
    const name = () => page.evaluate(() => document.getElementById("reply").ariaLabel);
    assert.equal(await name(), "QX: Vantorel Omrel V 1:Random Planet 2:Co-ordinates");
    for (const [reply, prompt] of [
      ["2", "Enter x:"],
      ["10", "Enter y:"],
    ]) {
      await typeReplies(page, [reply]);
      assert.equal(await focused(page), "reply", prompt);
      assert.equal(await name(), prompt);
    }
    await close();
  });

  test("keys typed with the focus elsewhere go into the line; after a run, Enter starts one", async () => {
    const { page, close } = await openPage();
    await page.evaluate(() => document.activeElement.blur());
    await page.type("2 10 -3 7");
    assert.equal(await handOver(page, "Enter"), "program-pausing");
    await page.press("KeyQ");
    await exitStatus(page);
    await page.evaluate(() => document.activeElement.blur());
    assert.equal(await handOver(page, "Enter"), "program-reading");
    await close();
  });

  test("Up and Down bring back the replies of this page, newest first, and the line being typed", async () => {
    const { page, close } = await openPage();
    await typeReplies(page, ["2", "10", "10", "7"]);
    await page.press("KeyQ");
    await exitStatus(page);
    await handOver(page, "Enter"); // a new run, whose menu waits
    await page.type("11");
    // The line and where its cursor stands, after each key.
    const line = () =>
      page.evaluate(() => {
        const field = document.getElementById("reply");
        return `${field.value}|${field.selectionStart}`;
      });
    for (const [key, after] of [
      ["ArrowUp", "7|1"],
      ["ArrowUp", "10|2"], // 10, entered twice in a row, is kept once
      ["ArrowUp", "2|1"],
      ["ArrowUp", "2|1"], // the oldest
      ["ArrowDown", "10|2"],
      ["ArrowDown", "7|1"],
      ["ArrowDown", "11|2"], // the line being typed
      ["ArrowDown", "11|2"],
      ["ArrowUp", "7|1"],
    ]) {
      await page.press(key);
      assert.equal(await line(), after, `after ${key}`);
    }
    // A reply brought back is entered as typed: 7 at the menu scans 0:0:0.
    assert.equal(await handOver(page, "Enter"), "program-pausing");
    assert.match(await transcript(page), / 2:Co-ordinates\n7\n/);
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
    assert.equal(await typeReplies(page, ["2", "5"]), "program-reading");
    assert.equal(await handOver(page, "KeyD", { control: true }), "program-pausing");
    const wanted = await expectedOutput("typed-5_0_0");
    assert.deepEqual(await output(page), wanted);
    await close();
  });

  test("Ctrl-C interrupts the run, and the next run takes nothing from it", async () => {
    const { page, close } = await openPage();
    await typeReplies(page, ["2"]);
    await page.type("12");
    await page.press("KeyC", { control: true });
    assert.equal(await exitStatus(page), 130);
    const lines = (await transcript(page)).split("\n");
    assert.deepEqual(lines.slice(4, 8), ["2", "Enter x:", "12^C", ENDED_NOTICE]);
    assert.doesNotMatch((await output(page)).toString(), /Scanning/);
    // No planet to hand on; the session can still be saved.
    const controls = await page.evaluate(() => ({
      copy: document.getElementById("copy").hidden,
      save: document.getElementById("save").download,
    }));
    assert.deepEqual(controls, { copy: true, save: "planet-scanner-session.txt" });

    await handOver(page, "Enter");
    await page.type("2 10 -3 7");
    assert.equal(await handOver(page, "Enter"), "program-pausing");
    assert.match((await output(page)).toString(), /The planet at 10:-3:7 is unnamed\./);
    await close();
  });
});

// What an Android keyboard sends to a text field, through Chrome's input method: each reply
// below is given to the page in one breath, Enter included, as the keyboard sends it.
const androidShapes = {
  // Each character a key with key code 229 and its text inserted, then Enter at once.
  "each character a key-code-229 key with its text inserted": (reply) =>
    [...reply].flatMap((character) => [
      [
        "Input.dispatchKeyEvent",
        { type: "rawKeyDown", windowsVirtualKeyCode: 229, key: "Unidentified" },
      ],
      ["Input.insertText", { text: character }],
      [
        "Input.dispatchKeyEvent",
        { type: "keyUp", windowsVirtualKeyCode: 229, key: "Unidentified" },
      ],
    ]),
  // The reply composed a character at a time, a slip corrected on the way, then committed.
  "each reply composed, corrected and committed": (reply) => [
    ...[...reply, "e"].map((_, index, characters) => {
      const text = index === characters.length - 1 ? `${reply}e` : reply.slice(0, index + 1);
      return [
        "Input.imeSetComposition",
        { text, selectionStart: text.length, selectionEnd: text.length },
      ];
    }),
    [
      "Input.imeSetComposition",
      { text: reply, selectionStart: reply.length, selectionEnd: reply.length },
    ],
    ["Input.insertText", { text: reply }],
  ],
};
const ENTER_KEY = [
  [
    "Input.dispatchKeyEvent",
    { type: "keyDown", key: "Enter", code: "Enter", windowsVirtualKeyCode: 13, text: "\r" },
  ],
  [
    "Input.dispatchKeyEvent",
    { type: "keyUp", key: "Enter", code: "Enter", windowsVirtualKeyCode: 13 },
  ],
];

describe(`on a phone in ${BROWSER}`, () => {
  const noIme = !CHROMIUM && "only Chromium's protocol types as an input method does";
  for (const [shape, keysOf] of Object.entries(androidShapes)) {
    test(`an Android keyboard, ${shape}, gives the planet typed`, { skip: noIme }, async () => {
      const { page, close } = await openPage(PHONE);
      await page.tap("#reply");
      const client = await page.puppeteer.createCDPSession();
      let last;
      for (const reply of STANDARD_REPLIES) {
        const count = (await events(page)).length;
        await Promise.all(
          [...keysOf(reply), ...ENTER_KEY].map(([method, parameters]) =>
            client.send(method, parameters),
          ),
        );
        last = await settle(page, count);
      }
      assert.equal(last, "program-pausing");
      await waitForTranscript(page, PAUSE_PROMPT);
      assert.equal(await transcript(page), await typedSession("typed-10_-3_7", STANDARD_REPLIES));
      await close();
    });
  }

  const noTouch = !CHROMIUM && "only Chromium emulates a touch screen";
  test(
    "on a touch screen nothing takes the focus, until a tap on the transcript",
    { skip: noTouch },
    async () => {
      const { page, close } = await openPage({ ...PHONE, address: "/#10:-3:7" });
      await waitForTranscript(page, PAUSE_PROMPT);
      assert.equal(await focused(page), "", "the link's run raised the keyboard");
      await page.tap("#continue");
      await exitStatus(page);
      assert.equal(await focused(page), "", "the end took the focus");
      const count = (await events(page)).length;
      await page.tap("#again");
      await settle(page, count);
      assert.equal(await focused(page), "", "a new run raised the keyboard");
      await page.tap("#transcript");
      assert.equal(await focused(page), "reply");
      await close();
    },
  );

  for (const width of [393, 320]) {
    test(`at ${width} pixels, no word of the report is split across rows, and nothing scrolls sideways`, async () => {
      const { page, close } = await openPage({ ...PHONE, width });
      await paste(page, "2 10 -3 7\n");
      await waitForTranscript(page, PAUSE_PROMPT);
      const layout = await page.evaluate(() => {
        const element = document.getElementById("transcript");
        element.normalize();
        // The rows that a range of text takes; WebKit adds an empty box at a row's start.
        const rowsOf = (range) =>
          new Set(
            [...range.getClientRects()]
              .filter((rect) => rect.width > 0)
              .map((rect) => Math.round(rect.top)),
          ).size;
        const split = [];
        let rows = 0;
        for (const node of element.childNodes) {
          for (const word of node.data.matchAll(/\S+/g)) {
            const range = document.createRange();
            range.setStart(node, word.index);
            range.setEnd(node, word.index + word[0].length);
            if (rowsOf(range) > 1) {
              split.push(word[0]);
            }
          }
          const whole = document.createRange();
          whole.selectNodeContents(node);
          rows += rowsOf(whole);
        }
        return {
          split,
          rows,
          lines: element.innerText.split("\n").length,
          page: document.documentElement.scrollWidth,
          window: window.innerWidth,
        };
      });
      assert.deepEqual(layout.split, []);
      assert.ok(layout.rows > layout.lines, "the description does not wrap");
      assert.ok(layout.page <= layout.window, JSON.stringify(layout));
      await close();
    });
  }

  test("with an on-screen keyboard's room taken, the pause is in sight", async () => {
    const { page, close } = await openPage(PHONE);
    const viewport = await page.evaluate(
      () => document.querySelector('meta[name="viewport"]').content,
    );
    assert.match(viewport, /interactive-widget=resizes-content/);
    await page.setSize(320, 260);
    await paste(page, "2 10 -3 7\n");
    await waitForTranscript(page, PAUSE_PROMPT);
    // The page scrolls at its next frame.
    await page.waitFor(() => {
      const range = document.createRange();
      range.selectNodeContents(document.getElementById("transcript").lastChild);
      const { top, bottom } = range.getBoundingClientRect();
      return top >= 0 && bottom <= window.innerHeight;
    });
    await close();
  });

  test("turned sideways, or with a keyboard's room taken, the pause stays in sight; a reader keeps their place", async () => {
    const { page, close } = await openPage({ ...PHONE, address: "/#10:-3:7" });
    await waitForTranscript(page, PAUSE_PROMPT);
    for (const [width, height] of [
      [393, 851],
      [851, 393],
      [851, 196],
      [393, 425],
    ]) {
      await page.setSize(width, height);
      assert.ok(await inSight(page, "prompt"), `the prompt at ${width}x${height}`);
      assert.ok(await inSight(page, "#continue"), `Continue at ${width}x${height}`);
    }
    // As a reader does, some frames before the window changes.
    await page.evaluate(() => window.scrollTo(0, 0));
    await inSight(page, "banner");
    await page.setSize(851, 196);
    assert.ok(
      await inSight(page, "banner"),
      "scrolled back to the banner, the resize took it away",
    );
    await close();
  });
});

function selectTranscript(page) {
  return page.evaluate(() => {
    const range = document.createRange();
    range.selectNodeContents(document.getElementById("transcript"));
    document.getSelection().removeAllRanges();
    document.getSelection().addRange(range);
  });
}

describe(`reading and copying in ${BROWSER}`, () => {
  test("copying the transcript gives the session with the report's lines whole", async () => {
    const { page, close } = await openPage();
    if (page.puppeteer && CHROMIUM) {
      await page.puppeteer
        .browserContext()
        .overridePermissions(server.origin, ["clipboard-read", "clipboard-write"]);
    }
    await typeReplies(page, STANDARD_REPLIES);
    await waitForTranscript(page, PAUSE_PROMPT);
    await page.press("KeyQ");
    await exitStatus(page);
    const count = (await events(page)).length;
    await selectTranscript(page);
    // In Chromium, as a person copies: Ctrl-C with text selected copies, and starts nothing.
    const copied = CHROMIUM
      ? await (async () => {
          await page.press("KeyC", { control: true });
          return page.evaluate(() => navigator.clipboard.readText());
        })()
      : await page.evaluate(() => document.getSelection().toString());
    assert.equal((await events(page)).length, count);
    const session = await typedSession("typed-10_-3_7", STANDARD_REPLIES);
    assert.equal(copied.trimEnd(), `${session}\n${ENDED_NOTICE}`);
    await close();
  });

  test("Ctrl-C with text selected copies rather than interrupts", async () => {
    const { page, close } = await openPage();
    await typeReplies(page, ["2"]);
    await selectTranscript(page);
    await page.press("KeyC", { control: true });
    await new Promise((resolve) => setTimeout(resolve, 200));
    assert.deepEqual(await events(page), ["program-reading", "program-reading"]);
    await close();
  });
});

// Stand-ins, run in the page before its own scripts: a share sheet that keeps what it is given
// and then ends as the test says (undefined: shared; or the name of the error it throws), and a
// clipboard that refuses what it is given.
function shareSheet(ending) {
  window.shared = [];
  Object.defineProperty(navigator, "canShare", {
    configurable: true,
    value: (data) => typeof data?.url === "string",
  });
  Object.defineProperty(navigator, "share", {
    configurable: true,
    async value(data) {
      window.shared.push(data);
      if (ending) {
        throw new DOMException("The share sheet's answer", ending);
      }
    },
  });
}
const shareSheetEnding = (ending) => `(${shareSheet})(${JSON.stringify(ending)});`;
function refusingClipboard() {
  Object.defineProperty(navigator.clipboard, "writeText", {
    configurable: true,
    value: () => Promise.reject(new DOMException("Refused", "NotAllowedError")),
  });
}

// Types a planet's replies, and ends the run at its pause; gives the planet reported.
async function scanAndEnd(page, replies = "2 10 -3 7") {
  await page.evaluate(() => (window.programRecord.output = []));
  await paste(page, `${replies}\n`);
  const planet = await reportedPlanet(page);
  await waitForTranscript(page, PAUSE_PROMPT);
  await page.press("KeyQ");
  await exitStatus(page);
  return planet;
}

// What became of the link: the status line, and the field that shows it, if it is shown.
function linkShown(page) {
  return page.evaluate(() => {
    const field = document.getElementById("link");
    return {
      status: document.getElementById("status").textContent,
      field: field.hidden ? null : field.value,
      selected: field.selectionStart === 0 && field.selectionEnd === field.value.length,
      focused: document.activeElement === field,
    };
  });
}

describe(`handing the planet on, in ${BROWSER}`, () => {
  test("Share gives the share sheet the planet's link: a typed planet's, then a random one's", async () => {
    const { page, close } = await openPage({ stub: shareSheetEnding() });
    const origin = await page.evaluate(() => location.origin);
    const sharedOf = () => page.evaluate(() => window.shared);
    await scanAndEnd(page);
    assert.equal(await page.evaluate(() => document.getElementById("share").hidden), false);
    await page.click("#share");
    await page.waitFor(() => window.shared.length === 1);
    assert.deepEqual(await sharedOf(), [
      { title: "Planet Scanner", text: "The planet at 10:-3:7", url: `${origin}/#10:-3:7` },
    ]);

    const count = (await events(page)).length;
    await page.click("#again");
    await settle(page, count);
    const planet = await scanAndEnd(page, "1");
    await page.click("#share");
    await page.waitFor(() => window.shared.length === 2);
    assert.equal((await sharedOf())[1].url, `${origin}/#${planet}`);
    assert.deepEqual(await linkShown(page), {
      status: "",
      field: null,
      selected: true,
      focused: false,
    });
    await close();
  });

  test("a dismissed share sheet is no failure; one that fails shows the link, selected", async () => {
    for (const [ending, status] of [
      ["AbortError", ""],
      ["NotAllowedError", "The link could not be shared: copy it from here."],
    ]) {
      const { page, close } = await openPage({ stub: shareSheetEnding(ending) });
      const origin = await page.evaluate(() => location.origin);
      await scanAndEnd(page);
      await page.click("#share");
      await page.waitFor(() => window.shared.length === 1);
      await new Promise((resolve) => setTimeout(resolve, 100));
      const field = ending === "AbortError" ? null : `${origin}/#10:-3:7`;
      const focused = field !== null;
      assert.deepEqual(await linkShown(page), { status, field, selected: true, focused }, ending);
      await close();
    }
  });

  test("without a share sheet there is no Share; Copy link puts the link on the clipboard", async () => {
    // A window too low for the whole session (and wide enough that WebKit's is not a frame,
    // where it has no clipboard).
    const { page, close } = await openPage({ width: 460, height: 400 });
    const origin = await page.evaluate(() => location.origin);
    if (CHROMIUM) {
      const browserSession = await page.puppeteer.browser().target().createCDPSession();
      await browserSession.send("Browser.grantPermissions", {
        origin,
        browserContextId: page.puppeteer.browserContext().id,
        permissions: ["clipboardReadWrite", "clipboardSanitizedWrite"],
      });
    }
    await scanAndEnd(page);
    const shown = () =>
      page.evaluate(() => ["share", "copy"].map((id) => document.getElementById(id).hidden));
    assert.deepEqual(await shown(), [true, false]);
    await page.click("#copy");
    await page.waitFor(() => document.getElementById("status").textContent !== "");
    assert.deepEqual(await linkShown(page), {
      status: "The link to the planet at 10:-3:7 is copied.",
      field: null,
      selected: true,
      focused: false,
    });
    // Under the buttons, below the window's end: the page brings it into sight.
    assert.ok(await inSight(page, "#status"), "the status is out of sight");
    // Only Chromium's driver lets a test read the clipboard back; Firefox and WebKit said that
    // they wrote it.
    if (CHROMIUM) {
      const copied = await page.evaluate(() => navigator.clipboard.readText());
      assert.equal(copied, `${origin}/#10:-3:7`);
    }
    await close();
  });

  test("a clipboard that refuses the link: the status says so, and the link shows selected", async () => {
    const { page, close } = await openPage({ stub: `(${refusingClipboard})();` });
    const origin = await page.evaluate(() => location.origin);
    await scanAndEnd(page);
    await page.click("#copy");
    await page.waitFor(() => !document.getElementById("link").hidden);
    assert.deepEqual(await linkShown(page), {
      status: "The link could not be copied: copy it from here.",
      field: `${origin}/#10:-3:7`,
      selected: true,
      focused: true,
    });
    // A new run starts with none of it.
    const count = (await events(page)).length;
    await page.click("#again");
    await settle(page, count);
    const { status, field } = await linkShown(page);
    assert.deepEqual({ status, field }, { status: "", field: null });
    await close();
  });

  test("Save downloads the session as text, named by its planet", async () => {
    const { page, close } = await openPage({ address: "/#10:-3:7" });
    await reportedPlanet(page);
    await page.press("KeyQ");
    await exitStatus(page);
    const saved = await page.evaluate(async () => {
      const save = document.getElementById("save");
      return {
        name: save.download,
        text: await window.programRecord.files.at(-1).text(),
        transcript: document.getElementById("transcript").innerText,
      };
    });
    assert.equal(saved.name, "planet-scanner-10_-3_7.txt");
    assert.equal(saved.text, saved.transcript);
    assert.match(
      saved.text,
      /The planet at 10:-3:7 is unnamed\.[^]*\[The program has ended\.\]\n$/,
    );
    // In Chromium, the download itself, into a folder of the test's.
    if (CHROMIUM) {
      const folder = await mkdtemp(join(tmpdir(), "planet-scanner-downloads-"));
      const client = await page.puppeteer.createCDPSession();
      await client.send("Page.setDownloadBehavior", { behavior: "allow", downloadPath: folder });
      await page.click("#save");
      const file = join(folder, saved.name);
      for (let tries = 0; !(await readFile(file, "utf8").catch(() => "")) && tries < 100;) {
        tries += 1;
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
      assert.equal(await readFile(file, "utf8"), saved.transcript);
      await rm(folder, { recursive: true });
    }
    await close();
  });
});

// axe-core, the accessibility engine that browsers' own tools use, against the WCAG 2.2 A and AA
// rules and its best practices.
const AXE_SOURCE = await readFile(createRequire(import.meta.url).resolve("axe-core"), "utf8");
async function accessibilityViolations(page) {
  await page.run(AXE_SOURCE);
  return page.evaluate(async () => {
    const tags = [
      "wcag2a",
      "wcag2aa",
      "wcag21a",
      "wcag21aa",
      "wcag22a",
      "wcag22aa",
      "best-practice",
    ];
    const { violations } = await window.axe.run(document, {
      runOnly: { type: "tag", values: tags },
    });
    return violations.map(
      ({ id, nodes }) => `${id}: ${nodes.map((node) => node.target).join(", ")}`,
    );
  });
}

describe(`safe to host, usable by everyone, in ${BROWSER}`, () => {
  test("light or dark as the system is, axe-core finds nothing at the menu, the pause and the end", async () => {
    const dark = await launchBrowser(BROWSER, { colorScheme: "dark" });
    const backgrounds = {};
    for (const [scheme, within] of [
      ["light", browser],
      ["dark", dark],
    ]) {
      for (const size of [{}, PHONE]) {
        const { page, close } = await openPage({ ...size, within });
        const where = `${scheme}, ${size.width ?? 1024} pixels wide`;
        // The page's colours are the scheme's, and so is the theme colour the browser shows.
        const colours = await page.evaluate(() => {
          const theme = [...document.querySelectorAll('meta[name="theme-color"]')].find(
            (meta) => matchMedia(meta.media).matches,
          );
          const probe = document.createElement("div");
          probe.style.color = theme.content;
          document.body.append(probe);
          const themeColour = getComputedStyle(probe).color;
          probe.remove();
          return {
            dark: matchMedia("(prefers-color-scheme: dark)").matches,
            background: getComputedStyle(document.documentElement).backgroundColor,
            theme: themeColour,
          };
        });
        assert.equal(colours.dark, scheme === "dark", where);
        assert.equal(colours.theme, colours.background, where);
        backgrounds[scheme] = colours.background;
        assert.deepEqual(await accessibilityViolations(page), [], `at the menu, ${where}`);
        await paste(page, "2 10 -3 7\n");
        await waitForTranscript(page, PAUSE_PROMPT);
        assert.deepEqual(await accessibilityViolations(page), [], `at the pause, ${where}`);
        await page.press("KeyQ");
        await exitStatus(page);
        assert.deepEqual(await accessibilityViolations(page), [], `at the end, ${where}`);
        await close();
      }
    }
    assert.notEqual(backgrounds.light, backgrounds.dark);
    await dark.close();
  });

  // Chromium's tree is also read whole, for the report's text in the log; Firefox's driver can
  // only find a node by its role and its whole name.
  const noTree = WEBKIT && "WebDriver has no query of the accessibility tree";
  test(
    "the accessibility tree shows the log, and the line named by its prompt",
    { skip: noTree },
    async () => {
      const { page, close } = await openPage();
      await typeReplies(page, ["2"]);
      const line = await page.puppeteer.$('::-p-aria([name="Enter x:"][role="textbox"])');
      assert.ok(line, "no line named Enter x:");
      await paste(page, "10 -3 7\n");
      await waitForTranscript(page, PAUSE_PROMPT);
      const log = await page.puppeteer.$('::-p-aria([role="log"])');
      assert.ok(log, "no log");
      if (CHROMIUM) {
        const texts = [];
        const walk = (node) => {
          texts.push(node.name ?? "");
          node.children?.forEach(walk);
        };
        walk(await page.puppeteer.accessibility.snapshot({ root: log, interestingOnly: false }));
        assert.ok(texts.join("\n").includes("The planet at 10:-3:7 is unnamed."), texts.join("\n"));
      }
      assert.equal(await page.evaluate(() => document.title), "Planet Scanner");
      assert.equal(await page.evaluate(() => document.documentElement.lang), "en");
      await close();
    },
  );

  // WebKit's driver hears neither requests nor the console: the page's own list of what it
  // loaded, and the errors the page saw, stand in for them.
  test("asks only its own origin, and logs nothing", async () => {
    const { page, requests, close } = await openPage();
    await typeReplies(page, ["2 10 -3 7"]);
    assert.deepEqual(await logged(page), []);
    const urls = page.puppeteer
      ? requests
      : await page.evaluate(() => performance.getEntriesByType("resource").map(({ name }) => name));
    assert.ok(urls.length > 0);
    for (const url of urls) {
      assert.ok(url.startsWith(`${server.origin}/`), url);
    }
    await close();
  });

  test("a host that lacks the program says so on the page, and the failure is reported", async () => {
    const folder = await mkdtemp(join(tmpdir(), "planet-scanner-site-"));
    await cp(SITE, folder, { recursive: true });
    await rm(join(folder, "planet-scanner.wasm"));
    const site = await serveSite(folder);
    const page = await browser.newPage({ beforeLoad: recordProgram });
    await page.goto(`${site.origin}/`);
    await page.waitFor(() => document.getElementById("transcript").innerText.includes("could not"));
    const pageErrors = async () =>
      page.messages?.filter((message) => message.startsWith("page error")) ??
      page.evaluate(() => window.programRecord.errors);
    for (let tries = 0; (await pageErrors()).length === 0 && tries < 50; tries += 1) {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    assert.equal((await pageErrors()).length, 1, page.messages?.join("\n"));
    assert.equal(await page.evaluate(() => document.getElementById("line").hidden), true);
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
      style.textContent = "#transcript { visibility: hidden; }";
      document.head.append(script, style);
      const transcriptElement = document.getElementById("transcript");
      transcriptElement.setAttribute("style", "display: none;");
      await new Promise((resolve) => setTimeout(resolve, 100));
      const shown = getComputedStyle(transcriptElement);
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
});

describe(`planet links in ${BROWSER}`, () => {
  test("a link enters 2 and its coordinates, each at its prompt, and the report shows", async () => {
    const { page, close } = await openPage({ address: "/#10:-3:7" });
    assert.equal(await reportedPlanet(page), "10:-3:7");
    const wanted = await expectedOutput("typed-10_-3_7");
    assert.deepEqual(await output(page), wanted);
    await waitForTranscript(page, PAUSE_PROMPT);
    assert.equal(await transcript(page), await typedSession("typed-10_-3_7", STANDARD_REPLIES));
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
    await waitForTranscript(page, "The planet at 1:2:3 is unnamed.");
    await page.evaluate(() => (location.hash = "#-4:5:2147483647"));
    await waitForTranscript(page, "The planet at -4:5:2147483647 is unnamed.");
    await waitForTranscript(page, PAUSE_PROMPT);
    assert.match(await transcript(page), /^QX: Vantorel\n/, "not a new run");
    await page.evaluate(() => history.back());
    await waitForTranscript(page, "The planet at 1:2:3 is unnamed.");
    assert.equal(await page.evaluate(() => location.hash), "#1:2:3");
    await close();
  });

  test("anything else after # is ignored: the menu waits, and nothing is logged", async () => {
    for (const hash of ["#1:2", "#a:b:c", "#2147483648:0:0", "#1:2:3:4", "#%20", "#01:2:3"]) {
      const { page, close } = await openPage({ address: `/${hash}` });
      await new Promise((resolve) => setTimeout(resolve, 300));
      assert.deepEqual(await events(page), ["program-reading"], hash);
      assert.match((await output(page)).toString(), /\n 2:Co-ordinates\n$/, hash);
      assert.deepEqual(await logged(page), []);
      await close();
    }
  });
});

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
    const site = await serveSite(folder);
    const page = await browser.newPage({ beforeLoad: recordProgram });
    await page.goto(`${site.origin}/`);
    await untilKept(page);
    await expectUpdate(page, SITE, folder);
    await page.close();
    await site.close();
    await rm(folder, { recursive: true });
  });

  const notInstallable = !CHROMIUM && "only Chromium reports installability";
  test(
    "Chromium finds the page installable, and sends links into its window",
    { skip: notInstallable },
    async () => {
      // In a profile as a person's: an incognito context never installs.
      const page = await browser.newProfilePage();
      await page.goto(`${server.origin}/`);
      await untilKept(page);
      const client = await page.puppeteer.createCDPSession();
      const { installabilityErrors } = await client.send("Page.getInstallabilityErrors");
      assert.deepEqual(installabilityErrors, []);
      // A planet link opened while the app is open goes to the app's window, as a new address.
      const { manifest } = await client.send("Page.getAppManifest");
      assert.deepEqual(manifest.launchHandler, { clientMode: "kNavigateExisting" });
      await page.close();
    },
  );
});
