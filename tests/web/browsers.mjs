// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The three browser engines that phones and desktops use, from Debian's packages, each behind
// the same small page interface: Chromium and Firefox ESR, headless, driven by puppeteer-core,
// and WebKit, the engine of every iPhone browser, as WebKitGTK's MiniBrowser driven over the W3C
// WebDriver protocol by WebKitWebDriver (Debian's webkit2gtk-driver) through selenium-webdriver,
// on an Xvfb display of its own. No browser is downloaded.
//
// A page: goto(url), reload(), evaluate(function, ...arguments), run(script's source),
// waitFor(function, ...arguments), type(text), press(key, { control }), sendCharacter(text),
// click(selector), tap(selector), setSize(width, height), newTab(url), close(); messages, what
// it logged (Chromium and Firefox only); and puppeteer or webdriver, the puppeteer page or the
// WebDriver session behind it.
//
// A browser is launched with the system's colour scheme light, as each engine has it by default,
// or dark ({ colorScheme: "dark" }): the page's prefers-color-scheme follows it.

import { spawn } from "node:child_process";
import { once } from "node:events";
import puppeteer from "puppeteer-core";
import { Builder, By, Key } from "selenium-webdriver";
import { freePort } from "./server.mjs";

export const engines = ["chromium", "firefox", "webkit"];

export const CHROMIUM = "/usr/bin/chromium";
// Chromium as the tests and the benchmarks start it: it asks the network for nothing by itself.
export const CHROMIUM_FLAGS = [
  // Chromium's sandbox won't start as root, which CI is.
  ...(process.getuid?.() === 0 ? ["--no-sandbox"] : []),
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  // Chromium loads its address bar's pop-ups, web pages of some hundred modules, with every new
  // tab, even headless; on two cores that work slows the page being tested or timed.
  "--disable-features=WebUIOmniboxPopup,WebUIOmniboxFullPopup,WebUIOmniboxAimPopup",
];
const MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const TIMEOUT = 30000;
const SESSION_TIMEOUT = 20000;
const WINDOW_CHROME = 100; // more than MiniBrowser's toolbar takes of its window's height

export async function launchBrowser(engine, { colorScheme = "light" } = {}) {
  if (engine === "webkit") {
    return launchWebKit(colorScheme);
  }
  const browser = await launchPuppeteer(engine, colorScheme);
  // Chromium takes the scheme page by page.
  const scheme = engine === "chromium" ? colorScheme : undefined;
  return {
    async newPage({ width = 1024, height = 768, phone = false, beforeLoad } = {}) {
      const context = await browser.createBrowserContext();
      const options = { width, height, phone, beforeLoad, scheme };
      return puppeteerPage(await context.newPage(), options, () => context.close());
    },
    // A page of the browser's own profile, as a person's, rather than a context of its own.
    async newProfilePage() {
      const page = await browser.defaultBrowserContext().newPage();
      return puppeteerPage(page, { width: 1024, height: 768, scheme }, () => page.close());
    },
    close: () => browser.close(),
  };
}

export function launchPuppeteer(engine, colorScheme = "light") {
  if (engine === "firefox") {
    return puppeteer.launch({
      browser: "firefox",
      executablePath: "/usr/bin/firefox-esr",
      headless: true,
      // The scheme that pages see: 0 dark, 1 light.
      extraPrefsFirefox: {
        "layout.css.prefers-color-scheme.content-override": colorScheme === "dark" ? 0 : 1,
      },
    });
  }
  if (engine !== "chromium") {
    throw new Error(`no such browser: ${engine} (${engines.join(", ")})`);
  }
  return puppeteer.launch({
    browser: "chrome",
    executablePath: CHROMIUM,
    headless: true,
    args: CHROMIUM_FLAGS,
  });
}

async function puppeteerPage(page, { width, height, phone, beforeLoad, scheme }, close) {
  const messages = [];
  page.on("console", (message) => messages.push(`${message.type()}: ${message.text()}`));
  page.on("pageerror", (error) => messages.push(`page error: ${error.message}`));
  await page.setViewport({ width, height, isMobile: phone, hasTouch: phone });
  if (scheme) {
    await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
  }
  if (beforeLoad) {
    await page.evaluateOnNewDocument(beforeLoad);
  }
  const puppeteerFacade = {
    puppeteer: page,
    messages,
    goto: (url) => page.goto(url),
    reload: () => page.reload(),
    evaluate: (action, ...values) => page.evaluate(action, ...values),
    run: (source) => page.evaluate(source),
    waitFor: (condition, ...values) => page.waitForFunction(condition, {}, ...values),
    type: (text) => page.keyboard.type(text),
    async press(key, { control = false } = {}) {
      if (control) {
        await page.keyboard.down("Control");
      }
      await page.keyboard.press(key);
      if (control) {
        await page.keyboard.up("Control");
      }
    },
    sendCharacter: (text) => page.keyboard.sendCharacter(text),
    click: (selector) => page.click(selector),
    async tap(selector) {
      const {
        x,
        y,
        width: boxWidth,
        height: boxHeight,
      } = await (await page.$(selector)).boundingBox();
      await page.touchscreen.tap(x + boxWidth / 2, y + boxHeight / 2);
    },
    setSize: (newWidth, newHeight) =>
      page.setViewport({ width: newWidth, height: newHeight, isMobile: phone, hasTouch: phone }),
    async newTab(url) {
      const tab = await puppeteerPage(
        await page.browserContext().newPage(),
        { width, height, phone, beforeLoad, scheme },
        () => {},
      );
      await tab.goto(url);
      return tab;
    },
    close,
  };
  return puppeteerFacade;
}

// An X display of its own, on Xvfb: its name (":1" and so on), and stop().
export async function startDisplay() {
  const server = spawn(
    "Xvfb",
    ["-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
    { stdio: ["ignore", "ignore", "ignore", "pipe"] },
  );
  const [number] = await once(server.stdio[3], "data");
  return {
    name: `:${String(number).trim()}`,
    stop() {
      server.kill();
      return once(server, "exit");
    },
  };
}

// WebKit: its own display and driver, and a WebDriver session for each page, which starts with
// no storage. WebDriver gives no way to run a script before the page's own: the page's server
// puts the script in (see server.mjs). WebKitGTK takes its scheme from the GTK theme.
async function launchWebKit(colorScheme) {
  const display = await startDisplay();
  let driver;
  let url;
  async function startDriver() {
    const port = await freePort();
    driver = spawn("WebKitWebDriver", [`--port=${port}`], {
      stdio: "ignore",
      env: {
        ...process.env,
        DISPLAY: display.name,
        GTK_THEME: colorScheme === "dark" ? "Adwaita:dark" : "Adwaita",
      },
    });
    url = `http://127.0.0.1:${port}`;
    await untilAnswered(`${url}/status`);
  }
  async function stopDriver() {
    if (driver.exitCode === null && driver.signalCode === null) {
      driver.kill();
      await once(driver, "exit");
    }
  }
  await startDriver();
  let session; // the driver has one at a time: a test that failed may have left its own
  return {
    // Now and then MiniBrowser does not come up, and the driver then never answers: after a
    // while, a new driver is started and asked again.
    async newPage({ width = 1024, height = 768 } = {}) {
      await session?.quit().catch(() => {});
      for (let attempt = 1; ; attempt += 1) {
        const build = new Builder()
          .usingServer(url)
          .withCapabilities({
            browserName: "MiniBrowser",
            "webkitgtk:browserOptions": { binary: MINIBROWSER, args: ["--automation"] },
          })
          .build();
        const late = new Promise((resolve) => setTimeout(resolve, SESSION_TIMEOUT, undefined));
        session = await Promise.race([build, late]);
        if (session || attempt === 3) {
          break;
        }
        build.then((started) => started.quit()).catch(() => {});
        await stopDriver();
        await startDriver();
      }
      if (!session) {
        throw new Error("MiniBrowser did not start, three times");
      }
      return webDriverPage(session, width, height);
    },
    async close() {
      await session?.quit().catch(() => {});
      await Promise.all([stopDriver(), display.stop()]);
    },
  };
}

// MiniBrowser's toolbar keeps its window some 450 pixels wide or more. A page narrower than its
// window is shown in a frame of the page's size, at the top of an empty window, and the session
// works in that frame: inside it, the page is laid out as in a window of that size.
async function webDriverPage(session, width, height) {
  let frame; // the page's size, when it is shown in a frame
  let address;
  async function show(url) {
    address = url;
    if (!frame) {
      return session.get(url);
    }
    await session.get("about:blank");
    const element = await session.executeAsyncScript(
      `const [url, width, height, done] = arguments;
       const frame = document.createElement("iframe");
       Object.assign(frame, { src: url, width, height });
       frame.style.border = "0";
       document.body.style.margin = "0";
       frame.addEventListener("load", () => done(frame), { once: true });
       document.body.append(frame);`,
      url,
      frame.width,
      frame.height,
    );
    await session.switchTo().frame(element);
  }
  async function resize(newWidth, newHeight) {
    await session.manage().window().setRect({ width: newWidth, height: newHeight });
    const { width: shown } = await session.manage().window().getRect();
    const framed = frame !== undefined;
    frame = framed || shown > newWidth ? { width: newWidth, height: newHeight } : undefined;
    if (frame) {
      // Room for the whole frame below the toolbar.
      await session
        .manage()
        .window()
        .setRect({ width: shown, height: newHeight + WINDOW_CHROME });
    }
    if (!address || !frame) {
      return undefined;
    }
    if (!framed) {
      return show(address);
    }
    await session.switchTo().defaultContent();
    await session.executeScript(
      "Object.assign(document.querySelector('iframe'), { width: arguments[0], height: arguments[1] });",
      newWidth,
      newHeight,
    );
    return session.switchTo().frame(await session.findElement(By.css("iframe")));
  }
  await resize(width, height);
  const KEYS = {
    Enter: Key.ENTER,
    Backspace: Key.BACK_SPACE,
    Tab: Key.TAB,
    ArrowUp: Key.ARROW_UP,
    ArrowDown: Key.ARROW_DOWN,
    " ": " ",
  };
  const keyOf = (key) => KEYS[key] ?? key.replace(/^Key/, "").toLowerCase();
  const page = {
    webdriver: session,
    messages: undefined,
    goto: show,
    reload: () => (frame ? show(address) : session.navigate().refresh()),
    async evaluate(action, ...values) {
      const result = await session.executeAsyncScript(
        `const done = arguments[arguments.length - 1];
         Promise.resolve((${action}).apply(null, Array.prototype.slice.call(arguments, 0, -1)))
           .then((value) => done({ value }), (error) => done({ error: String(error) }));`,
        ...values,
      );
      if ("error" in result) {
        throw new Error(result.error);
      }
      return result.value;
    },
    run: (source) => session.executeScript(source),
    // Until the condition holds; one that can't be evaluated yet (the page's script has not
    // started) does not hold.
    async waitFor(condition, ...values) {
      const end = Date.now() + TIMEOUT;
      for (;;) {
        try {
          if (await page.evaluate(condition, ...values)) {
            return;
          }
        } catch (error) {
          if (Date.now() > end) {
            throw error;
          }
        }
        if (Date.now() > end) {
          throw new Error(`waited ${TIMEOUT} ms for ${condition}`);
        }
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
    },
    type: (text) => session.actions({ async: true }).sendKeys(text).perform(),
    press(key, { control = false } = {}) {
      const actions = session.actions({ async: true });
      return (
        control
          ? actions.keyDown(Key.CONTROL).sendKeys(keyOf(key)).keyUp(Key.CONTROL)
          : actions.sendKeys(keyOf(key))
      ).perform();
    },
    // Text with no key behind it, as a phone keyboard commits it.
    sendCharacter: (text) =>
      page.evaluate((inserted) => document.execCommand("insertText", false, inserted), text),
    click: async (selector) => (await session.findElement(By.css(selector))).click(),
    // WebDriver's pointer is a mouse: its click stands in for a finger's tap.
    tap: (selector) => page.click(selector),
    setSize: resize,
    async newTab(url) {
      await session.switchTo().newWindow("tab");
      await session.get(url);
      return page;
    },
    close: () => session.quit(),
  };
  return page;
}

async function untilAnswered(url) {
  for (const end = Date.now() + TIMEOUT; Date.now() < end;) {
    try {
      await fetch(url);
      return;
    } catch {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }
  throw new Error(`nothing answered at ${url}`);
}
