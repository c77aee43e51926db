// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The page as the web servers that people run serve it: Debian's nginx, Apache 2 and Caddy
// (stock-servers.mjs), each as it comes, with the site at the top of its web root, and then with
// the lines of docs/hosting.md, with the site in a folder of it. Through each, in a real browser:
// a first visit with a typed dialogue; Chromium's verdict on installing the page; the service
// worker taking control, and a reload with the server stopped; an update from one build to the
// next; and nothing logged. Each test has a copy of the site and a server of its own.
//
//   BROWSER=chromium|firefox|webkit SITE=<site folder> TRANSCRIPT_DIR=<folder> \
//   node --test tests/web/servers.test.mjs

import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { launchBrowser } from "./browsers.mjs";
import {
  RECORDER_SOURCE,
  expectStandardReport,
  expectUpdate,
  logged,
  recordProgram,
  untilKept,
  untilStarted,
} from "./session.mjs";
import { SERVERS, startServer, webRoot } from "./stock-servers.mjs";

const { BROWSER, SITE } = process.env;
const WEBKIT = BROWSER === "webkit";
const CHROMIUM = BROWSER === "chromium";

let browser;

before(async () => {
  browser = await launchBrowser(BROWSER);
});

after(() => browser?.close());

// WebDriver runs no script before the page's own: in WebKit the copy's script starts with the
// recorder.
const prefix = WEBKIT ? `${RECORDER_SOURCE}\n` : "";

// Runs a test's action against a server of the kind serving a fresh copy of the site; the
// action is given the page's address, the copy's folder and the server.
async function withServer(kind, hosted, action) {
  const web = await webRoot(SITE, { hosted });
  if (WEBKIT) {
    const script = join(web.site, "page.js");
    await writeFile(script, `${prefix}${await readFile(script, "utf8")}`);
  }
  const server = await startServer(kind, { root: web.root, hosted });
  try {
    await action({ address: `${server.origin}${web.path}`, folder: web.site, server });
  } finally {
    await server.stop();
    await web.remove();
  }
}

// A visitor's page at the address, once its worker keeps the site.
async function keptPage(address) {
  const page = await browser.newPage({ beforeLoad: recordProgram });
  await page.goto(address);
  await untilKept(page);
  return page;
}

for (const kind of SERVERS) {
  for (const hosted of [false, true]) {
    const setup = hosted ? "with docs/hosting.md's lines, the site in a folder" : "as it comes";
    describe(`${kind} ${setup}, in ${BROWSER}`, () => {
      test("a first visit: the menu, a typed dialogue, and nothing logged", () =>
        withServer(kind, hosted, async ({ address }) => {
          const page = await browser.newPage({ beforeLoad: recordProgram });
          await page.goto(address);
          await expectStandardReport(page);
          assert.deepEqual(await logged(page), []);
          await page.close();
        }));

      const notInstallable = !CHROMIUM && "only Chromium reports installability";
      test("Chromium finds the page installable", { skip: notInstallable }, () =>
        withServer(kind, hosted, async ({ address }) => {
          // In a profile as a person's: an incognito context never installs.
          const page = await browser.newProfilePage();
          await page.goto(address);
          await untilKept(page);
          const client = await page.puppeteer.createCDPSession();
          const { installabilityErrors } = await client.send("Page.getInstallabilityErrors");
          assert.deepEqual(installabilityErrors, []);
          await page.close();
        }),
      );

      test("the worker takes control, and with the server stopped a reload scans planets", () =>
        withServer(kind, hosted, async ({ address, server }) => {
          const page = await keptPage(address);
          await page.reload();
          await page.waitFor(() => navigator.serviceWorker.controller !== null);
          await untilStarted(page);
          await server.stop();
          await page.reload();
          await expectStandardReport(page);
          assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null));
          assert.deepEqual(await logged(page), []);
          await page.close();
        }));

      test("an update from one build to the next, never a mix of the two", () =>
        withServer(kind, hosted, async ({ address, folder }) => {
          const page = await keptPage(address);
          await expectUpdate(page, SITE, folder, prefix);
          await page.close();
        }));
    });
  }
}
