// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// Handing the planet on: Share, Copy link, and Save.

import { describe, test } from "node:test";
import assert from "node:assert/strict";
import {
  BROWSER,
  downloaded,
  CHROMIUM,
  exitStatus,
  inSight,
  openPage,
  paste,
  useBrowser,
  waitForTranscript,
} from "./page.mjs";
import { PAUSE_PROMPT, events, reportedPlanet, settle } from "./session.mjs";

useBrowser();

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
        text: await window.programRecord.files
          .findLast((file) => file.type === "text/plain")
          .text(),
        transcript: document.getElementById("transcript").innerText,
      };
    });
    assert.equal(saved.name, "planet-scanner-10_-3_7.txt");
    assert.equal(saved.text, saved.transcript);
    assert.match(
      saved.text,
      /The planet at 10:-3:7 is unnamed\.[^]*\[The program has ended\.\]\n$/,
    );
    // In Chromium, the download itself.
    if (CHROMIUM) {
      const file = await downloaded(page, "#save", saved.name);
      assert.equal(file.toString(), saved.transcript);
    }
    await close();
  });
});
