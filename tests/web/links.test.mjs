// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// Planet links, and the page offline and updated.

import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { cp, mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import {
  BROWSER,
  CHROMIUM,
  PHONE,
  SITE,
  browser,
  openPage,
  serveSite,
  server,
  transcript,
  typedSession,
  useBrowser,
  waitForTranscript,
} from "./page.mjs";
import {
  PAUSE_PROMPT,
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
  untilKept,
} from "./session.mjs";

useBrowser();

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

  test("at a link on a phone, the controls first show where they stay: nothing jumps", async () => {
    const { page, close } = await openPage({
      ...PHONE,
      address: "/#10:-3:7",
      stub: `(${trackControls})()`,
    });
    await waitForTranscript(page, PAUSE_PROMPT);
    await page.waitFor(() => document.getElementById("planet").dataset.planet);
    const tops = await page.evaluate(() => window.controlTops);
    assert.equal(tops.length, 1, `the controls stood at ${tops.join(", then ")}`);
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

// Runs in the page before its scripts: notes, frame by frame, each place in the page where the
// controls shown stand (the leaving ones aside).
function trackControls() {
  window.controlTops = [];
  const track = () => {
    const controls = document.getElementById("controls");
    const shown = [...(controls?.children ?? [])].some(
      (control) => !control.hidden && !control.classList.contains("leaving"),
    );
    if (shown) {
      const top = controls.getBoundingClientRect().top + window.scrollY;
      if (window.controlTops.at(-1) !== top) {
        window.controlTops.push(top);
      }
    }
    requestAnimationFrame(track);
  };
  requestAnimationFrame(track);
}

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

  // A browser checks for a new build after it loads a page, and may find one before the page
  // registers its worker; it then announces the new worker as installing, or has done so already.
  for (const announcedAfter of [false, true]) {
    test(`a new build installing as the page registers is told once to take over (${
      announcedAfter ? "announced after" : "announced before"
    })`, async () => {
      const { page, close } = await openPage();
      const posted = await page.evaluate(async (announcedAfter) => {
        const messages = [];
        const worker = Object.assign(new EventTarget(), {
          state: "installing",
          postMessage: (message) => messages.push(message),
        });
        const registration = Object.assign(new EventTarget(), {
          installing: worker,
          waiting: null,
        });
        const offline = new URL("offline.js", location.href).href;
        await (await import(offline)).workOffline({ register: async () => registration });
        if (announcedAfter) {
          registration.dispatchEvent(new Event("updatefound"));
        }
        worker.state = "installed";
        worker.dispatchEvent(new Event("statechange"));
        return messages;
      }, announcedAfter);
      assert.deepEqual(posted, ["take over"]);
      await close();
    });
  }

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
