// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The transcript: the session as text, in the log, which screen readers read as it grows. Each
// turn (what is written between two waits of the program: a reply's echo with what the program
// writes before it waits again) is a block of its own, so that a screen reader reads the new
// turn alone, rather than the whole session again. Nothing written is changed afterwards.
//
// The blocks are inline blocks as wide as the transcript, each on a line of its own, so that the
// transcript's text (innerText, a copy, a saved session) is the session byte for byte, with no
// line end but those written. A turn that starts while a line is unfinished (after a prompt
// with no line end, or a reply ended by Ctrl-D) goes on in that line: when it starts with a line
// end, it is a block box, whose start ends the line before it, and holds the rest; otherwise it
// goes on in the last block. (Only the run's end follows the pause's prompt, and nothing follows
// the end: after a block box, a line end that it holds would count twice.)

const transcript = document.getElementById("transcript");
let block; // the block that this turn writes into, once it has one
let lineEnded = true; // the session so far ends with a line end, or is empty
let turnStarted = false;

// The end of the session, where the line or the buttons stand, stays in sight, as in a console
// window: the page scrolls to its end once a frame, rather than for every piece of text.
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

// When the window changes size (a phone turned, an on-screen keyboard coming or going), or the
// session does (the buttons appearing under it), a session whose end was in sight keeps it in
// sight, and one scrolled back to keeps its place. A resize is handled before the scroll that it
// causes.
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
