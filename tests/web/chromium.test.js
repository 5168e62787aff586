// The page's checks in headless Chromium (CHROMIUM, or found on PATH), WebGL through
// SwiftShader, input through the DevTools protocol.
"use strict";
const assert = require("node:assert/strict");
const path = require("path");
const { findChromium, launch } = require(path.join(__dirname, "../../tools/web/browser"));
const { pageChecks } = require("./page_checks");

const chromium = findChromium();
assert.ok(chromium, "no Chromium on PATH; set CHROMIUM to one");
pageChecks({
  name: "Chromium",
  open: () => launch(chromium),
  openPlain: () => launch(chromium, ["--disable-webgl"]),
  touch: true,
  pen: true,
  ratios: [1, 1.5, 2, 3],
  ratioChange: true,
});
