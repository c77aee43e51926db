// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// A static file server on 127.0.0.1 for the page's tests and benchmark, and for trying the page:
//
//   node tests/web/server.mjs <site folder> [port, by default 8080]
//
// It serves files with the types a static host gives them, and nothing outside the folder,
// asking browsers to check with it before they use a copy (no-cache). For the tests and the
// benchmark, serve() can also:
// - run a script of the test's before the page's own, where the browser's driver can't: its
//   source is put at the head of a file of the page (inject: { into: "/page.js", source });
// - serve files of the tests' own beside the site's (also: { "/program.js": <file> });
// - compress what it sends with gzip, when the browser accepts it (gzip: true);
// - let browsers keep what it sends for an hour without asking (cache: true).

import { once } from "node:events";
import { createServer } from "node:http";
import { createServer as createNetServer } from "node:net";
import { readFile } from "node:fs/promises";
import { extname, resolve, sep } from "node:path";
import { pathToFileURL } from "node:url";
import { gzipSync } from "node:zlib";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};

export async function serve(
  folder,
  port = 0,
  { inject, also = {}, gzip = false, cache = false } = {},
) {
  const root = resolve(folder);
  const server = createServer(async (request, response) => {
    let path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    if (path.endsWith("/")) {
      path += "index.html";
    }
    const file = also[path] ?? resolve(root, `.${path}`);
    try {
      if (!also[path] && !file.startsWith(root + sep)) {
        throw new Error("outside the site");
      }
      let body = await readFile(file);
      if (inject?.into === path) {
        body = Buffer.concat([Buffer.from(`${inject.source}\n`), body]);
      }
      const headers = {
        "content-type": types[extname(path)] ?? "text/plain; charset=utf-8",
        "cache-control": cache ? "max-age=3600" : "no-cache",
      };
      if (gzip && /\bgzip\b/.test(request.headers["accept-encoding"] ?? "")) {
        body = gzipSync(body, { level: 9 });
        headers["content-encoding"] = "gzip";
      }
      response.writeHead(200, headers);
      response.end(body);
    } catch {
      response.writeHead(404, { "content-type": "text/plain; charset=utf-8" });
      response.end("Not found\n");
    }
  });
  await new Promise((listening) => server.listen(port, "127.0.0.1", listening));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    port: server.address().port,
    close() {
      server.closeAllConnections();
      return new Promise((closed) => server.close(closed));
    },
  };
}

// A port on 127.0.0.1 that nothing listens on, for a server or a driver to listen on.
export async function freePort() {
  const server = createNetServer().listen(0, "127.0.0.1");
  await once(server, "listening");
  const { port } = server.address();
  server.close();
  await once(server, "close");
  return port;
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [folder, port = "8080"] = process.argv.slice(2);
  if (!folder) {
    console.error("usage: node tests/web/server.mjs <site folder> [port]");
    process.exit(2);
  }
  const { origin } = await serve(folder, Number(port));
  console.log(`Serving ${folder} at ${origin}/ (Ctrl-C stops)`);
}
