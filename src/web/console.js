// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The page's console: the program compiled to WebAssembly, its session shown as text, and a
// native text field to type in. What the program writes, and each line as it was typed, go into
// the transcript. The browser edits the line; Enter hands it to the program with its line end,
// and lines handed over before the program asks wait for its next reads. Ctrl-D ends the input;
// Ctrl-C interrupts the run, unless text is selected, which it copies. The pause is answered by
// any key, or by a tap or click on the session. When a run has ended, "Scan again" or Enter
// starts a new one.
//
// For whoever embeds or tests the page, the session's element sends events, which bubble:
// "program-start" when a run starts;
// "program-output" with the bytes the program wrote to its standard output (a Uint8Array);
// "program-reading" when the program waits for a line that has not been typed yet;
// "program-pausing" when the pause waits for its key; and "program-exit" with the exit status
// (130 when Ctrl-C interrupted the run, as a shell reports it).

import createPlanetScanner from "./planet-scanner.js";
import { followLinks } from "./links.js";
import { workOffline } from "./offline.js";

const INTERRUPTED = 130;
const ENDED_NOTICE = "[The program has ended.]";
const FAILED_NOTICE = "[The program could not be loaded. Reload the page to try again.]";
const LINE_END = /\r\n|\r|\n/;
const MODIFIERS = new Set(["Alt", "AltGraph", "CapsLock", "Control", "Fn", "Meta", "Shift"]);

// Compiled once, from the download that the page preloads: every run is a new instance of the
// same module, with no further download.
const program = WebAssembly.compileStreaming(
  fetch(new URL("planet-scanner.wasm", import.meta.url)),
);

const session = document.getElementById("session");
const transcript = document.getElementById("transcript");
const form = document.getElementById("line");
const field = document.getElementById("reply");
const again = document.getElementById("again");

const encoder = new TextEncoder();
let decoder;
let mode; // "running" (and reading), waiting in the "pause", or "ended"
let lines; // what the program has yet to read: byte chunks, an empty one for end of input
let wakeReader; // resolves the program's waiting read
let endPause; // resolves the pause
let asked; // what the program wrote since it last took a line: what the next line answers
let run = 0; // the current run; a run that Ctrl-C ended is never resumed

// With a keyboard and a mouse the line and the button take the focus by themselves; on a touch
// screen nothing does, so that no on-screen keyboard appears unasked.
function keyboardFirst() {
  return !matchMedia("(pointer: coarse)").matches;
}

function nothingSelected() {
  const inField = field.selectionStart === field.selectionEnd;
  return inField && (document.getSelection()?.isCollapsed ?? true);
}

// The end of the session, where the line or the button stands, stays in sight, as in a console
// window: the page scrolls to its end once a frame, rather than for every piece of text.
let revealing = false;
function show(text) {
  transcript.append(text);
  if (!revealing) {
    revealing = true;
    requestAnimationFrame(() => {
      revealing = false;
      window.scrollTo(0, document.documentElement.scrollHeight);
    });
  }
}

// The focus, where it goes by itself; show() scrolls.
function focusOn(element) {
  if (keyboardFirst()) {
    element.focus({ preventScroll: true });
  }
}

// Control characters are echoed as a terminal echoes them, as ^K and the like; a tab as itself.
function echoOf(text) {
  return Array.from(text, (character) => {
    const code = character.codePointAt(0);
    return code < 0x20 && character !== "\t" ? `^${String.fromCodePoint(code + 0x40)}` : character;
  }).join("");
}

function notify(type, detail) {
  session.dispatchEvent(new CustomEvent(type, { detail, bubbles: true }));
}

// A line as typed, shown and handed to the program; without a line end (Ctrl-D) the text so
// far, or, when there is none, the end of the input.
function enter(text, lineEnd = "\n") {
  show(`${echoOf(text)}${lineEnd}`);
  lines.push(encoder.encode(`${text}${lineEnd}`));
  wakeReader?.();
  wakeReader = undefined;
}

// The program's side: each run gets functions that do nothing once the run is over.
function consoleFor(thisRun) {
  const current = () => thisRun === run;
  return {
    async read(size) {
      if (!current()) {
        return new Promise(() => {}); // an interrupted run reads nothing more, ever
      }
      while (lines.length === 0) {
        // Ready to be woken before anyone hears of the read, who may type at once.
        const typed = new Promise((resolve) => (wakeReader = resolve));
        field.setAttribute("aria-label", asked.replace(/\s+/g, " ").trim() || "Reply");
        focusOn(field);
        notify("program-reading");
        await typed;
      }
      asked = "";
      const chunk = lines[0];
      if (chunk.length > size) {
        lines[0] = chunk.subarray(size);
        return chunk.subarray(0, size);
      }
      lines.shift();
      return chunk;
    },
    write(bytes) {
      if (current()) {
        const text = decoder.decode(bytes, { stream: true });
        asked += text;
        show(text);
        notify("program-output", bytes);
      }
    },
    async pause(prompt) {
      // As a terminal flushes its input when the pause begins, lines typed before its prompt
      // appeared don't count; the line goes away, so that a tap can't raise a keyboard.
      mode = "pause";
      lines = [];
      field.value = "";
      form.hidden = true;
      show(new TextDecoder().decode(prompt));
      notify("program-pausing");
      await new Promise((resolve) => (endPause = resolve));
      show("\n");
    },
  };
}

function end(status) {
  mode = "ended";
  form.hidden = true;
  again.hidden = false;
  show(`${ENDED_NOTICE}\n`);
  focusOn(again);
  notify("program-exit", status);
}

async function startRun() {
  run += 1;
  const thisRun = run;
  transcript.replaceChildren();
  decoder = new TextDecoder();
  mode = "running";
  lines = [];
  asked = "";
  wakeReader = undefined;
  again.hidden = true;
  form.hidden = false;
  focusOn(field);
  notify("program-start");
  const module = await program;
  const instance = await createPlanetScanner({
    pageConsole: consoleFor(thisRun),
    instantiateWasm(imports, receiveInstance) {
      WebAssembly.instantiate(module, imports).then((wasm) => receiveInstance(wasm, module));
      return {};
    },
  });
  const status = await instance.ccall("main", "number", [], [], { async: true });
  if (thisRun === run) {
    end(status);
  }
}

function answerPause() {
  mode = "running";
  endPause();
}

function interrupt() {
  show(`${echoOf(field.value)}^C\n`);
  field.value = "";
  run += 1; // the waiting read of the interrupted run is never answered
  end(INTERRUPTED);
}

form.addEventListener("submit", (event) => {
  event.preventDefault();
  enter(field.value);
  field.value = "";
});

// A paste of several lines is several lines: each but the last is entered, and the last stays in
// the line, as in a terminal.
field.addEventListener("paste", (event) => {
  const pasted = event.clipboardData?.getData("text/plain") ?? "";
  if (!LINE_END.test(pasted)) {
    return;
  }
  event.preventDefault();
  const before = field.value.slice(0, field.selectionStart);
  const after = field.value.slice(field.selectionEnd);
  const pastedLines = pasted.split(LINE_END);
  const last = pastedLines.pop();
  pastedLines[0] = before + pastedLines[0];
  for (const line of pastedLines) {
    enter(line);
  }
  field.value = last + after;
  field.setSelectionRange(last.length, last.length);
});

document.addEventListener("keydown", (event) => {
  if (event.isComposing) {
    return;
  }
  if (mode === "pause") {
    if (!MODIFIERS.has(event.key)) {
      event.preventDefault();
      answerPause();
    }
    return;
  }
  if (mode === "ended") {
    if (event.key === "Enter" && event.target !== again) {
      event.preventDefault();
      startRun();
    }
    return;
  }
  const control = event.ctrlKey && !event.altKey && !event.metaKey && !event.shiftKey;
  const key = event.key.toLowerCase();
  if (control && key === "c" && nothingSelected()) {
    event.preventDefault();
    interrupt();
  } else if (control && key === "d") {
    event.preventDefault();
    enter(field.value, "");
    field.value = "";
  } else if (event.target !== field && event.key.length === 1 && !event.ctrlKey && !event.metaKey) {
    field.focus(); // what is typed goes into the line, wherever the focus was
  }
});

// A tap or click on the session answers the pause, or, while the program runs, puts the focus in
// the line; one that ends a selection does neither.
session.addEventListener("click", (event) => {
  if (!nothingSelected()) {
    return;
  }
  if (mode === "pause") {
    answerPause();
  } else if (mode === "running" && event.target !== again && !form.contains(event.target)) {
    field.focus();
  }
});

again.addEventListener("click", () => startRun());

followLinks({ element: session, reply: (text) => enter(text), restart: startRun });
// The worker keeps the site once the program is on screen, so that fetching every file for it
// does not slow the first visit.
session.addEventListener("program-reading", () => setTimeout(workOffline), { once: true });

startRun().catch((error) => {
  form.hidden = true;
  show(`${FAILED_NOTICE}\n`);
  throw error;
});
