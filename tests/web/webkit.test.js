// The page's checks in WebKitGTK (WEBKIT_WEBDRIVER, or WebKitWebDriver on PATH, with its
// MiniBrowser) on a virtual display of its own, input through WebDriver's pointer, wheel and
// key actions: page_checks.js's checks that classic WebDriver can drive, and WebKit's own, a
// pen, which its WebDriver gives, and a ratio of 2 through GDK_SCALE. It has no touch screen
// (a touch pointer comes as a mouse) and no ratio but a whole one, set before a page loads.
// BUTTONS_WEB_WEBKIT=skip leaves them out.
"use strict";
const { test } = require("node:test");
const assert = require("node:assert/strict");
const path = require("path");

const root = path.join(__dirname, "..", "..");
const { findWebKitDriver, findMiniBrowser, launchWebKit } = require(path.join(root, "tools/web/webdriver"));
const web = require(path.join(root, "tools/web/page"));
const { pageChecks, buttonLayout, linesFor, limit } = require("./page_checks");

if (process.env.BUTTONS_WEB_WEBKIT === "skip") {
  test.skip("WebKit: no WebKitWebDriver to run");
} else {
  assert.ok(findWebKitDriver(), "no WebKitWebDriver on PATH; set WEBKIT_WEBDRIVER to one");
  assert.ok(findMiniBrowser(), "no WebKitGTK MiniBrowser found; set WEBKIT_BROWSER to one");
  webkitChecks();
}

function webkitChecks() {
  const checks = pageChecks({
    name: "WebKit",
    open: () => launchWebKit(),
    openPlain: () => launchWebKit(["--enable-webgl=false"]),
    touch: false,
    taps: false,
    // Its own pen check below: WebKitGTK takes one pen's tap, not a table of them.
    pen: false,
    // MiniBrowser's window is never narrower than some 450 pixels.
    phone: false,
    // Under automation Shift+Tab from the canvas leaves the focus on it.
    focusLeavesPage: false,
    ratios: [1],
    ratioChange: false,
  });
  const { width, height, buttons, labelled, presses } = buttonLayout;

  // Opens the page in a MiniBrowser of its own, closed when test `t` ends.
  async function opened(t, viewport) {
    const view = await web.openButtons(checks.browser(), checks.pageUrl(), viewport);
    t.after(() => view.page.close());
    return view;
  }

  // Presses each of `points` ({x, y, reports}) with `press(view, x, y)`, after the `already`
  // lines the page shows, and checks the lines each brings.
  async function pressAll(view, points, press = web.click, already = []) {
    const want = [...already];
    for (const p of points) {
      await press(view, p.x, p.y);
      want.push(...linesFor(p.reports));
      await web.waitForPrinted(view, want.length);
      assert.deepEqual(await web.printedLines(view), want, `press at (${p.x}, ${p.y})`);
    }
    return want;
  }

  test("WebKit: a canvas the page has scaled, pressed with a mouse and a pen", limit, async (t) => {
    // Narrower than the canvas: the page scales it down to the width.
    const view = await opened(t, { width: 600, height: 900 });
    assert.ok(view.canvas.width < width, `the canvas is ${view.canvas.width} CSS pixels wide`);
    assert.ok(Math.abs(view.canvas.width / view.canvas.height - width / height) < 0.01);
    const want = await pressAll(view, buttonLayout.inside);
    // One pen's tap: WebKitGTK sends no pointerup for a pen whose pointerdown the page
    // prevented, and no pointerdown for it after that, so a second would go unseen.
    const penTap = (v, x, y) => {
      const p = web.at(v, x, y);
      return v.page.pen.tap(p.x, p.y);
    };
    await pressAll(view, [buttonLayout.inside[1]], penTap, want);
  });

  test("WebKit: at a device pixel ratio of 2", limit, async (t) => {
    const view = await opened(t, { width: 1024, height: 1024, deviceScaleFactor: 2 });
    assert.equal(await view.page.evaluate(() => devicePixelRatio), 2);
    assert.deepEqual([view.canvas.width, view.canvas.height], [width, height], "not the same CSS size");
    const shot = await web.capture(view);
    assert.deepEqual([shot.width, shot.height], [2 * width, 2 * height]);
    // The row across the last stair's left edge, where the full-window button lies left: the
    // 2 px outline drawn on the screen's own pixels is 4 of them, all white, where WebKit would
    // smooth a canvas it scaled up.
    const [left, top, , h] = buttons[labelled[labelled.length - 1]];
    const row = [-3, -2, -1, 0, 1, 2].map((d) => shot.at(2 * left + d, 2 * (top + Math.floor(h / 2)))[0]);
    t.diagnostic(`across button ${labelled.length - 1}'s left edge: ${row.join(", ")}`);
    assert.deepEqual(row.slice(1, 5), [255, 255, 255, 255], "the outline is not drawn at the screen's pixels");
    await pressAll(view, presses.slice(0, 12));
  });
}
