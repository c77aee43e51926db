// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// Safe to host and usable by everyone: the colour schemes, axe-core, the accessibility tree, no
// request elsewhere, a host that lacks the program, and the Content-Security-Policy.

import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { cp, mkdtemp, readFile, rm } from "node:fs/promises";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchBrowser } from "./browsers.mjs";
import {
  BROWSER,
  CHROMIUM,
  PHONE,
  SITE,
  WEBKIT,
  browser,
  exitStatus,
  openPage,
  paste,
  serveSite,
  server,
  typeReplies,
  useBrowser,
  waitForTranscript,
} from "./page.mjs";
import { PAUSE_PROMPT, logged, recordProgram } from "./session.mjs";

useBrowser();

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
