// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// Planet links: an address ending in #X:Y:Z opens the planet at X:Y:Z. The coordinates are
// written as the report writes them: decimal, an optional minus, no leading zeros, each a
// signed 32-bit value. Anything else after # is left alone.
//
// A link types, at each prompt, what a person would: 2 at the menu, then X, Y and Z. After
// every report, the address becomes the link of the planet shown, a random one included, with
// no new history entry, so that copying the address shares that planet. A new link in an open
// page (pasted, or reached with the back button) starts a new run for it.

const COORDINATE = /^(0|-?[1-9][0-9]*)$/;
const REPORT = /The planet at (-?[0-9]+):(-?[0-9]+):(-?[0-9]+) is unnamed\./;
const SMALLEST = -(2 ** 31);
const LARGEST = 2 ** 31 - 1;

// The coordinates of a link, or undefined for anything else after #.
export function planetOf(hash) {
  const parts = hash.startsWith("#") ? hash.slice(1).split(":") : [];
  if (parts.length !== 3 || !parts.every((part) => COORDINATE.test(part))) {
    return undefined;
  }
  const coordinates = parts.map(Number);
  return coordinates.every((value) => value >= SMALLEST && value <= LARGEST) ? parts : undefined;
}

// element: the session's element, with its program events; reply(text): enters a line as a
// person would type it; restart(): starts a new run.
export function followLinks({ element, reply, restart }) {
  let replies = []; // what the link has yet to type, a reply for each prompt
  let output = ""; // what the current run wrote since its last report

  function open(hash) {
    const planet = planetOf(hash);
    replies = planet ? ["2", ...planet] : [];
    return planet !== undefined;
  }

  element.addEventListener("program-reading", () => {
    if (replies.length > 0) {
      reply(replies.shift());
    }
  });
  element.addEventListener("program-output", (event) => {
    output += new TextDecoder().decode(event.detail);
    const report = output.match(REPORT);
    if (report) {
      history.replaceState(history.state, "", `#${report.slice(1).join(":")}`);
      output = "";
    }
  });
  element.addEventListener("program-start", () => (output = ""));
  window.addEventListener("hashchange", () => {
    if (open(location.hash)) {
      restart();
    }
  });

  open(location.hash);
}
