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
//
// When a run that reported a planet has ended, its link is handed on: "Copy link" puts it on
// the clipboard, and "Share" opens the system's share sheet, where there is one that takes it.
// Where the clipboard or the sheet refuses, the link is shown in a field, selected.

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
// person would type it; restart(): starts a new run; controls: the share and copy buttons, the
// status line that says what became of the link, and the field that shows it. Returns planet(),
// the coordinates that the current run reported ("10:-3:7"), if any, and say(message), which
// says it in the status line.
export function followLinks({ element, reply, restart, controls }) {
  let replies = []; // what the link has yet to type, a reply for each prompt
  let output = ""; // what the current run wrote since its last report
  let reported; // the planet that the current run reported
  const { share, copy, status, link } = controls;

  function open(hash) {
    const planet = planetOf(hash);
    replies = planet ? ["2", ...planet] : [];
    return planet !== undefined;
  }

  // The page's own address, wherever it is served from, ending in the planet's link.
  const address = () => new URL(`#${reported}`, location.href).href;
  const shared = () => ({
    title: "Planet Scanner",
    text: `The planet at ${reported}`,
    url: address(),
  });

  // What became of the link, in sight at once: the person has just asked.
  function say(message) {
    status.textContent = message;
    status.scrollIntoView({ block: "nearest" });
  }

  function showLink(message) {
    say(message);
    link.value = address();
    link.hidden = false;
    link.focus();
    link.select();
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
      reported = report.slice(1).join(":");
      history.replaceState(history.state, "", `#${reported}`);
      output = "";
    }
  });
  element.addEventListener("program-start", () => {
    output = "";
    reported = undefined;
    share.hidden = true;
    copy.hidden = true;
    link.hidden = true;
    status.textContent = "";
  });
  element.addEventListener("program-exit", () => {
    copy.hidden = reported === undefined;
    share.hidden = reported === undefined || !navigator.canShare?.(shared());
  });
  window.addEventListener("hashchange", () => {
    if (open(location.hash)) {
      restart();
    }
  });

  copy.addEventListener("click", async () => {
    try {
      await navigator.clipboard.writeText(address());
      link.hidden = true;
      say(`The link to the planet at ${reported} is copied.`);
    } catch {
      showLink("The link could not be copied: copy it from here.");
    }
  });
  share.addEventListener("click", async () => {
    try {
      await navigator.share(shared());
    } catch (error) {
      if (error.name !== "AbortError") {
        showLink("The link could not be shared: copy it from here.");
      }
    }
  });

  open(location.hash);
  return { planet: () => reported, say };
}
