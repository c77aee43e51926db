// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The dialogue by keyboard and pointer: the pause and a new run, the Continue button, the line
// with its name, its history and its keys.

import { describe, test } from "node:test";
import assert from "node:assert/strict";
import {
  BROWSER,
  ENDED_NOTICE,
  PHONE,
  exitStatus,
  focused,
  openPage,
  paste,
  transcript,
  typeReplies,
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

useBrowser();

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
      // The line leaves sight and reach at once, and the page a moment later.
      const shown = () =>
        page.evaluate(() => {
          const line = document.getElementById("line");
          const { opacity, pointerEvents } = getComputedStyle(line);
          return {
            line: line.hidden || (opacity === "0" && pointerEvents === "none"),
            button: document.getElementById("continue").hidden,
            name: document.getElementById("continue").textContent,
          };
        });
      assert.deepEqual(await shown(), { line: true, button: false, name: "Continue" });
      await page.waitFor(() => document.getElementById("line").hidden);
      assert.deepEqual(await shown(), { line: true, button: false, name: "Continue" });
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
    // The menu asks no question of its own; two prompts written at once, the last asks.
    assert.equal(await name(), "Reply");
    for (const [reply, prompt] of [
      ["2", "Enter x:"],
      ["10 -3", "Enter z:"],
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
