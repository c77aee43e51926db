// SPDX-FileCopyrightText: 2026 The planet-scanner developers
// SPDX-License-Identifier: MIT

// ESLint's recommended rules for the page's own JavaScript, its tests and its benchmark. The
// service worker runs as one; the tests and the benchmark run in Node.js and hand functions to
// the browser, so they know both.
import js from "@eslint/js";
import globals from "globals";

export default [
  { ignores: ["build/", "node_modules/"] },
  js.configs.recommended,
  { files: ["src/web/**"], languageOptions: { globals: globals.browser } },
  { files: ["src/web/sw.js"], languageOptions: { globals: globals.serviceworker } },
  {
    files: ["tests/*.mjs", "tests/web/**", "bench/**", "docs/*.mjs", "eslint.config.mjs"],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
];
