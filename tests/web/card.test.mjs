// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The card that a shared link of the page shows: the page's Open Graph and Twitter tags, with
// absolute addresses under the page's public address, and the card's image in the site, 1200 by
// 630 and at most 300 KB, which the page's own service worker does not keep.
//
//   SITE=<site folder> PAGE=<the page's public address> node --test tests/web/card.test.mjs

import { test } from "node:test";
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { join } from "node:path";

const { SITE, PAGE } = process.env;

test("the page's tags give a shared link its card, from the page's public address", async () => {
  const page = await readFile(join(SITE, "index.html"), "utf8");
  const tags = Object.fromEntries(
    [
      ...page.matchAll(/<meta\s+(?:property|name)="((?:og|twitter):[^"]+)"\s+content="([^"]*)"/g),
    ].map((match) => match.slice(1)),
  );
  assert.match(PAGE, /^https:\/\/[^#]+\/$/);
  assert.deepEqual(tags, {
    "og:type": "website",
    "og:title": "Planet Scanner",
    "og:description": tags["og:description"],
    "og:url": PAGE,
    "og:image": `${PAGE}card.png`,
    "og:image:width": "1200",
    "og:image:height": "630",
    "og:image:alt": tags["og:image:alt"],
    "twitter:card": "summary_large_image",
  });
  assert.ok(tags["og:description"].length >= 40, "a description that says something");
  assert.ok(tags["og:image:alt"].length >= 10, "an alternative text");

  const card = await readFile(join(SITE, "card.png"));
  assert.equal(card.subarray(0, 8).toString("hex"), "89504e470d0a1a0a");
  assert.deepEqual([card.readUInt32BE(16), card.readUInt32BE(20)], [1200, 630]);
  assert.ok(card.length <= 300 * 1024, `${card.length} bytes`);
  const worker = await readFile(join(SITE, "sw.js"), "utf8");
  assert.doesNotMatch(worker, /card\.png/);
});
