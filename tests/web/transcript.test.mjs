// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The transcript: every transcript's input pasted and typed gives exactly its expected output,
// and the transcript itself is the session, as shown, copied and saved.

import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import {
  BROWSER,
  CHROMIUM,
  ENDED_NOTICE,
  TRANSCRIPT_DIR,
  exitStatus,
  openPage,
  paste,
  server,
  transcript,
  typeReplies,
  typedSession,
  useBrowser,
  waitForTranscript,
} from "./page.mjs";
import {
  PAUSE_PROMPT,
  STANDARD_REPLIES,
  events,
  expectedOutput,
  handOver,
  output,
  settle,
} from "./session.mjs";

const transcripts = process.env.TRANSCRIPTS.split(",").map((pair) => pair.split("="));

useBrowser();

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
    // The log holds the session alone, in blocks of text: the controls stand outside it.
    const other = await page.evaluate(() =>
      document.querySelector("#transcript :not(div), #transcript div *"),
    );
    assert.equal(other, null);
    await close();
  });

  // A screen reader reads a block that the page adds, where it rereads a whole element that
  // grows. Each turn is a block; no block but the last ends the line that it ends.
  test("each turn is a block of its own, and the end stands on the line under the pause", async () => {
    const { page, close } = await openPage();
    await typeReplies(page, STANDARD_REPLIES);
    await page.press("KeyQ");
    await exitStatus(page);
    const expected = (await expectedOutput("typed-10_-3_7")).toString("latin1");
    const banner = expected.slice(0, expected.indexOf("Enter x:\n"));
    const report = expected.slice(expected.indexOf("Enter z:\n") + "Enter z:\n".length);
    const blocks = await page.evaluate(() =>
      [...document.getElementById("transcript").children].map((block) => block.textContent),
    );
    assert.deepEqual(blocks, [
      banner,
      "2\nEnter x:\n",
      "10\nEnter y:\n",
      "-3\nEnter z:\n",
      `7\n${report}${PAUSE_PROMPT}`,
      `${ENDED_NOTICE}\n`, // a block box, whose start ends the prompt's line
    ]);
    // The pause's line end ends the prompt's line: the end is on the next line, not one lower.
    const { below, line } = await page.evaluate(() => {
      const transcriptElement = document.getElementById("transcript");
      const [pause, end] = [...transcriptElement.children].slice(-2);
      const range = document.createRange();
      range.selectNodeContents(pause.lastChild);
      const prompt = range.getClientRects();
      range.selectNodeContents(end);
      const ended = [...range.getClientRects()].filter((rect) => rect.width > 0);
      return {
        below: ended[0].top - prompt[prompt.length - 1].top,
        line: parseFloat(getComputedStyle(transcriptElement).lineHeight),
      };
    });
    assert.ok(Math.abs(below - line) < 2, `the end stands ${below} pixels under the pause`);
    await close();
  });

  test("a reply ended by Ctrl-D runs on into what the program writes next, as in a terminal", async () => {
    const { page, close } = await openPage();
    await typeReplies(page, ["2"]);
    await page.type("5");
    // The program waits for more of the number, then reads the end of the input.
    assert.equal(await handOver(page, "KeyD", { control: true }), "program-reading");
    assert.equal(await handOver(page, "KeyD", { control: true }), "program-pausing");
    await waitForTranscript(page, PAUSE_PROMPT);
    const expected = (await expectedOutput("typed-5_0_0")).toString("latin1");
    const session = expected
      .replace(" 2:Co-ordinates\n", " 2:Co-ordinates\n2\n")
      .replace("Enter x:\n", "Enter x:\n5");
    assert.equal(await transcript(page), `${session}${PAUSE_PROMPT}`);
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
    // Once the focus has gone to Scan again, which clears a selection in WebKit.
    await page.waitFor(() => document.activeElement?.id === "again");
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
