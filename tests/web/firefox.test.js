// The page's checks in Firefox (FIREFOX, or firefox-esr on PATH) on a virtual display of its
// own, input through WebDriver BiDi. BUTTONS_WEB_FIREFOX=skip leaves them out.
"use strict";
const assert = require("node:assert/strict");
const path = require("path");
const { test } = require("node:test");
const { findFirefox, launchFirefox } = require(path.join(__dirname, "../../tools/web/browser"));
const { pageChecks } = require("./page_checks");

if (process.env.BUTTONS_WEB_FIREFOX === "skip") {
  test.skip("Firefox: no Firefox to run");
} else {
  const firefox = findFirefox();
  assert.ok(firefox, "no Firefox on PATH; set FIREFOX to one");
  pageChecks({
    name: "Firefox",
    open: () => launchFirefox(firefox),
    openPlain: () => launchFirefox(firefox, { "webgl.disabled": true }),
    touch: false,
    pen: false,
    ratios: [1, 2],
    ratioChange: false,
  });
}
