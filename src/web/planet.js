// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// A planet's picture, from its traits and its seed (the coordinate sum), in integer arithmetic
// alone (Math.imul, shifts, + - * /, floor, sqrt), which every engine rounds alike.

export const SIZE = 128;
const CENTRE = SIZE; // in half pixels, as are the radii
const RADIUS = 100;
const AIR = 12;
const ONE = 256; // fixed point

// By habitability band, colours as 0xRRGGBB: deep and shallow sea, lowland, highland, peaks, air,
// clouds; then, of 256: the air's thickness, more haze, the clouds' cover, the ice caps, dryness.
const CLIMATES = [
  [0x263412, 0x4c5c1e, 0x767028, 0x92803a, 0xb0a05a, 0xc4d64a, 0xbcc45c, 120, 50, 0, 0, 0],
  [0x222c38, 0x3e4a54, 0x96603e, 0xb48458, 0xd6ba96, 0xd6aa82, 0xdcc8b4, 40, 0, 0, 0, 50],
  [0x1a3052, 0x325470, 0x546856, 0x7a8270, 0xc4c8cc, 0xaac8e6, 0xecf0f6, 60, 0, 60, 58, 0],
  [0x0e425a, 0x226e7a, 0x788834, 0xa28446, 0xc4aa78, 0x96c8e6, 0xf0f0e8, 80, 0, 100, 18, 0],
  [0x0e2a78, 0x2460b2, 0x34843e, 0x70964a, 0x967c60, 0x6eb0ff, 0xffffff, 100, 0, 130, 30, 0],
];
const ORE = [0, 40, 100, 180, 300]; // by mineral wealth band: glittering land pixels, of 1024
const ORE_COLOUR = 0xffd660;
const SPACE = 0x080a18;
const ICE = 0xe8f0f8;
const LIGHT = [-121, -154, 165]; // from the upper left, in front; its length is ONE

// A hash of three integers and the seed, 0 to 255.
function hash(x, y, z, seed) {
  let h = Math.imul(x, 0x27d4eb2d) ^ Math.imul(y, 0x165667b1) ^ Math.imul(z, 0x1b873593) ^ seed;
  h = Math.imul(h ^ (h >>> 15), 0x2c1b3c6d);
  h = Math.imul(h ^ (h >>> 12), 0x297a2d39);
  return (h ^ (h >>> 15)) >>> 24;
}

const mix = (a, b, t) => a + (((b - a) * t) >> 8);
const smooth = (t) => (t * t * (768 - 2 * t)) >> 16;

// Value noise in three dimensions, at a point in 1/256 of a lattice cell: 0 to 255.
function noise(x, y, z, seed) {
  const i = x >> 8;
  const j = y >> 8;
  const k = z >> 8;
  const u = smooth(x & 255);
  const v = smooth(y & 255);
  const near = mix(
    mix(hash(i, j, k, seed), hash(i + 1, j, k, seed), u),
    mix(hash(i, j + 1, k, seed), hash(i + 1, j + 1, k, seed), u),
    v,
  );
  const far = mix(
    mix(hash(i, j, k + 1, seed), hash(i + 1, j, k + 1, seed), u),
    mix(hash(i, j + 1, k + 1, seed), hash(i + 1, j + 1, k + 1, seed), u),
    v,
  );
  return mix(near, far, smooth(z & 255));
}

// Octaves of noise at a point of the sphere (its normal, of ONE), 0 to 255.
function terrain(x, y, z, scale, octaves, seed) {
  let sum = 0;
  for (let octave = 0; octave < octaves; octave += 1) {
    const s = scale << octave;
    sum += noise(x * s + 0x8000, y * s + 0x8000, z * s + 0x8000, seed + octave) >> octave;
  }
  return Math.floor((sum << (octaves - 1)) / ((1 << octaves) - 1));
}

// Points on the near side of the sphere, of ONE, with a size: craters, or the one continent.
function spots(count, seed) {
  return Array.from({ length: count }, (_, index) => {
    const [x, y] = [0, 1].map((axis) => hash(index, axis, 7, seed) - 128);
    const z = 40 + (hash(index, 2, 7, seed) >> 1);
    const length = Math.floor(Math.sqrt(x * x + y * y + z * z)) || 1;
    const size = 60 + (hash(index, 3, 7, seed) >> 2);
    return [...[x, y, z].map((c) => Math.floor((c * ONE) / length)), size];
  });
}

function apart(x, y, z, spot) {
  return (
    (x - spot[0]) * (x - spot[0]) + (y - spot[1]) * (y - spot[1]) + (z - spot[2]) * (z - spot[2])
  );
}

// The point drawn: the land's height (0 to 255), the sea level and the light, by the surface's
// band and the value's place in it (t, of ONE).
let height;
let level;
let light;

function relief(x, y, z, surface, t, seed, spotsOf) {
  light = ONE;
  switch (surface) {
    case 0:
      // large craters in a high crust: deep, shadowed floors and bright rims
      level = 10 + ((t * 30) >> 8);
      for (const spot of spotsOf) {
        const d = apart(x, y, z, spot);
        const r = spot[3] * spot[3];
        if (d < r) {
          height = 20 + Math.floor((90 * d) / r);
          light = 150 + Math.floor((100 * d) / r);
          return;
        }
        if (d < r + (r >> 1)) {
          height = 250;
          light = 330;
          return;
        }
      }
      height = 150 + (terrain(x, y, z, 3, 3, seed) >> 2);
      return;
    case 1:
      // one continent, around a point of its own, the sea all around it
      level = 150 + ((t * 40) >> 8);
      height = terrain(x, y, z, 2, 4, seed) + 150 - Math.floor(apart(x, y, z, spotsOf[0]) / 700);
      height = Math.max(0, height);
      return;
    case 2:
      // plains, with many small lowlands sunk into them
      level = 60 + ((t * 50) >> 8);
      height = terrain(x, y, z, 8, 3, seed);
      return;
    case 3:
      // several plates and continents
      level = 118 + ((t * 24) >> 8);
      height = terrain(x, y, z, 2, 4, seed);
      return;
    default:
      // seas, with a few islands
      level = 150 + ((t * 40) >> 8);
      height = terrain(x, y, z, 3, 4, seed);
  }
}

// The pixel being drawn.
let red;
let green;
let blue;
function paint(colour) {
  red = colour >> 16;
  green = (colour >> 8) & 255;
  blue = colour & 255;
}
function blend(colour, t) {
  red = mix(red, colour >> 16, t);
  green = mix(green, (colour >> 8) & 255, t);
  blue = mix(blue, colour & 255, t);
}

// traits: habitability, mineralWealth and surface, each { value, band, lowest, highest }. Draws
// the rows first to last (not included) into pixels, RGBA, and gives them.
export function drawPlanet(
  seed,
  traits,
  pixels = new Uint8ClampedArray(SIZE * SIZE * 4),
  first = 0,
  last = SIZE,
) {
  const { habitability, mineralWealth, surface } = traits;
  const climate = CLIMATES[habitability.band];
  const [air, clouds, thickness, haze, cover, ice, dry] = climate.slice(5);
  const span = surface.highest - surface.lowest || 1;
  const t = Math.floor(((surface.value - surface.lowest) * ONE) / span);
  const spotsOf = spots(surface.band === 0 ? 9 : 1, seed);
  const outer = (RADIUS + AIR) * (RADIUS + AIR);
  for (let row = first; row < last; row += 1) {
    for (let column = 0; column < SIZE; column += 1) {
      const dx = 2 * column + 1 - CENTRE;
      const dy = 2 * row + 1 - CENTRE;
      const d2 = dx * dx + dy * dy;
      if (d2 >= RADIUS * RADIUS) {
        const star = hash(column, row, 0, seed) > 252 ? hash(row, column, 1, seed) : 0;
        paint(Math.max(SPACE, star * 0x10101));
        if (d2 < outer) {
          blend(air, Math.floor(((outer - d2) * (60 + thickness)) / (outer - RADIUS * RADIUS)));
        }
      } else {
        const depth = Math.floor(Math.sqrt(RADIUS * RADIUS - d2));
        const x = Math.floor((dx * ONE) / RADIUS);
        const y = Math.floor((dy * ONE) / RADIUS);
        const z = Math.floor((depth * ONE) / RADIUS);
        relief(x, y, z, surface.band, t, seed, spotsOf);
        const sea = level - dry;
        if (height < sea) {
          paint(climate[0]);
          blend(climate[1], Math.floor((height * ONE) / sea));
        } else {
          const above = Math.min(255, Math.floor(((height - sea) * ONE) / (256 - sea)));
          paint(climate[above < 128 ? 2 : 3]);
          blend(climate[above < 128 ? 3 : 4], (above & 127) * 2);
          if (
            hash(column, row, 2, seed) * 4 + (hash(row, column, 3, seed) >> 6) <
            ORE[mineralWealth.band]
          ) {
            paint(ORE_COLOUR);
          }
        }
        if (ice && Math.abs(y) + (hash(column, row, 4, seed) >> 4) > ONE - ice) {
          paint(ICE);
        }
        if (cover) {
          const cloud = terrain(x + 97, y + 194, z, 3, 3, seed ^ 0x5bd1e995);
          if (cloud > 256 - cover) {
            blend(clouds, Math.min(230, (cloud - 256 + cover) * 4));
          }
        }
        blend(air, Math.min(200, ((thickness * (ONE - z)) >> 8) + haze));
        const lit = Math.max(0, (x * LIGHT[0] + y * LIGHT[1] + z * LIGHT[2]) >> 8);
        const shade = 36 + ((((lit * 220) >> 8) * light) >> 8);
        red = (red * shade) >> 8;
        green = (green * shade) >> 8;
        blue = (blue * shade) >> 8;
      }
      const at = (row * SIZE + column) * 4;
      pixels[at] = red;
      pixels[at + 1] = green;
      pixels[at + 2] = blue;
      pixels[at + 3] = 255;
    }
  }
  return pixels;
}
