// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// What Debian's nginx, Apache 2 and Caddy send for every file of the site (stock-servers.mjs),
// as they come and with the lines of docs/hosting.md, checked against what browsers require of
// each file; and that the hosting lines do what docs/hosting.md says: compress the text files
// and the program, make sw.js checked at every visit, and send the page's policy as a header.
//
//   SITE=<site folder> node --test tests/web/hosting.test.mjs

import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { get } from "node:http";
import { readFile, readdir, stat } from "node:fs/promises";
import { extname, join } from "node:path";
import { SERVERS, startServer, webRoot } from "./stock-servers.mjs";

const { SITE } = process.env;

// What browsers require of each kind of file (docs/hosting.md says where each rule is written):
// a JavaScript type for module scripts and the service worker, application/wasm for streaming
// compilation, text/css for a style sheet, an SVG's own type, HTML for the page and an image
// type for the PNG icons. Of the manifest they require nothing. A file of another kind fails
// the test until its rule is added here.
const REQUIRED = {
  ".html": /^text\/html\b/,
  ".js": /^(text|application)\/javascript\b/,
  ".mjs": /^(text|application)\/javascript\b/,
  ".wasm": /^application\/wasm$/,
  ".css": /^text\/css\b/,
  ".svg": /^image\/svg\+xml$/,
  ".png": /^image\/png$/,
  ".webmanifest": null,
};
// What the hosting lines compress: the text files and the program, and not the PNG icons,
// which are compressed already; Caddy leaves a file of less than 512 bytes as it is (its
// encode's minimum_length). The manifest is left as each server takes it: small, and of a type
// that not every server knows. As they come, the servers compress nothing but nginx's HTML.
const CADDY_MINIMUM_LENGTH = 512;
function compressed(kind, hosted, type, size) {
  return hosted
    ? [".html", ".js", ".wasm", ".css", ".svg"].includes(type) &&
        (kind !== "caddy" || size >= CADDY_MINIMUM_LENGTH)
    : kind === "nginx" && type === ".html";
}

function fetchHeaders(url) {
  return new Promise((resolve, reject) => {
    get(url, { headers: { "accept-encoding": "gzip" } }, (response) => {
      response.resume();
      response.on("end", () => resolve({ status: response.statusCode, ...response.headers }));
    }).on("error", reject);
  });
}

const files = (await readdir(SITE)).sort();
const page = await readFile(join(SITE, "index.html"), "utf8");
const policy = page.match(/http-equiv="Content-Security-Policy"\s+content="([^"]*)"/)[1];

for (const kind of SERVERS) {
  for (const hosted of [false, true]) {
    const setup = hosted ? "with docs/hosting.md's lines" : "as it comes";
    describe(`${kind} ${setup}`, () => {
      test("sends every file of the site with a type that browsers accept, compressed or not", async () => {
        const web = await webRoot(SITE, { hosted });
        const server = await startServer(kind, { root: web.root, hosted });
        try {
          for (const file of ["", ...files]) {
            const headers = await fetchHeaders(`${server.origin}${web.path}${file}`);
            const type = extname(file || "index.html");
            assert.equal(headers.status, 200, file);
            assert.ok(type in REQUIRED, `no rule for ${file}`);
            if (REQUIRED[type]) {
              assert.match(headers["content-type"] ?? "", REQUIRED[type], file || "the folder");
            }
            if (type !== ".webmanifest") {
              const { size } = await stat(join(SITE, file || "index.html"));
              const encoding = compressed(kind, hosted, type, size) ? "gzip" : undefined;
              assert.equal(headers["content-encoding"], encoding, `${file || "the folder"}`);
            }
          }
        } finally {
          await server.stop();
          await web.remove();
        }
      });

      test(
        hosted
          ? "checks sw.js at every visit, and sends the page's policy as a header"
          : "sends what it is given: no policy header, and no word on sw.js",
        async () => {
          const web = await webRoot(SITE, { hosted });
          const server = await startServer(kind, { root: web.root, hosted });
          try {
            const worker = await fetchHeaders(`${server.origin}${web.path}sw.js`);
            const folder = await fetchHeaders(`${server.origin}${web.path}`);
            assert.equal(worker["cache-control"], hosted ? "no-cache" : undefined);
            assert.equal(folder["content-security-policy"], hosted ? policy : undefined);
          } finally {
            await server.stop();
            await web.remove();
          }
        },
      );
    });
  }
}
