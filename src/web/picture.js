// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// The planet's picture on the page, drawn at the pause (by planet.js, which the page loads once
// it has started) from the traits that the program gives, asked of an instance of its own, into a
// canvas that takes its room at once, so that nothing moves as it comes; drawn, the canvas names
// it in data-planet.
// At the end, Save picture and Share picture (where the share sheet takes files) hand on a PNG
// of it, made as it is drawn, so that the sheet opens within the press.

import { firstTextPainted } from "./transcript.js";

const PNG_SCALE = 4;
const TASK_TIME = 4; // ms of drawing in one task, so that no task is long on a slow phone
const TRAITS = ["habitability", "mineralWealth", "surface"];

const nextTask = () => new Promise((resolve) => setTimeout(resolve));

// The module that draws, once asked for.
let drawing;
export function loadDrawing() {
  drawing ??= import("./planet.js");
  return drawing;
}

const afterPaint = () =>
  firstTextPainted.then(
    () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve))),
  );

// The picture on the canvas as a PNG, each pixel a square of PNG_SCALE pixels.
function pngOf(picture, name) {
  const size = picture.width * PNG_SCALE;
  const canvas = Object.assign(document.createElement("canvas"), { width: size, height: size });
  const context = canvas.getContext("2d");
  context.imageSmoothingEnabled = false;
  context.drawImage(picture, 0, 0, size, size);
  return new Promise((resolve) =>
    canvas.toBlob((blob) => resolve(new File([blob], name, { type: "image/png" })), "image/png"),
  );
}

// element: the session, with its program events; planet(): the run's planet, if any ("10:-3:7");
// instantiate(): an instance of the program; say(message): says what became of a share.
export function showPictures({ element, planet, instantiate, say, controls }) {
  const { canvas, share, save } = controls;
  let program; // the picture's instance of the program
  let run = 0; // the current run: an earlier one's picture is dropped
  let picture; // the run's picture as a PNG, once drawn and made: a promise of the file

  // The program's traits at the coordinates, each placed in its bands.
  async function traitsAt([x, y, z]) {
    program ??= instantiate();
    const instance = await program;
    const packed = instance._planetTraits(x, y, z);
    const values = [packed >> 16, (packed >> 8) & 255, packed & 255];
    return Object.fromEntries(
      TRAITS.map((name, trait) => {
        const place = instance._traitBand(trait, values[trait]);
        const [band, lowest, highest] = [place >> 16, (place >> 8) & 255, place & 255];
        return [name, { value: values[trait], band, lowest, highest }];
      }),
    );
  }

  // Only once the report is on screen, which nothing of the picture delays.
  async function draw(reported, thisRun) {
    await afterPaint();
    const coordinates = reported.split(":").map(Number);
    const { SIZE, drawPlanet } = await loadDrawing();
    const traits = await traitsAt(coordinates);
    const seed = (coordinates[0] + coordinates[1] + coordinates[2]) | 0;
    const pixels = new Uint8ClampedArray(SIZE * SIZE * 4);
    // Each step is a task of its own, taken only while the run is the current one.
    const goOn = async () => {
      await nextTask();
      return thisRun === run;
    };
    for (let row = 0; row < SIZE;) {
      if (!(await goOn())) {
        return undefined;
      }
      const start = performance.now();
      do {
        drawPlanet(seed, traits, pixels, row, row + 1);
        row += 1;
      } while (row < SIZE && performance.now() - start < TASK_TIME);
    }
    Object.assign(canvas, { width: SIZE, height: SIZE });
    canvas.getContext("2d").putImageData(new ImageData(pixels, SIZE), 0, 0);
    canvas.dataset.planet = reported;
    if (!(await goOn())) {
      return undefined;
    }
    return pngOf(canvas, `planet-scanner-${reported.replaceAll(":", "_")}.png`);
  }

  element.addEventListener("program-start", () => {
    run += 1;
    picture = undefined;
    canvas.hidden = true;
    canvas.getContext("2d").clearRect(0, 0, canvas.width, canvas.height);
    delete canvas.dataset.planet;
    share.hidden = true;
    save.hidden = true;
    if (save.href) {
      URL.revokeObjectURL(save.href);
      save.removeAttribute("href");
    }
  });
  element.addEventListener("program-pausing", () => {
    const reported = planet();
    if (reported) {
      canvas.hidden = false;
      picture = draw(reported, run);
    }
  });
  // The buttons show with the others; Save picture works once the file is made.
  element.addEventListener("program-exit", async () => {
    if (!picture) {
      return;
    }
    const thisRun = run;
    const images = [new File([], "planet.png", { type: "image/png" })];
    share.hidden = !navigator.canShare?.({ files: images });
    save.hidden = false;
    const file = await picture;
    if (file && thisRun === run) {
      save.download = file.name;
      save.href = URL.createObjectURL(file);
    }
  });
  share.addEventListener("click", async () => {
    try {
      await navigator.share({ files: [await picture] });
    } catch (error) {
      if (error.name !== "AbortError") {
        say("The picture could not be shared: save it instead.");
      }
    }
  });
}
