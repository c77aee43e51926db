// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The planet's picture: its traits from the program itself, the same pixels for the same seed
// every time and in every engine, each band of each trait plainly seen, shown only for the run
// that reported its planet, still, fitting a phone, and shared and saved as a PNG.

import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { readFile } from "node:fs/promises";
import { SIZE, drawPlanet } from "../../src/web/planet.js";
import {
  BROWSER,
  downloaded,
  CHROMIUM,
  PHONE,
  exitStatus,
  inSight,
  openPage,
  paste,
  typeReplies,
  useBrowser,
  waitForTranscript,
} from "./page.mjs";
import { PAUSE_PROMPT, reportedPlanet } from "./session.mjs";

useBrowser();

// The planets recorded from the native program, as its unit tests check them.
const recorded = [
  ...(await readFile(new URL("../recorded_planets.inc", import.meta.url), "utf8")).matchAll(
    /^\{\{(.+), (.+), (.+)\}, \{(\d+), (\d+), (\d+)\}\},$/gm,
  ),
].map((row) =>
  row.slice(1).map((number) =>
    number
      .split(" - ")
      .map(Number)
      .reduce((a, b) => a - b),
  ),
);

// An instance of the program of the test's own in the page, from the site's program, as the
// page's picture has one: window.pictureProgram. (The page's policy allows no eval: what runs in
// the page is a function or a script of the test's.)
function withProgram(page) {
  return page.run(`window.pictureProgram ??= import(new URL("/program-loader.js", location.href).href)
    .then((loader) => loader.default({
      instantiateWasm(imports, receiveInstance) {
        WebAssembly.instantiateStreaming(fetch("planet-scanner.wasm"), imports)
          .then(({ instance, module }) => receiveInstance(instance, module));
        return {};
      },
    })); undefined;`);
}

// The traits at each of the coordinates, as the page's picture takes them from the program.
async function traitsInPage(page, coordinates) {
  await withProgram(page);
  return page.evaluate(async (all) => {
    const program = await window.pictureProgram;
    return all.map(([x, y, z]) => {
      const packed = program._planetTraits(x, y, z);
      const values = [packed >> 16, (packed >> 8) & 255, packed & 255];
      const names = ["habitability", "mineralWealth", "surface"];
      return Object.fromEntries(
        names.map((name, trait) => {
          const place = program._traitBand(trait, values[trait]);
          const [band, lowest, highest] = [place >> 16, (place >> 8) & 255, place & 255];
          return [name, { value: values[trait], band, lowest, highest }];
        }),
      );
    });
  }, coordinates);
}

const digest = (pixels) => createHash("sha256").update(pixels).digest("hex");

// The pixels of the picture on the page, once it is drawn, as a digest. (They cross from the
// page in Base64: WebKit's pages of a phone's width are framed, where no crypto.subtle is.)
async function pictureOn(page) {
  await page.waitFor(() => document.getElementById("planet").dataset.planet);
  const pixels = await page.evaluate(() => {
    const canvas = document.getElementById("planet");
    const { data } = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
    let text = "";
    for (let at = 0; at < data.length; at += 0x8000) {
      text += String.fromCharCode(...data.subarray(at, at + 0x8000));
    }
    return btoa(text);
  });
  return digest(Buffer.from(pixels, "base64"));
}

const pictureHidden = (page) => page.evaluate(() => document.getElementById("planet").hidden);

describe(`the planet's picture in ${BROWSER}`, () => {
  test("the program's own traits: the recorded planets, and the bands of band edges", async () => {
    const { page, close } = await openPage();
    const traits = await traitsInPage(
      page,
      recorded.map((row) => row.slice(0, 3)),
    );
    assert.deepEqual(
      traits.map(({ habitability, mineralWealth, surface }) => [
        habitability.value,
        mineralWealth.value,
        surface.value,
      ]),
      recorded.map((row) => row.slice(3)),
    );
    const bands = await page.evaluate(
      async (cases) => {
        const program = await window.pictureProgram;
        return cases.map(([trait, value]) => {
          const place = program._traitBand(trait, value);
          return [place >> 16, (place >> 8) & 255, place & 255];
        });
      },
      [
        [0, 34],
        [0, 35],
        [1, 14],
        [1, 15],
        [2, 79],
        [2, 80],
      ],
    );
    assert.deepEqual(bands, [
      [0, 1, 34],
      [1, 35, 64],
      [0, 1, 14],
      [1, 15, 39],
      [3, 60, 79],
      [4, 80, 100],
    ]);
    await close();
  });

  test("the same pixels for the same link, for the same coordinate sum, and as Node.js draws them", async () => {
    const pictures = {};
    for (const link of ["10:-3:7", "10:-3:7", "14:0:0", "0:0:0"]) {
      const { page, close } = await openPage({ address: `/#${link}` });
      const shown = await pictureOn(page);
      const [x, y, z] = link.split(":").map(Number);
      const [traits] = await traitsInPage(page, [[x, y, z]]);
      assert.equal(shown, digest(drawPlanet((x + y + z) | 0, traits)), link);
      pictures[link] ??= [];
      pictures[link].push(shown);
      await close();
    }
    assert.equal(pictures["10:-3:7"][0], pictures["10:-3:7"][1], "the same link twice");
    assert.equal(pictures["10:-3:7"][0], pictures["14:0:0"][0], "the same sum");
    assert.notEqual(pictures["10:-3:7"][0], pictures["0:0:0"][0], "the origin's own");
  });

  test("every kind of planet drawn in the page as Node.js draws it", async () => {
    const { page, close } = await openPage();
    const coordinates = recorded.map((row) => row.slice(0, 3));
    const traits = await traitsInPage(page, coordinates);
    const drawn = await page.evaluate(
      async (all, seeds) => {
        const { drawPlanet: draw } = await import(new URL("planet.js", location.href).href);
        return Promise.all(
          all.map(async (planetTraits, index) => {
            const hash = await crypto.subtle.digest("SHA-256", draw(seeds[index], planetTraits));
            return Array.from(new Uint8Array(hash), (b) => b.toString(16).padStart(2, "0")).join(
              "",
            );
          }),
        );
      },
      traits,
      coordinates.map(([x, y, z]) => (x + y + z) | 0),
    );
    const expected = traits.map((planetTraits, index) => {
      const [x, y, z] = coordinates[index];
      return digest(drawPlanet((x + y + z) | 0, planetTraits));
    });
    assert.deepEqual(drawn, expected);
    await close();
  });

  // Planets found with the program's traits, whose other two traits are in the same bands, drawn
  // from one seed, so that only the traits differ: each of the five bands of a trait must look
  // plainly unlike the other four, and so must the lowest and highest sea of the seas' band.
  test("each band of each trait changes the picture plainly, and the sea follows the surface", async () => {
    const { page, close } = await openPage();
    const base = [4, 2, 2]; // earthlike, average ore, plains: clouds, land and sea to change
    await withProgram(page);
    const found = await page.evaluate(async (bands) => {
      const program = await window.pictureProgram;
      const bandOf = (trait, value) => program._traitBand(trait, value) >> 16;
      const planets = [];
      for (let trait = 0; trait < 3; trait += 1) {
        for (let band = 0; band < 5; band += 1) {
          for (let sum = 1; ; sum += 1) {
            const packed = program._planetTraits(sum, 0, 0);
            const values = [packed >> 16, (packed >> 8) & 255, packed & 255];
            const wanted = bands.map((other, index) => (index === trait ? band : other));
            if (values.every((value, index) => bandOf(index, value) === wanted[index])) {
              planets.push([sum, 0, 0]);
              break;
            }
          }
        }
      }
      return planets;
    }, base);
    const traits = await traitsInPage(page, found);
    const seed = 14;
    const differing = (a, b) => {
      let count = 0;
      for (let at = 0; at < a.length; at += 4) {
        const apart = [0, 1, 2].some((channel) => Math.abs(a[at + channel] - b[at + channel]) > 24);
        count += apart ? 1 : 0;
      }
      return count;
    };
    const plainly = (SIZE * SIZE) / 100; // a hundredth of the picture
    ["habitability", "mineral wealth", "surface"].forEach((name, trait) => {
      const pictures = traits.slice(trait * 5, trait * 5 + 5).map((t) => drawPlanet(seed, t));
      for (let one = 0; one < 5; one += 1) {
        for (let other = one + 1; other < 5; other += 1) {
          const count = differing(pictures[one], pictures[other]);
          assert.ok(
            count > plainly,
            `${name}: bands ${one} and ${other} differ in ${count} pixels`,
          );
        }
      }
    });
    const seas = traits[14];
    const lowest = drawPlanet(seed, { ...seas, surface: { ...seas.surface, value: 80 } });
    const highest = drawPlanet(seed, { ...seas, surface: { ...seas.surface, value: 100 } });
    assert.ok(differing(lowest, highest) > plainly, "the sea level does not follow the surface");
    await close();
  });

  test("only the current run's planet: none at the menu, nor after Ctrl-C; a new run takes it away", async () => {
    const { page, close } = await openPage();
    assert.equal(await pictureHidden(page), true, "at the menu");
    await typeReplies(page, ["2", "1"]);
    await page.press("KeyC", { control: true });
    await exitStatus(page);
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.equal(await pictureHidden(page), true, "after Ctrl-C");
    await page.click("#again");
    await paste(page, "2 10 -3 7\n");
    await pictureOn(page);
    await page.press("KeyQ");
    await page.click("#again");
    await page.waitFor(() => document.getElementById("transcript").innerText.endsWith("dinates\n"));
    assert.equal(await pictureHidden(page), true, "in the next run");
    await close();
  });

  test("the picture stays still", async () => {
    const { page, close } = await openPage({ address: "/#10:-3:7" });
    const first = await pictureOn(page);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    assert.equal(await pictureOn(page), first, "a second later");
    await new Promise((resolve) => setTimeout(resolve, 5000));
    assert.equal(await pictureOn(page), first, "six seconds later");
    await close();
  });

  for (const width of [393, 320]) {
    test(`at ${width} pixels the picture fits, and Continue is in sight at the pause`, async () => {
      const { page, close } = await openPage({ ...PHONE, width, address: "/#10:-3:7" });
      await waitForTranscript(page, PAUSE_PROMPT);
      await pictureOn(page);
      const layout = await page.evaluate(() => ({
        picture: document.getElementById("planet").getBoundingClientRect().right,
        page: document.documentElement.scrollWidth,
        window: window.innerWidth,
      }));
      assert.ok(
        layout.picture <= layout.window && layout.page <= layout.window,
        JSON.stringify(layout),
      );
      assert.ok(await inSight(page, "#continue"), "Continue is out of sight");
      await close();
    });
  }
});

// Stand-ins, run in the page before its own scripts: a share sheet that takes files, and keeps
// what it is given with whether the press that asked was still active, or one that takes only
// links.
function fileShareSheet(takesFiles) {
  window.shared = [];
  Object.defineProperty(navigator, "canShare", {
    configurable: true,
    value: (data) => (data?.files ? takesFiles : typeof data?.url === "string"),
  });
  Object.defineProperty(navigator, "share", {
    configurable: true,
    async value(data) {
      window.shared.push({ data, active: navigator.userActivation?.isActive ?? "unknown" });
    },
  });
}

// Runs in the page: a PNG file's size, and whether each of its pixels is the picture's pixel
// that it enlarges.
async function pngInPage(file) {
  const image = await createImageBitmap(file);
  const canvas = Object.assign(document.createElement("canvas"), {
    width: image.width,
    height: image.height,
  });
  const context = canvas.getContext("2d");
  context.drawImage(image, 0, 0);
  const large = context.getImageData(0, 0, image.width, image.height).data;
  const picture = document.getElementById("planet");
  const small = picture.getContext("2d").getImageData(0, 0, picture.width, picture.height).data;
  const scale = image.width / picture.width;
  let same = true;
  for (let row = 0; row < image.height && same; row += 1) {
    for (let column = 0; column < image.width && same; column += 1) {
      const from = (Math.floor(row / scale) * picture.width + Math.floor(column / scale)) * 4;
      const to = (row * image.width + column) * 4;
      same = [0, 1, 2, 3].every((channel) => large[to + channel] === small[from + channel]);
    }
  }
  return { width: image.width, height: image.height, type: file.type, name: file.name, same };
}

async function endedWithPicture(page) {
  await paste(page, "2 10 -3 7\n");
  assert.equal(await reportedPlanet(page), "10:-3:7");
  await pictureOn(page);
  await page.press("KeyQ");
  await exitStatus(page);
  // Save picture shows at once, and downloads once the file is made.
  assert.equal(await page.evaluate(() => document.getElementById("save-picture").hidden), false);
  await page.waitFor(() => document.getElementById("save-picture").hasAttribute("href"));
}

describe(`sharing and saving the picture in ${BROWSER}`, () => {
  test("Share picture hands the share sheet one PNG of the planet, within the press", async () => {
    const { page, close } = await openPage({ stub: `(${fileShareSheet})(true);` });
    await endedWithPicture(page);
    assert.equal(await page.evaluate(() => document.getElementById("share-picture").hidden), false);
    await page.click("#share-picture");
    await page.waitFor(() => window.shared.length === 1);
    await page.run(`window.pngInPage = ${pngInPage}; undefined;`);
    const shared = await page.evaluate(async () => {
      const [{ data, active }] = window.shared;
      return { files: data.files.length, active, png: await window.pngInPage(data.files[0]) };
    });
    assert.deepEqual(shared.png, {
      width: 512,
      height: 512,
      type: "image/png",
      name: "planet-scanner-10_-3_7.png",
      same: true,
    });
    assert.equal(shared.files, 1);
    assert.ok(shared.active === true || shared.active === "unknown", "outside the press");
    await close();
  });

  test("without a sheet that takes files there is no Share picture; Save picture downloads the PNG", async () => {
    const { page, close } = await openPage({ stub: `(${fileShareSheet})(false);` });
    await endedWithPicture(page);
    await page.run(`window.pngInPage = ${pngInPage}; undefined;`);
    const saved = await page.evaluate(async () => {
      const link = document.getElementById("save-picture");
      const file = window.programRecord.files.findLast((made) => made.type === "image/png");
      return {
        share: document.getElementById("share-picture").hidden,
        name: link.download,
        png: await window.pngInPage(file),
      };
    });
    assert.deepEqual(saved, {
      share: true,
      name: "planet-scanner-10_-3_7.png",
      png: {
        width: 512,
        height: 512,
        type: "image/png",
        name: "planet-scanner-10_-3_7.png",
        same: true,
      },
    });
    // In Chromium, the download itself.
    if (CHROMIUM) {
      const png = await downloaded(page, "#save-picture", saved.name);
      assert.equal(png.subarray(1, 4).toString(), "PNG");
      assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [512, 512]);
    }
    await close();
  });
});
