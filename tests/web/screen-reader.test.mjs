// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The page heard as a blind person hears it, with Orca, in Chromium or Firefox ESR: one scan
// typed at the prompts, the pause, the link copied, and a second run, all by keys, with what Orca
// says at each step, and over the whole session: each turn once, in order.
//
//   BROWSER=chromium|firefox SITE=<site folder> \
//   dbus-run-session -- node --test tests/web/screen-reader.test.mjs

import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { startDesktop } from "./screen-reader.mjs";
import { serve } from "./server.mjs";

const { BROWSER, SITE } = process.env;
const MENU = /^QX: Vantorel\nOmrel V\n 1:Random Planet\n 2:Co-ordinates$/;
const LAST_SENTENCE = "The planet is covered in seas, with little land.";
const PAUSE = "Press any key to continue . . .";

let server;
let desktop;

before(async () => {
  server = await serve(SITE);
  desktop = await startDesktop(BROWSER);
});

after(async () => {
  await desktop?.stop();
  await server?.close();
});

const count = (utterances, what) =>
  utterances.filter((utterance) =>
    typeof what === "string" ? utterance.includes(what) : what.test(utterance),
  ).length;

test(`Orca in ${BROWSER} says each turn once, in order, and where the focus goes`, async (t) => {
  // Each step: the keys pressed, and what Orca must say before the next; then Orca is let finish.
  const steps = [
    // As the page loads, Orca says the line that has the focus, or, when the load ends after
    // the move, what the page holds.
    ["the page opened", () => desktop.open(`${server.origin}/`), [MENU]],
    ["2 at the menu", () => desktop.reply("2"), [/^2\nEnter x:$/]],
    ["10", () => desktop.reply("10"), [/^10\nEnter y:$/]],
    ["-3", () => desktop.reply("-3"), [/^-3\nEnter z:$/]],
    ["7", () => desktop.reply("7"), [/^Continue push button\.$/, /The planet at 10:-3:7/]],
    [
      "Space at the pause",
      () => desktop.keys("space"),
      [/^Scan again push button\.$/, /^\[The program has ended\.\]$/],
    ],
    ["Tab", () => desktop.keys("Tab"), [/^Copy link push button\.$/]],
    [
      "Enter on Copy link",
      () => desktop.keys("Return"),
      [/^The link to the planet at 10:-3:7 is copied\.$/],
    ],
    ["Shift+Tab", () => desktop.keys("shift+Tab"), [/^Scan again push button\.$/]],
    ["Enter on Scan again", () => desktop.keys("Return"), [/^Reply entry\.$/, MENU]],
  ];
  const said = [];
  for (const [step, press, expected] of steps) {
    const before = (await desktop.heard()).length;
    await press();
    await desktop.until(before, ...expected);
    const utterances = await desktop.quiet();
    said.push([step, utterances.slice(before)]);
  }
  for (const [step, utterances] of said) {
    t.diagnostic(`== ${step}`);
    utterances.flatMap((utterance) => utterance.split("\n")).forEach((line) => t.diagnostic(line));
  }

  // Each turn's text once, in the step that wrote it, and nothing of the first run in the second.
  const all = said.flatMap(([, utterances]) => utterances);
  const totals = {
    menu: count(all, MENU),
    "the banner, as the menu or otherwise": count(all, "Vantorel"),
    "Enter x:": count(all, "Enter x:"),
    "Enter y:": count(all, "Enter y:"),
    "the report's last sentence": count(all, LAST_SENTENCE),
    "the pause's prompt": count(all, PAUSE),
    "the end": count(all, "[The program has ended.]"),
    "the link copied": count(all, "is copied."),
  };
  assert.deepEqual(totals, {
    menu: 2,
    "the banner, as the menu or otherwise": 2,
    "Enter x:": 1,
    "Enter y:": 1,
    "the report's last sentence": 1,
    "the pause's prompt": 1,
    "the end": 1,
    "the link copied": 1,
  });
  const [, report] = said[4];
  const text = report.join("\n");
  assert.ok(text.indexOf(LAST_SENTENCE) < text.indexOf(PAUSE), "the pause came before the report");
  // Once Continue and Scan again are said, the line is not: the focus is on the buttons.
  for (const [step, utterances] of said.slice(4, 6)) {
    assert.equal(count(utterances, / entry\.$/), 0, `${step}: a line was said after the button`);
  }
  // The planet's picture is for the eyes: the log already says what it shows.
  assert.equal(count(all, /image|graphic|canvas/i), 0, "the picture was announced");
  const [, secondRun] = said.at(-1);
  assert.equal(count(secondRun, /Enter|planet|ended/), 0, "the first run was spoken again");
});
