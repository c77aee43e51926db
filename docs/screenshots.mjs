// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The README's pictures of the page, made again whenever the page changes: the origin planet's
// link at its pause, on a phone in the dark scheme and on a desktop in the light one, in Chromium
// as the tests start it, against the site served by the tests' server.
//
//   node docs/screenshots.mjs [site folder, by default build/web/site]
//
// It writes docs/page-phone.png and docs/page-desktop.png.

import { launchBrowser } from "../tests/web/browsers.mjs";
import { serve } from "../tests/web/server.mjs";
import { fileURLToPath } from "node:url";

const [site = "build/web/site"] = process.argv.slice(2);
const SHOTS = [
  { file: "page-phone.png", scheme: "dark", width: 393, height: 851, phone: true },
  { file: "page-desktop.png", scheme: "light", width: 1024, height: 600, phone: false },
];

const server = await serve(site);
for (const { file, scheme, width, height, phone } of SHOTS) {
  const browser = await launchBrowser("chromium", { colorScheme: scheme });
  const page = await browser.newPage({ width, height, phone });
  await page.goto(`${server.origin}/#0:0:0`);
  await page.waitFor(() => document.getElementById("planet").dataset.planet);
  // The end of the session in sight, as the page keeps it, after two more frames.
  await page.evaluate(
    () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))),
  );
  await page.puppeteer.screenshot({ path: fileURLToPath(new URL(file, import.meta.url)) });
  await browser.close();
  console.log(`docs/${file}`);
}
await server.close();
