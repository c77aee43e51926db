// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The page's console: the program compiled to WebAssembly, its session shown as text, and a
// native text field to type in, each line entered as the program's input; the pause answered by
// Continue, a key or a tap; Scan again and Save at the end. The events that the session's element
// sends, for whoever embeds or tests the page, are described in docs/web.md.

import createPlanetScanner from "./planet-scanner.js";
import { focusOn, modeControls } from "./controls.js";
import { followLinks, planetOf } from "./links.js";
import { loadDrawing, showPictures } from "./picture.js";
import { recall, remember } from "./replies.js";
import {
  clear,
  endTurn,
  firstTextPainted,
  keepEndInSight,
  show,
  text as transcriptText,
} from "./transcript.js";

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
async function instantiate(pageConsole) {
  const module = await program;
  return createPlanetScanner({
    pageConsole,
    instantiateWasm(imports, receiveInstance) {
      WebAssembly.instantiate(module, imports).then((wasm) => receiveInstance(wasm, module));
      return {};
    },
  });
}

const session = document.getElementById("session");
const form = document.getElementById("line");
const field = document.getElementById("reply");
const continueButton = document.getElementById("continue");
const ended = document.getElementById("ended");
const again = document.getElementById("again");
const save = document.getElementById("save");

const encoder = new TextEncoder();
let decoder;
let mode; // "running" (and reading), waiting in the "pause", "ended", or "failed" to start
let lines; // what the program has yet to read: byte chunks, an empty one for end of input
let wakeReader; // resolves the program's waiting read
let endPause; // resolves the pause
let asked; // what the program wrote since it last took a line: what the next line answers
let atMenu; // the program has taken no line yet: the next one answers the menu
let run = 0; // the current run; a run that Ctrl-C ended is never resumed

function nothingSelected() {
  const inField = field.selectionStart === field.selectionEnd;
  return inField && (document.getSelection()?.isCollapsed ?? true);
}

keepEndInSight(session);

const controls = modeControls({ running: form, pause: continueButton, ended }, () => mode);

// A new mode shows its controls, and its control takes the focus.
function enterMode(next, control) {
  mode = next;
  controls.show(next, control);
}

// The line appears when the program first waits for a person's line, not before: at a planet's
// link the program reaches its pause with every line typed for it, and a line shown meanwhile
// would only jump down the page as the report came.
function showLine() {
  if (form.hidden || form.classList.contains("leaving")) {
    enterMode("running", field);
  } else {
    focusOn(field);
  }
}

// The line is named by its question: the last line written before the program waited, or
// "Reply" at the menu, which asks nothing.
function nameLine() {
  const question = asked.trimEnd().split("\n").at(-1).trim();
  if (atMenu || question) {
    field.setAttribute("aria-label", atMenu ? "Reply" : question);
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
        nameLine();
        endTurn();
        notify("program-reading");
        if (lines.length === 0) {
          showLine(); // unless a planet's link answered at once
        }
        await typed;
      }
      asked = "";
      atMenu = false;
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
      // appeared don't count; the line gives way to the Continue button, so that a tap can't
      // raise a keyboard.
      lines = [];
      field.value = "";
      show(new TextDecoder().decode(prompt));
      enterMode("pause", continueButton);
      endTurn();
      notify("program-pausing");
      await new Promise((resolve) => (endPause = resolve));
      show("\n");
    },
  };
}

// The session as a text file, named by the planet it reported (without the colons, which
// Windows does not take in a file's name).
function offerSession() {
  const planet = links.planet();
  save.download = `planet-scanner-${planet?.replaceAll(":", "_") ?? "session"}.txt`;
  save.href = URL.createObjectURL(new Blob([transcriptText()], { type: "text/plain" }));
}

function end(status) {
  show(`${ENDED_NOTICE}\n`);
  offerSession();
  enterMode("ended", again);
  notify("program-exit", status);
}

async function startRun() {
  run += 1;
  const thisRun = run;
  clear();
  decoder = new TextDecoder();
  lines = [];
  asked = "";
  atMenu = true;
  wakeReader = undefined;
  if (save.href) {
    URL.revokeObjectURL(save.href);
    save.removeAttribute("href");
  }
  mode = "running";
  // The line stands from the start, so that a screen reader finds the focus in it as the page
  // loads, save at a planet's link, which answers every read until the pause.
  if (!planetOf(location.hash)) {
    enterMode("running", field);
  }
  notify("program-start");
  const instance = await instantiate(consoleFor(thisRun));
  const status = await instance.ccall("main", "number", [], [], { async: true });
  if (thisRun === run) {
    end(status);
  }
}

function answerPause() {
  if (mode === "pause") {
    mode = "running"; // until the run ends, with the focus still on Continue
    endPause();
  }
}

// What a person enters in the line: handed over, and kept for Up and Down.
function enterTyped(text, lineEnd) {
  remember(text);
  enter(text, lineEnd);
}

function interrupt() {
  show(`${echoOf(field.value)}^C\n`);
  field.value = "";
  run += 1; // the waiting read of the interrupted run is never answered
  end(INTERRUPTED);
}

form.addEventListener("submit", (event) => {
  event.preventDefault();
  enterTyped(field.value);
  field.value = "";
});

field.addEventListener("keydown", (event) => {
  const step = { ArrowUp: -1, ArrowDown: 1 }[event.key];
  if (step && !event.isComposing && !event.altKey && !event.ctrlKey && !event.metaKey) {
    event.preventDefault();
    recall(field, step);
  }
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
    enterTyped(line);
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
    // Enter on a button or a link is that control's, unless the control is leaving; anywhere
    // else it starts a new run.
    const pressed = event.target.closest?.("button, a, input");
    if (event.key === "Enter" && (!pressed || pressed.closest(".leaving"))) {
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
    enterTyped(field.value, "");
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
  } else if (mode === "running" && !event.target.closest("button, a, input")) {
    field.focus();
  }
});

continueButton.addEventListener("click", answerPause);
again.addEventListener("click", () => startRun());

// The planet links, and the planet that the current run reported.
const links = followLinks({
  element: session,
  reply: (text) => enter(text),
  restart: startRun,
  controls: {
    share: document.getElementById("share"),
    copy: document.getElementById("copy"),
    status: document.getElementById("status"),
    link: document.getElementById("link"),
  },
});
// The picture of the planet reported, from an instance of the program that runs no dialogue.
showPictures({
  element: session,
  planet: links.planet,
  instantiate: () => instantiate(),
  say: links.say,
  controls: {
    canvas: document.getElementById("planet"),
    share: document.getElementById("share-picture"),
    save: document.getElementById("save-picture"),
  },
});
// What the page needs later, the picture's module and the worker's, comes once the program is on
// screen, so as not to slow the first visit; and the worker starts once the page has them both,
// so that the page has every file it ever loads before it may let a new build take over.
session.addEventListener(
  "program-reading",
  () =>
    firstTextPainted
      .then(() => Promise.all([import("./offline.js"), loadDrawing()]))
      .then(([{ workOffline }]) => workOffline()),
  { once: true },
);

startRun().catch((error) => {
  mode = "failed";
  controls.place();
  show(`${FAILED_NOTICE}\n`);
  throw error;
});
