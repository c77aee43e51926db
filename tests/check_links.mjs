// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// Checks the relative links of the project's documents (README.md, CONTRIBUTING.md and docs/):
// each must name a file that exists, and, after a #, a heading of that file, by the anchor that
// GitHub gives it. Links to web addresses are left alone, as are code blocks and code spans.
//
//   node tests/check_links.mjs [project folder, by default the current one]
//
// Prints each broken link, and exits with 1 when there is one.

import { existsSync, readFileSync, readdirSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";

const root = resolve(process.argv[2] ?? ".");
const documents = [
  "README.md",
  "CONTRIBUTING.md",
  ...readdirSync(join(root, "docs"))
    .filter((name) => name.endsWith(".md"))
    .map((name) => `docs/${name}`),
];

// The text outside code blocks, each line in its place, with code spans blanked.
function prose(text) {
  let inBlock = false;
  return text
    .split("\n")
    .map((line) => {
      if (/^\s*```/.test(line)) {
        inBlock = !inBlock;
        return "";
      }
      return inBlock ? "" : line.replace(/`[^`]*`/g, (span) => " ".repeat(span.length));
    })
    .join("\n");
}

// A heading's anchor as GitHub makes it: lower case, punctuation dropped, spaces as hyphens,
// and -1, -2 and so on after a heading that came before.
function anchorsOf(file) {
  const anchors = new Set();
  const text = prose(readFileSync(file, "utf8").replace(/`([^`]*)`/g, "$1"));
  for (const [, heading] of text.matchAll(/^#{1,6}\s+(.*?)\s*#*$/gm)) {
    const plain = heading.replace(/\[([^\]]*)\]\([^)]*\)/g, "$1");
    const base = plain
      .toLowerCase()
      .replace(/[^\p{L}\p{M}\p{N}\p{Pc}\- ]/gu, "")
      .replace(/ /g, "-");
    let anchor = base;
    for (let count = 1; anchors.has(anchor); count += 1) {
      anchor = `${base}-${count}`;
    }
    anchors.add(anchor);
  }
  return anchors;
}

const broken = [];
for (const document of documents) {
  const path = join(root, document);
  const text = prose(readFileSync(path, "utf8"));
  for (const link of text.matchAll(/\]\(([^)\s]+)(?:\s+"[^"]*")?\)/g)) {
    const target = link[1];
    if (/^[a-z][a-z0-9+.-]*:/i.test(target)) {
      continue;
    }
    const [file, anchor] = target.split("#");
    const linked = file ? resolve(dirname(path), decodeURIComponent(file)) : path;
    const line = text.slice(0, link.index).split("\n").length;
    const where = `${document}:${line}: ${target}`;
    if (!existsSync(linked)) {
      broken.push(`${where}: no file ${relative(root, linked)}`);
    } else if (anchor !== undefined && !anchorsOf(linked).has(anchor)) {
      broken.push(`${where}: no heading #${anchor} in ${relative(root, linked)}`);
    }
  }
}

for (const message of broken) {
  console.log(message);
}
console.log(
  broken.length
    ? `${broken.length} broken links`
    : `The links of ${documents.length} documents lead where they say.`,
);
process.exitCode = broken.length ? 1 : 0;
