// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// Lighthouse's audit of the page, as a phone sees it (Lighthouse's mobile form factor, with its
// simulated slow network and processor), against the site served compressed with gzip, at the
// page's own address and at a planet's link, whose report and picture come during the load:
// five runs of each, each in a fresh Chromium, as one run's figures vary with the machine's load.
// It prints each run's scores and total blocking time, and exits with status 1 unless, at each
// address, the median performance score is 100 and the median total blocking time at most
// 50 ms, and every run scores 100 for accessibility, best practices and SEO.
//
//   node bench/lighthouse.mjs [site folder, by default build/web/site] [runs, by default 5]

import * as chromeLauncher from "chrome-launcher";
import lighthouse from "lighthouse";
import { CHROMIUM, CHROMIUM_FLAGS } from "../tests/web/browsers.mjs";
import { serve } from "../tests/web/server.mjs";

const [site = "build/web/site", runsArgument = "5"] = process.argv.slice(2);
const CATEGORIES = ["performance", "accessibility", "best-practices", "seo"];
const BLOCKING_BUDGET = 50;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function audit(url) {
  const chrome = await chromeLauncher.launch({
    chromePath: CHROMIUM,
    chromeFlags: ["--headless=new", ...CHROMIUM_FLAGS],
  });
  try {
    const { lhr } = await lighthouse(url, {
      port: chrome.port,
      onlyCategories: CATEGORIES,
      logLevel: "error",
    });
    const failed = Object.values(lhr.audits).filter(
      (result) =>
        result.score !== null && result.score < 1 && result.scoreDisplayMode !== "informative",
    );
    return {
      scores: CATEGORIES.map((category) => Math.round(lhr.categories[category].score * 100)),
      blocking: lhr.audits["total-blocking-time"].numericValue,
      failed: failed.map((result) => result.id),
      warnings: lhr.runWarnings,
    };
  } finally {
    await chrome.kill();
  }
}

const server = await serve(site, 0, { gzip: true });
let met = true;
for (const address of ["/", "/#10:-3:7"]) {
  const runs = [];
  for (let run = 0; run < Number(runsArgument); run += 1) {
    runs.push(await audit(`${server.origin}${address}`));
  }
  console.log(`\n${address}`);
  console.log("run  performance  accessibility  best practices  SEO  blocking (ms)  below 1");
  runs.forEach(({ scores, blocking, failed, warnings }, index) => {
    console.log(
      `${String(index + 1).padEnd(4)} ${scores.map((score, column) => String(score).padStart([11, 14, 15, 4][column])).join(" ")}` +
        ` ${blocking.toFixed(0).padStart(14)}  ${failed.join(", ") || "-"}`,
    );
    for (const warning of warnings) {
      console.log(`     warning: ${warning}`);
    }
  });
  met &&=
    median(runs.map(({ scores }) => scores[0])) === 100 &&
    median(runs.map(({ blocking }) => blocking)) <= BLOCKING_BUDGET &&
    runs.every(({ scores }) => scores.slice(1).every((score) => score === 100));
}
await server.close();
console.log(
  `\nBudgets, at each address: the median performance 100 and the median blocking at most ` +
    `${BLOCKING_BUDGET} ms, accessibility, best practices and SEO 100 in every run: ` +
    `${met ? "met" : "NOT met"}.`,
);
process.exitCode = met ? 0 : 1;
