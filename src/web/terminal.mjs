// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The page's terminal: xterm.js in front of the program compiled to WebAssembly, behaving as a
// terminal in its usual cooked mode. Typed characters are echoed and gathered into a line, which
// Enter hands to the program with its line end; lines typed before the program asks wait for its
// next reads. Backspace erases a character, Ctrl-D ends the input, Ctrl-C interrupts the run.
// The pause takes one key, unechoed. When a run has ended, Enter starts a new one.
//
// For whoever embeds or tests the page, the terminal's element sends events, which bubble:
// "program-start" when a run starts;
// "program-output" with the bytes the program wrote to its standard output (a Uint8Array);
// "program-reading" when the program waits for a line that has not been typed yet;
// "program-pausing" when the pause waits for its key; and "program-exit" with the exit status
// (130 when Ctrl-C interrupted the run, as a shell reports it).

import { Terminal } from "./xterm/xterm.mjs";
import { FitAddon } from "./xterm/addon-fit.mjs";
import createPlanetScanner from "./planet-scanner.mjs";
import { followLinks } from "./links.mjs";
import { workOffline } from "./offline.mjs";

const ENTER = "\r";
const NEWLINE = "\n";
const TAB = "\t";
const BACKSPACE = "\x7f";
const CTRL_H = "\b";
const CTRL_C = "\x03";
const CTRL_D = "\x04";
const ESCAPE = "\x1b";
const INTERRUPTED = 130;
const ENDED_NOTICE = "[The program has ended. Press Enter to run it again.]";

// xterm.js styles the terminal with <style> elements, which the page's Content-Security-Policy
// refuses, as it refuses every inline style. Such an element is kept out of the document and
// its text goes into a constructed style sheet instead, which the policy allows.
function adoptStyleElements() {
  const appendChild = Node.prototype.appendChild;
  Node.prototype.appendChild = function (node) {
    if (!(node instanceof HTMLStyleElement)) {
      return appendChild.call(this, node);
    }
    const sheet = new CSSStyleSheet();
    let text = node.textContent;
    sheet.replaceSync(text);
    document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
    Object.defineProperty(node, "textContent", {
      get: () => text,
      set: (value) => {
        text = value;
        sheet.replaceSync(value);
      },
    });
    node.remove = () => {
      document.adoptedStyleSheets = document.adoptedStyleSheets.filter(
        (adopted) => adopted !== sheet,
      );
    };
    return node;
  };
}

// Compiled once, from the download the page preloads: every run is a new instance of the same
// module, with no further download.
const program = WebAssembly.compileStreaming(
  fetch(new URL("planet-scanner.wasm", import.meta.url)),
);

adoptStyleElements();
const element = document.getElementById("terminal");
const terminal = new Terminal({
  convertEol: true,
  screenReaderMode: true,
  cursorBlink: true,
});
const fitAddon = new FitAddon();
terminal.loadAddon(fitAddon);

function openTerminal() {
  if (terminal.element) {
    return; // open already
  }
  terminal.open(element);
  // A phone's keyboard offers no completions or corrections for what goes to the program.
  terminal.textarea.setAttribute("autocomplete", "off");
  fitAddon.fit();
  new ResizeObserver(() => fitAddon.fit()).observe(element);
  terminal.focus();
}

const encoder = new TextEncoder();
let decoder;
let mode; // "reading" a line, waiting in the "pause", or "ended"
let line; // the characters of the line being typed, as they were echoed
let lines; // what the program has yet to read: byte chunks, an empty one for end of input
let wakeReader; // resolves the program's waiting read
let endPause; // resolves the pause
let run = 0; // the current run; a run that Ctrl-C ended is never resumed

function show(text) {
  terminal.write(text);
}

function notify(type, detail) {
  element.dispatchEvent(new CustomEvent(type, { detail, bubbles: true }));
}

function handOver(bytes) {
  lines.push(bytes);
  wakeReader?.();
  wakeReader = undefined;
}

// The program's side: each run gets functions that do nothing once the run is over.
function terminalFor(thisRun) {
  const current = () => thisRun === run;
  return {
    async read(size) {
      if (!current()) {
        return new Promise(() => {}); // an interrupted run reads nothing more, ever
      }
      while (lines.length === 0) {
        // Ready to be woken before anyone hears of the read, who may type at once.
        const typed = new Promise((resolve) => (wakeReader = resolve));
        notify("program-reading");
        await typed;
      }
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
        show(decoder.decode(bytes, { stream: true }));
        notify("program-output", bytes);
      }
    },
    async pause(prompt) {
      // As a terminal flushes its input when the pause begins, keys typed before its prompt
      // appeared don't count.
      mode = "pause";
      lines = [];
      line = [];
      show(new TextDecoder().decode(prompt));
      notify("program-pausing");
      await new Promise((resolve) => (endPause = resolve));
      show("\n");
    },
  };
}

function end(status) {
  mode = "ended";
  show(`${ENDED_NOTICE}\n`);
  notify("program-exit", status);
}

async function startRun() {
  run += 1;
  const thisRun = run;
  terminal.reset();
  decoder = new TextDecoder();
  mode = "reading";
  line = [];
  lines = [];
  wakeReader = undefined;
  notify("program-start");
  const module = await program;
  const instance = await createPlanetScanner({
    terminal: terminalFor(thisRun),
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

function interrupt() {
  show("^C\n");
  run += 1; // the waiting read of the interrupted run is never answered
  end(INTERRUPTED);
}

// Control characters other than the terminal's own keys go into the line, echoed as ^K and the
// like, as a terminal echoes them.
function echoOf(character) {
  const code = character.codePointAt(0);
  if (code < 0x20 && character !== TAB) {
    return `^${String.fromCodePoint(code + 0x40)}`;
  }
  return character;
}

function editLine(character) {
  const typed = () => line.map((entry) => entry.character).join("");
  switch (character) {
    case ENTER:
    case NEWLINE:
      show("\n");
      handOver(encoder.encode(`${typed()}\n`));
      line = [];
      break;
    case BACKSPACE:
    case CTRL_H:
      if (line.length > 0) {
        const erase = "\b".repeat(line.pop().echo.length);
        show(`${erase}${" ".repeat(erase.length)}${erase}`);
      }
      break;
    case CTRL_D:
      // On an empty line, end of input; otherwise the line so far, without a line end.
      handOver(encoder.encode(typed()));
      line = [];
      break;
    default: {
      const echo = echoOf(character);
      line.push({ character, echo });
      show(echo);
    }
  }
}

// What a key, a paste or a phone keyboard sends.
function receive(data) {
  if (mode === "pause") {
    endPause();
    mode = "reading";
    return;
  }
  if (mode === "ended") {
    // Enter starts a new run; what follows it is typed ahead for that run.
    const enter = data.indexOf(ENTER);
    if (enter < 0) {
      return;
    }
    startRun();
    data = data.slice(enter + 1);
  }
  if (data.startsWith(ESCAPE)) {
    return; // arrows and other keys that send a sequence do not edit the line
  }
  for (const character of data) {
    if (character === CTRL_C) {
      interrupt();
      return;
    }
    editLine(character);
  }
}

terminal.onData(receive);

// In screen reader mode xterm.js drops text that arrives as an input event with no key behind
// it, as an emoji picker, an input method or some phone keyboards send it. Such text is taken
// here, once: only when xterm.js sent no data since the key went down, or, without a key, since
// the input event began.
let sentData = 0;
let sentBeforeInput = 0;
let keyDown = false;
terminal.onData(() => (sentData += 1));
element.addEventListener(
  "keydown",
  () => {
    keyDown = true;
    sentBeforeInput = sentData;
  },
  true,
);
element.addEventListener("keyup", () => (keyDown = false), true);
element.addEventListener(
  "input",
  () => {
    if (!keyDown) {
      sentBeforeInput = sentData;
    }
  },
  true,
);
element.addEventListener("input", (event) => {
  if (event.inputType === "insertText" && event.data && sentData === sentBeforeInput) {
    receive(event.data);
  }
  keyDown = false;
});

followLinks({ element, type: receive, restart: startRun });
// The worker keeps the site once the program is on screen, so that fetching every file for it
// does not slow the first visit.
element.addEventListener("program-reading", () => setTimeout(workOffline), { once: true });

// The terminal opens with the first run's first screen already written, so that its first frame
// shows the menu rather than an empty terminal; a run that fails to start opens it too.
for (const type of ["program-reading", "program-pausing", "program-exit"]) {
  element.addEventListener(type, openTerminal, { once: true });
}
startRun().catch((error) => {
  openTerminal();
  throw error;
});

// The terminal itself, for whoever embeds the page: a test pastes through it, as a person's
// paste arrives.
export { terminal };
