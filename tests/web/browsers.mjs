// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// Debian's Chromium and Firefox ESR, headless, driven by puppeteer-core: no browser is
// downloaded. Chromium is kept from the network services it would otherwise reach for.

import puppeteer from "puppeteer-core";

export const engines = ["chromium", "firefox"];

export function launchBrowser(engine) {
  if (engine === "firefox") {
    return puppeteer.launch({
      browser: "firefox",
      executablePath: "/usr/bin/firefox-esr",
      headless: true,
    });
  }
  if (engine !== "chromium") {
    throw new Error(`no such browser: ${engine} (chromium or firefox)`);
  }
  return puppeteer.launch({
    browser: "chrome",
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: [
      // Chromium's sandbox won't start as root, which CI is.
      ...(process.getuid?.() === 0 ? ["--no-sandbox"] : []),
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
}
