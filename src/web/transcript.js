// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The transcript: the session as text, in the log. Each turn (what is written between two waits
// of the program) is a block of its own, never changed afterwards, so that a screen reader reads
// the new turn alone, not the whole session again. Blocks are inline blocks as wide as the
// transcript: each starts a line, but adds no line end to its text (innerText, a copy, a saved
// session). A turn that starts mid-line goes on in the last block, or, when it starts with a
// line end (after the pause's prompt), is a block box whose start ends that line; only the end,
// which nothing follows, does so.

const transcript = document.getElementById("transcript");
let block; // the block that this turn writes into, once it has one
let lineEnded = true; // the session so far ends with a line end, or is empty
let turnStarted = false;

// The session's first text on screen (the menu, or at a planet's link the report), once the
// browser says that it is painted, or at once where it does not say: what the page loads only
// then never competes with it.
export const firstTextPainted = new Promise((resolve) => {
  if (!PerformanceObserver.supportedEntryTypes?.includes("paint")) {
    resolve();
    return;
  }
  new PerformanceObserver((entries, observer) => {
    if (entries.getEntriesByName("first-contentful-paint").length > 0) {
      observer.disconnect();
      resolve();
    }
  }).observe({ type: "paint", buffered: true });
});

// The end of the session stays in sight, as in a console window: scrolled to once a frame.
let revealing = false;
function scrollToEnd() {
  window.scrollTo(0, document.documentElement.scrollHeight);
}

export function show(text) {
  if (!turnStarted) {
    turnStarted = true;
    if (lineEnded) {
      block = undefined;
    } else if (text.startsWith("\n")) {
      block = transcript.appendChild(document.createElement("div"));
      block.className = "ends-line";
      text = text.slice(1);
      lineEnded = true;
    }
  }
  if (text) {
    block ??= transcript.appendChild(document.createElement("div"));
    block.append(text);
    lineEnded = text.endsWith("\n");
  }
  if (!revealing) {
    revealing = true;
    requestAnimationFrame(() => {
      revealing = false;
      scrollToEnd();
    });
  }
}

// The program waits: what is shown next is a new turn.
export function endTurn() {
  turnStarted = false;
}

export function clear() {
  transcript.replaceChildren();
  block = undefined;
  lineEnded = true;
  turnStarted = false;
}

// The session as text, as it is shown.
export function text() {
  return transcript.innerText;
}

// When the window or the session changes size (a phone turned, a keyboard or buttons coming), a
// session whose end was in sight keeps it so, and one scrolled back keeps its place. A resize is
// handled before the scroll that it causes.
export function keepEndInSight(session) {
  let endInSight = true;
  window.addEventListener(
    "scroll",
    () => {
      const seen = window.scrollY + window.innerHeight;
      endInSight = seen >= document.documentElement.scrollHeight - 2;
    },
    { passive: true },
  );
  function keep() {
    if (endInSight) {
      scrollToEnd();
    }
  }
  window.addEventListener("resize", keep);
  new ResizeObserver(keep).observe(session);
}
