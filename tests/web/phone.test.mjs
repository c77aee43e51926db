// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The page on a phone: what an Android keyboard sends, a touch screen, narrow screens, a
// keyboard's room taken and the phone turned.

import { describe, test } from "node:test";
import assert from "node:assert/strict";
import {
  BROWSER,
  CHROMIUM,
  PHONE,
  exitStatus,
  focused,
  inSight,
  openPage,
  paste,
  transcript,
  typedSession,
  useBrowser,
  waitForTranscript,
} from "./page.mjs";
import { PAUSE_PROMPT, STANDARD_REPLIES, events, settle } from "./session.mjs";

useBrowser();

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
        const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
        while (walker.nextNode()) {
          const node = walker.currentNode;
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
    assert.ok(await inSight(page, "prompt"));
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
