// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// What the page's suites share: the site's server and a browser of the engine under test, for
// each suite file (useBrowser()), and the steps and checks of a person's session, on a page of
// browsers.mjs. The suites use the page as a person does: lines typed and pasted, keys pressed,
// the screen tapped, the transcript read and copied, links followed, the network gone. The
// program's standard output is taken from the page's "program-output" events and compared byte
// for byte with the transcripts' expected output. WebKit runs what its WebDriver can drive; each
// test it leaves out says why.
//
//   BROWSER=chromium|firefox|webkit SITE=<site folder> TRANSCRIPT_DIR=<folder> \
//   TRANSCRIPTS="<input>=<expected>,..." node --test tests/web/<suite>.test.mjs

import { after, before } from "node:test";
import { mkdtemp, readFile, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchBrowser } from "./browsers.mjs";
import { serve } from "./server.mjs";
import { PAUSE_PROMPT, RECORDER_SOURCE, handOver, settle } from "./session.mjs";

export const { BROWSER, SITE, TRANSCRIPT_DIR, PROGRAM_LOADER } = process.env;
export const WEBKIT = BROWSER === "webkit";
export const CHROMIUM = BROWSER === "chromium";
export const ENDED_NOTICE = "[The program has ended.]";
export const PHONE = { width: 393, height: 851, phone: true };

export let server;
export let browser;

// WebDriver runs no script before the page's own: WebKit's pages get the recorder (and a test's
// stand-ins) from the server, at the head of the page's script, which the service worker keeps
// too. Beside the site, the program's loader as the build made it, before it was bundled into
// the page's script, at /program-loader.js: an instance of the program of the tests' own.
export function serveSite(folder, port = 0, source = RECORDER_SOURCE) {
  const inject = WEBKIT ? { into: "/page.js", source } : undefined;
  return serve(folder, port, { inject, also: { "/program-loader.js": PROGRAM_LOADER } });
}

// The site's server and a browser, for the suite that calls it, and closed after it.
export function useBrowser() {
  before(async () => {
    server = await serveSite(SITE);
    browser = await launchBrowser(BROWSER);
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });
}

// A fresh page, as a new visitor opens it (at the address given), waiting at the menu; in the
// browser given, and with a script of the test's (stub, a source) run before the page's own.
export async function openPage({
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
export function inSight(page, what) {
  return page.evaluate(async (wanted) => {
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    const texts = [];
    const walker = document.createTreeWalker(document.getElementById("transcript"), 4); // text
    while (walker.nextNode()) {
      texts.push(walker.currentNode);
    }
    const range = document.createRange();
    range.selectNodeContents(wanted === "banner" ? texts[0] : texts.at(-1));
    const shown = ["banner", "prompt"].includes(wanted) ? range : document.querySelector(wanted);
    const { top, bottom } = shown.getBoundingClientRect();
    return top >= 0 && bottom <= window.innerHeight;
  }, what);
}

// In Chromium: what a press on the link of the selector downloads, as the file named, read back
// from a folder of the test's.
export async function downloaded(page, selector, name) {
  const folder = await mkdtemp(join(tmpdir(), "planet-scanner-downloads-"));
  const client = await page.puppeteer.createCDPSession();
  await client.send("Page.setDownloadBehavior", { behavior: "allow", downloadPath: folder });
  await page.click(selector);
  let contents = Buffer.alloc(0);
  for (let tries = 0; contents.length === 0 && tries < 100; tries += 1) {
    await new Promise((resolve) => setTimeout(resolve, 50));
    contents = await readFile(join(folder, name)).catch(() => Buffer.alloc(0));
  }
  await rm(folder, { recursive: true });
  return contents;
}

export async function exitStatus(page) {
  await page.waitFor(() =>
    window.programRecord.events.some((event) => event.type === "program-exit"),
  );
  return page.evaluate(
    () => window.programRecord.events.findLast((event) => event.type === "program-exit").detail,
  );
}

// The transcript's text, as the screen shows it and as innerText gives it.
export function transcript(page) {
  return page.evaluate(() => document.getElementById("transcript").innerText);
}

export async function waitForTranscript(page, text) {
  await page.waitFor(
    (wanted) => document.getElementById("transcript").innerText.includes(wanted),
    text,
  );
}

export function focused(page) {
  return page.evaluate(() => document.activeElement?.id ?? "");
}

// Types each reply into the line as a person does, with Enter after each.
export async function typeReplies(page, replies) {
  let last;
  for (const reply of replies) {
    await page.type(reply);
    last = await handOver(page, "Enter");
  }
  return last;
}

// A paste into the line, as the browser delivers it to the page. A paste of a single line is the
// browser's own business: its text is inserted as a phone keyboard inserts text.
export function paste(page, text) {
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
export async function typedSession(expected, replies) {
  const prompts = [" 2:Co-ordinates\n", "Enter x:\n", "Enter y:\n", "Enter z:\n"];
  let session = await readFile(join(TRANSCRIPT_DIR, `${expected}.out`), "latin1");
  replies.forEach((reply, index) => {
    session = session.replace(prompts[index], `${prompts[index]}${reply}\n`);
  });
  return `${session}${PAUSE_PROMPT}`;
}
