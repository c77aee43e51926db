// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// A person at a desktop with a screen reader: Orca, Debian's own, on an Xvfb display of its own,
// with Chromium or Firefox ESR in a window there, driven by real key presses (xdotool), as a
// person types them. What Orca says is read from its speech log, utterance by utterance, as it
// says it. It needs a session bus of its own: run the test under dbus-run-session, and one at a
// time, since Orca does not start while another Orca runs under the same user.
//
// startDesktop(engine) gives { open(url), reply(text), keys(...keys), heard(), until(from,
// ...patterns), quiet(), stop() }.

import { spawn, execFile } from "node:child_process";
import { once } from "node:events";
import { mkdir, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { CHROMIUM, CHROMIUM_FLAGS, startDisplay } from "./browsers.mjs";

const run = promisify(execFile);
const TIMEOUT = 20000;
const QUIET = 1000; // ms without a word that say Orca has finished

// Orca logs each utterance to its "speech" logger; this, loaded with Orca's settings, writes them
// to a file too, one JSON string a line, at once.
function speechLogger(file) {
  return `import json, logging
class Utterances(logging.Formatter):
    def format(self, record):
        return json.dumps(record.getMessage())
handler = logging.FileHandler(${JSON.stringify(file)}, encoding="utf-8")
handler.setFormatter(Utterances())
logging.getLogger("speech").addHandler(handler)
`;
}

// Firefox with a new profile, as a person's first start, but for the tabs and questions of a
// first start.
const FIREFOX_PREFERENCES = {
  "browser.shell.checkDefaultBrowser": false,
  "browser.startup.homepage_override.mstone": "ignore",
  "browser.startup.page": 0,
  "browser.newtabpage.enabled": false,
  "browser.aboutwelcome.enabled": false,
  "startup.homepage_welcome_url": "",
  "startup.homepage_welcome_url.additional": "",
  "datareporting.policy.dataSubmissionPolicyBypassNotification": true,
  "datareporting.policy.firstRunURL": "",
  "app.update.disabledForTesting": true,
};

// What Orca said, from its log's line: a key's name as it echoes a key pressed, "(key: 2)", or
// the text it spoke.
function utteranceOf(message) {
  const key = message.match(/^SPEECH OUTPUT: '(.*?) *' \{.*\}$/s);
  if (key) {
    return `(key: ${key[1]})`;
  }
  return message.match(/^SPEECH OUTPUT: '([^]*)'(?: voice=\S+)?$/)?.[1] ?? message;
}

async function startBrowser(engine, profile, environment) {
  const options = { env: environment, stdio: "ignore", detached: true };
  if (engine === "chromium") {
    // Without the switch, Chromium starts its accessibility late, and takes the first key typed
    // in the page for a command of Orca's browse mode.
    const flags = ["--force-renderer-accessibility", `--user-data-dir=${profile}`];
    const window = ["--window-position=0,0", "--window-size=1024,768"];
    return spawn(CHROMIUM, [...CHROMIUM_FLAGS, ...flags, ...window, "about:blank"], options);
  }
  const preferences = Object.entries(FIREFOX_PREFERENCES).map(
    ([name, value]) => `user_pref(${JSON.stringify(name)}, ${JSON.stringify(value)});\n`,
  );
  await writeFile(join(profile, "user.js"), preferences.join(""));
  const window = ["-width", "1024", "-height", "768"];
  return spawn(
    "firefox-esr",
    ["--profile", profile, "--no-remote", ...window, "about:blank"],
    options,
  );
}

export async function startDesktop(engine) {
  const folder = await mkdtemp(join(tmpdir(), "planet-scanner-orca-"));
  const log = join(folder, "speech.log");
  await writeFile(log, "");
  await writeFile(join(folder, "orca-customizations.py"), speechLogger(log));
  const display = await startDisplay();
  const environment = { ...process.env, DISPLAY: display.name };
  const orca = spawn("orca", ["--user-prefs", folder], {
    env: environment,
    stdio: "ignore",
    detached: true,
  });
  const xdotool = (...words) => run("xdotool", words, { env: environment });

  async function heard() {
    const lines = (await readFile(log, "utf8")).split("\n").filter(Boolean);
    return lines.map((line) => utteranceOf(JSON.parse(line)));
  }
  // Until something heard from the count given on matches each pattern; gives all that was heard.
  async function until(from, ...patterns) {
    for (const end = Date.now() + TIMEOUT; ;) {
      const utterances = await heard();
      const fresh = utterances.slice(from);
      if (patterns.every((pattern) => fresh.some((utterance) => pattern.test(utterance)))) {
        return utterances;
      }
      if (Date.now() > end) {
        throw new Error(`Orca did not say ${patterns.join(", ")}; it said:\n${fresh.join("\n")}`);
      }
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
  // Until Orca has said nothing for a while.
  async function quiet() {
    let count = (await heard()).length;
    for (let still = 0; still < QUIET; still += 100) {
      await new Promise((resolve) => setTimeout(resolve, 100));
      const now = (await heard()).length;
      if (now !== count) {
        count = now;
        still = 0;
      }
    }
    return heard();
  }

  await until(0, /^Screen reader on\.$/);
  const profile = join(folder, "profile");
  await mkdir(profile);
  const browser = await startBrowser(engine, profile, environment);
  // There is no window manager: the window is given the focus once (again, and Orca would say it
  // again).
  const { stdout } = await xdotool("search", "--sync", "--onlyvisible", "--class", engine);
  await xdotool("windowfocus", "--sync", stdout.split("\n")[0]);

  return {
    heard,
    until,
    quiet,
    keys: (...keys) => xdotool("key", "--delay", "50", ...keys),
    // A reply typed, then Enter.
    async reply(text) {
      await xdotool("type", "--delay", "50", "--", text);
      await xdotool("key", "Return");
    },
    // The address typed into the address bar, as a person opens a page.
    async open(url) {
      await until(1, /./); // the browser's window, as Orca finds it
      await quiet();
      await xdotool("key", "ctrl+l");
      await quiet();
      await xdotool("type", "--delay", "20", "--", url);
      await xdotool("key", "Return");
    },
    // Each started in a process group of its own, which goes whole: a browser's other processes,
    // and Orca, which may not end at SIGTERM, and must be gone before another Orca can start.
    async stop() {
      for (const child of [browser, orca]) {
        if (child.exitCode === null && child.signalCode === null) {
          process.kill(-child.pid, "SIGKILL");
          await once(child, "exit");
        }
      }
      await display.stop();
      await rm(folder, { recursive: true, force: true });
    },
  };
}
