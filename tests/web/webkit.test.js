// The page's checks in WebKitGTK (WEBKIT_WEBDRIVER, or WebKitWebDriver on PATH, with its
// MiniBrowser) on a virtual display of its own, input through WebDriver's pointer, wheel and
// key actions: those of page_checks.js that classic WebDriver can drive, and a pen, which
// WebKit's WebDriver gives. It has no touch screen (a touch pointer comes as a mouse) and
// no ratio but a whole one; a ratio's sharpness is left to the page's own ratio check.
// BUTTONS_WEB_WEBKIT=skip leaves them out.
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");

const root = path.join(__dirname, "..", "..");
const { serve, pageFiles } = require(path.join(root, "tools/web/serve"));
const { findWebKitDriver, findMiniBrowser, launchWebKit } = require(path.join(root, "tools/web/webdriver"));
const web = require(path.join(root, "tools/web/page"));

const folder = path.resolve(process.env.BUTTONS_WEB_DIR || path.join(root, "build-web"));
const limit = { timeout: 180000 };

if (process.env.BUTTONS_WEB_WEBKIT === "skip") {
  test.skip("WebKit: no WebKitWebDriver to run");
} else {
  assert.ok(findWebKitDriver(), "no WebKitWebDriver on PATH; set WEBKIT_WEBDRIVER to one");
  assert.ok(findMiniBrowser(), "no WebKitGTK MiniBrowser found; set WEBKIT_BROWSER to one");
  webkitChecks();
}

function webkitChecks() {
  // The layout the window tests press and judge by, from src/layout.h, as the check's own
  // program built with the page prints it.
  const layout = JSON.parse(
    execFileSync(process.execPath, [path.join(folder, "tests/web/layout_json.js")], { encoding: "utf8" }),
  );
  const { width, height, buttons, greys, labelled, presses, onFirst, onLast, centre, alone } = layout;
  const windowButton = buttons.length - 1;
  // Presses are aimed in the window's pixels, whatever the canvas's backing store holds.
  web.setWindowSize(width, height);
  const buttonsAt = (x, y) =>
    buttons.flatMap(([bx, by, bw, bh], i) => (x >= bx && x < bx + bw && y >= by && y < by + bh ? [i + 1] : []));
  const linesFor = (numbers) => numbers.map((n) => `Button #${n} clicked.`);
  const grey = (g) => [g, g, g];
  const white = [255, 255, 255];

  let browser;
  let pageUrl;
  const servers = [];

  async function served(dir, extra = []) {
    const { server, port } = await serve(dir, 0, [...pageFiles(dir), ...extra]);
    servers.push(server);
    return `http://127.0.0.1:${port}/buttons.html`;
  }

  // The page's files copied into a folder of their own, changed by `change(dir)`.
  function pageCopy(change) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "buttons-page-"));
    process.on("exit", () => fs.rmSync(dir, { recursive: true, force: true }));
    for (const name of [...pageFiles(folder), "page-files.txt"]) {
      fs.copyFileSync(path.join(folder, name), path.join(dir, name));
    }
    change(dir);
    return dir;
  }

  // Opens the page in a MiniBrowser of its own, closed when test `t` ends.
  async function opened(t, viewport) {
    const view = await web.openButtons(browser, pageUrl, viewport);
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

  before(async () => {
    assert.ok(fs.existsSync(path.join(folder, "page-files.txt")), `no page in ${folder}; build it first`);
    const reference = ["html", "js", "wasm", "data"].map((e) => `tests/web/label_reference.${e}`);
    pageUrl = await served(folder, reference.filter((f) => fs.existsSync(path.join(folder, f))));
    browser = await launchWebKit();
  }, limit);

  after(async () => {
    if (browser) await browser.close();
    for (const server of servers) server.close();
  }, limit);

  test("WebKit: presses, right and middle ones, a drag, motion and the wheel", limit, async (t) => {
    const view = await opened(t);
    let want = [];

    await t.test("the canvas is the window's size at whole CSS pixels", () => {
      const c = view.canvas;
      assert.deepEqual([c.width, c.height, c.pixelsWide, c.pixelsHigh], [width, height, width, height]);
      assert.ok(Number.isInteger(c.x) && Number.isInteger(c.y), `canvas at (${c.x}, ${c.y})`);
    });

    await t.test("every button under a press reports, in ascending order", async () => {
      const named = [[10, 10], [400, 300], [470, 470]].map(([x, y]) => ({ x, y, reports: buttonsAt(x, y) }));
      want = await pressAll(view, [...named, ...presses]);
    });

    await t.test("right and middle presses report like left ones", async () => {
      for (const button of ["right", "middle", "left"]) {
        await web.click(view, onFirst.x, onFirst.y, button);
        want.push(...linesFor(onFirst.reports));
        await web.waitForPrinted(view, want.length);
        assert.deepEqual(await web.printedLines(view), want, `${button} press`);
      }
    });

    await t.test("a press dragged and released elsewhere reports once; motion, wheel nothing", async () => {
      const mouse = view.page.mouse;
      let p = web.at(view, onFirst.x, onFirst.y);
      await mouse.move(p.x, p.y);
      await mouse.down();
      for (let i = 1; i <= 40; ++i) {
        p = web.at(view, Math.floor(((width - 1) * i) / 40), Math.floor(((height - 1) * i) / 40));
        await mouse.move(p.x, p.y);
      }
      await mouse.up();
      p = web.at(view, centre.x, centre.y);
      await mouse.move(p.x, p.y);
      await mouse.wheel({ deltaY: 100 });
      await mouse.wheel({ deltaY: -100 });
      // The next press's lines come right after the drag's: nothing was printed between.
      await web.click(view, alone.x, alone.y);
      want.push(...linesFor(onFirst.reports), ...linesFor(alone.reports));
      await web.waitForPrinted(view, want.length);
      assert.deepEqual(await web.printedLines(view), want);
    });

    await t.test("the console has the same lines in the same order, and nothing went wrong", () => {
      assert.deepEqual(view.consoleLines.filter((l) => /^Button #\d+ clicked\.$/.test(l)), want);
      assert.deepEqual(view.errors, []);
    });
  });

  test("WebKit: the buttons' greys, outlines and labels", limit, async (t) => {
    // The labels drawn apart, as the reference page prints them into its own text box.
    const reference = await browser.newPage();
    t.after(() => reference.close());
    await reference.goto(new URL("tests/web/label_reference.html", pageUrl).href);
    const labelLines = () => reference.$eval("#output", (o) => o.value.split("\n").filter((l) => /^label \d+ /.test(l)));
    await reference.waitForFunction((n) => (document.getElementById("output").value.match(/^label \d+ /gm) || []).length >= n,
      { timeout: web.patience }, labelled.length);
    const labels = new Map((await labelLines()).map((l) => l.split(" ").slice(1)).map(([i, hex]) => [+i, hex]));
    assert.equal(labels.size, labelled.length, "the labels drawn apart did not all come");
    await reference.close();

    const view = await opened(t);
    const shot = await web.capture(view);
    assert.deepEqual([shot.width, shot.height], [width, height]);

    await t.test("fills and outlines", () => {
      for (const i of labelled) {
        const [left, top, w, h] = buttons[i];
        const where = `button ${i}`;
        assert.deepEqual(shot.at(left + 10, top + Math.floor(h / 2)), grey(greys[i]), where);
        assert.deepEqual(shot.at(left + w - 10, top + 10), grey(greys[i]), where);
        assert.deepEqual(shot.at(left, top + Math.floor(h / 2)), white, `${where}: left edge`);
        assert.deepEqual(shot.at(left + Math.floor(w / 2), top), white, `${where}: top edge`);
      }
      assert.deepEqual(shot.at(alone.x, alone.y), grey(greys[windowButton]));
      assert.deepEqual(shot.at(width - 1, height / 2), white, "the full-window button's right edge");
      assert.deepEqual(shot.at(width / 2, height - 1), white, "the full-window button's bottom edge");
    });

    await t.test("each visible label is its index in the label font", () => {
      const inner = 3;
      // The box of the ink and the ink itself over the button's inner area.
      const inkOf = (innerW, innerH, isInk) => {
        const box = { left: Infinity, top: Infinity, right: -1, bottom: -1 };
        const ink = [];
        for (let y = 0; y < innerH; ++y) {
          for (let x = 0; x < innerW; ++x) {
            const on = isInk(x, y);
            ink.push(on);
            if (!on) continue;
            box.left = Math.min(box.left, x);
            box.right = Math.max(box.right, x);
            box.top = Math.min(box.top, y);
            box.bottom = Math.max(box.bottom, y);
          }
        }
        return { box, ink };
      };
      for (const i of labelled) {
        const [left, top, w, h] = buttons[i];
        const innerW = w - 2 * inner;
        const innerH = h - 2 * inner;
        const bits = labels.get(i);
        const want = inkOf(innerW, innerH, (x, y) => {
          const n = y * innerW + x;
          return ((parseInt(bits[n >> 2], 16) >> (3 - (n & 3))) & 1) === 1;
        });
        const got = inkOf(innerW, innerH, (x, y) =>
          shot.at(left + inner + x, top + inner + y).some((c) => c !== greys[i]));
        assert.deepEqual(got.box, want.box, `label ${i}: where its ink lies`);
        const inked = want.ink.filter(Boolean).length;
        const differing = want.ink.filter((on, n) => on !== got.ink[n]).length;
        t.diagnostic(`label ${i}: ${differing} of ${inked} pixels differ`);
        assert.ok(differing <= inked / 20, `label ${i}: ${differing} of ${inked} pixels differ`);
      }
    });

    await t.test("the label font is the page's own: no warning about it", async () => {
      assert.deepEqual((await web.shownLines(view)).filter((l) => l.kind === "stderr"), []);
    });
  });

  test("WebKit: keys, Tab, Escape and the end", limit, async (t) => {
    const view = await opened(t);
    const keyboard = view.page.keyboard;
    const focused = () => view.page.evaluate(() => document.activeElement.id);

    await t.test("the page says how to quit", async () => {
      assert.match(await view.page.$eval("body", (b) => b.innerText), /Escape/);
    });

    await t.test("while idle, a frame for every tick the program is given, and no more", async () => {
      const idle = await web.idleFrames(view, 3);
      t.diagnostic(`${idle.frames} frames in ${idle.seconds.toFixed(2)} s, ${idle.ticksRun} ticks run`);
      // A tick the page ran in late may pass before the program's own wait ends.
      assert.ok(idle.frames >= 0.85 * idle.ticksRun - 3, `${idle.frames} frames for ${idle.ticksRun} ticks run`);
      assert.ok(idle.frames <= idle.seconds * 60 + 3, `${idle.frames} frames in ${idle.seconds} s`);
    });

    await t.test("keys do nothing until a press gives the canvas the keyboard", async () => {
      await keyboard.press("Escape");
      await web.click(view, alone.x, alone.y);
      await web.waitForPrinted(view, alone.reports.length);
      assert.equal(await focused(), "canvas");
    });

    await t.test("ordinary keys do nothing", async () => {
      for (const key of ["a", "Z", "Enter", " ", "Backspace", "ArrowDown", "Shift", "Control", "F1", "q"]) {
        await keyboard.press(key);
      }
      await web.click(view, centre.x, centre.y);
      await web.waitForPrinted(view, alone.reports.length + centre.reports.length);
      assert.deepEqual(await web.printedLines(view), linesFor([...alone.reports, ...centre.reports]));
      assert.equal(await view.page.evaluate(() => document.querySelectorAll("#output span.end").length), 0);
    });

    await t.test("Tab and Shift+Tab move the focus off the canvas and back", async () => {
      assert.equal(await focused(), "canvas");
      await keyboard.press("Tab");
      assert.equal(await focused(), "close");
      await keyboard.down("Shift");
      await keyboard.press("Tab");
      await keyboard.up("Shift");
      assert.equal(await focused(), "canvas");
      await web.click(view, alone.x, alone.y);
      await web.waitForPrinted(view, 2 * alone.reports.length + centre.reports.length);
    });

    await t.test("Escape ends the painting, and the page shows a normal end", async () => {
      await keyboard.press("Escape");
      assert.match(await web.waitForEnd(view), /status 0\b/);
      const status = await web.statusLine(view);
      assert.match(status.text, /ended normally/i);
      assert.equal(status.problem, false, `a normal end styled as a problem: ${status.text}`);
      const last = await web.frames(view);
      await web.click(view, onFirst.x, onFirst.y);
      await web.letFramesPass(view, 30);
      assert.equal(await web.frames(view), last, "a frame after the end");
      const all = [...alone.reports, ...centre.reports, ...alone.reports];
      assert.deepEqual(await web.printedLines(view), linesFor(all), "a line after the end");
      assert.ok(view.consoleLines.some((l) => /status 0\b/.test(l)), "the end in the console");
    });
  });

  test("WebKit: the page's close control ends the program as a closed window does", limit, async (t) => {
    const view = await opened(t);
    await web.click(view, onFirst.x, onFirst.y);
    await web.waitForPrinted(view, onFirst.reports.length);
    await view.page.click("#close");
    assert.match(await web.waitForEnd(view), /status 0\b/);
    assert.match((await web.statusLine(view)).text, /ended normally/i);
    await web.click(view, onFirst.x, onFirst.y);
    await web.letFramesPass(view, 30);
    assert.deepEqual(await web.printedLines(view), linesFor(onFirst.reports), "a line after the end");
  });

  test("WebKit: a canvas the page has scaled, pressed with a mouse and a pen", limit, async (t) => {
    // Narrower than the canvas: the page scales it down to the width.
    const view = await opened(t, { width: 600, height: 900 });
    assert.ok(view.canvas.width < width, `the canvas is ${view.canvas.width} CSS pixels wide`);
    assert.ok(Math.abs(view.canvas.width / view.canvas.height - width / height) < 0.01);
    const want = await pressAll(view, layout.inside);
    // One pen's tap: WebKitGTK sends no pointerup for a pen whose pointerdown the page
    // prevented, and no pointerdown for it after that, so a second would go unseen.
    const penTap = (v, x, y) => {
      const p = web.at(v, x, y);
      return v.page.pen.tap(p.x, p.y);
    };
    await pressAll(view, [layout.inside[1]], penTap, want);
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

  test("WebKit: a laptop's short screen, 1366 x 657, and a press or a key never scrolls", limit, async (t) => {
    await t.test("the whole canvas at full size, and the latest line, without scrolling", async () => {
      const view = await opened(t, { width: 1366, height: 657 });
      const inView = (selector) =>
        view.page.$eval(selector, (e) => {
          const r = e.getBoundingClientRect();
          return r.top >= 0 && r.left >= 0 && r.bottom <= innerHeight && r.right <= innerWidth;
        });
      assert.deepEqual([view.canvas.width, view.canvas.height], [width, height]);
      assert.ok(await inView("#canvas"), "the canvas does not fit");
      for (let i = 1; i <= 12; ++i) {
        await web.click(view, onLast.x, onLast.y);
        await web.waitForPrinted(view, onLast.reports.length * i);
        // The page follows its log once a frame.
        await web.letFramesPass(view, 2);
        assert.ok(await inView("#output span:last-child"), `the latest line is out of sight after press ${i}`);
      }
      assert.equal(await view.page.evaluate(() => scrollY), 0);
    });

    await t.test("on a page taller than the screen, presses and keys leave it where it was", async () => {
      // Narrower than the side-by-side layout and shorter than the page.
      const view = await opened(t, { width: 1024, height: 480 });
      await view.page.evaluate(() => scrollTo(0, 100));
      await web.measureCanvas(view);
      await web.click(view, centre.x, centre.y);
      await web.waitForPrinted(view, centre.reports.length);
      assert.equal(await view.page.evaluate(() => scrollY), 100, "the press scrolled the page");
      for (const key of [" ", "PageDown", "End", "ArrowDown", "PageUp", "Home", "ArrowUp"]) {
        await view.page.keyboard.press(key);
      }
      await web.letFramesPass(view, 5);
      assert.equal(await view.page.evaluate(() => scrollY), 100, "a key scrolled the page");
    });
  });

  test("WebKit: for screen readers, axe-core finds nothing serious or critical, running and ended", limit, async (t) => {
    const view = await opened(t);
    await view.page.evaluate(fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8"));
    const serious = async () => {
      const violations = await view.page.evaluate(async () =>
        (await window.axe.run(document, { resultTypes: ["violations"] })).violations.map((v) => ({
          id: v.id, impact: v.impact, nodes: v.nodes.map((n) => n.target.join(" ")),
        })));
      for (const v of violations) t.diagnostic(`axe: ${v.impact} ${v.id} at ${v.nodes.join(", ")}`);
      return violations.filter((v) => v.impact === "serious" || v.impact === "critical");
    };
    await web.click(view, onFirst.x, onFirst.y);
    await web.waitForPrinted(view, onFirst.reports.length);
    assert.deepEqual(await serious(), []);
    await view.page.keyboard.press("Escape");
    await web.waitForEnd(view);
    assert.deepEqual(await serious(), []);
  });

  test("WebKit: a lost WebGL context", limit, async (t) => {
    const view = await opened(t);

    await t.test("the page says the picture is lost, never 'Running', and presses still print", async () => {
      await view.page.evaluate(() => {
        window.loseContext = document.getElementById("canvas").getContext("webgl").getExtension("WEBGL_lose_context");
        window.loseContext.loseContext();
      });
      await view.page.waitForFunction(() => /lost/.test(document.getElementById("status").textContent),
        { timeout: web.lineWait });
      const status = await web.statusLine(view);
      assert.doesNotMatch(status.text, /Running/);
      assert.equal(status.problem, true);
      await web.click(view, onFirst.x, onFirst.y);
      await web.waitForPrinted(view, onFirst.reports.length);
      assert.deepEqual(await web.printedLines(view), linesFor(onFirst.reports));
    });

    await t.test("the loss was accepted, so the browser restores the context; the page says to reload", async () => {
      const restored = await view.page.evaluate((ms) => new Promise((resolve) => {
        document.getElementById("canvas").addEventListener("webglcontextrestored", () => resolve(true));
        setTimeout(() => resolve(false), ms);
        window.loseContext.restoreContext();
      }), web.lineWait);
      assert.equal(restored, true, "no webglcontextrestored event");
      const status = await web.statusLine(view);
      assert.match(status.text, /reload/i);
      assert.doesNotMatch(status.text, /Running/);
    });
  });

  test("WebKit: standard error is shown apart from standard output", limit, async (t) => {
    // A label font that is no font: the program says so on standard error and goes on.
    const url = await served(pageCopy((dir) => {
      const data = path.join(dir, "buttons.data");
      fs.writeFileSync(data, Buffer.alloc(fs.statSync(data).size));
    }));
    const view = await web.openButtons(browser, url);
    t.after(() => view.page.close());
    await web.click(view, alone.x, alone.y);
    await web.waitForPrinted(view, alone.reports.length);
    const lines = await web.shownLines(view);
    const errors = lines.filter((l) => l.kind === "stderr");
    assert.ok(errors.length > 0 && errors.every((l) => /^buttons: /.test(l.text)), JSON.stringify(lines));
    assert.deepEqual(await web.printedLines(view), linesFor(alone.reports));
    const looks = await view.page.evaluate(() => {
      const look = (selector) => {
        const line = document.querySelector(selector);
        return getComputedStyle(line).color + " " + getComputedStyle(line, "::before").content;
      };
      return { stdout: look("#output span:not([class])"), stderr: look("#output span.stderr") };
    });
    assert.notEqual(looks.stderr, looks.stdout, "standard error looks like standard output");
  });

  test("WebKit: a missing file is named, not \"Loading…\" for ever", limit, async (t) => {
    const page = await browser.newPage();
    t.after(() => page.close());
    for (const missing of pageFiles(folder).filter((f) => f !== "buttons.html")) {
      await t.test(missing, async () => {
        await page.goto(await served(pageCopy((dir) => fs.rmSync(path.join(dir, missing)))));
        await page.waitForFunction(() => document.getElementById("status").classList.contains("problem"),
          { timeout: web.lineWait });
        const status = await page.$eval("#status", (s) => s.textContent);
        assert.ok(status.includes(missing), status);
      });
    }
  });

  test("WebKit: where the page cannot run it says why", limit, async (t) => {
    await t.test("opened from a file", async () => {
      const page = await browser.newPage();
      t.after(() => page.close());
      await page.goto("file://" + path.join(folder, "buttons.html"));
      const status = await page.$eval("#status", (s) => s.textContent);
      assert.match(status, /python3 -m http\.server/);
      for (const file of ["buttons.html", "buttons.js", "buttons.wasm", "buttons.data"]) {
        assert.ok(status.includes(file), `${file} not named: ${status}`);
      }
      assert.doesNotMatch(status, /\bmake\b/);
    });

    await t.test("in a browser without WebGL", async () => {
      const plain = await launchWebKit(["--enable-webgl=false"]);
      t.after(() => plain.close());
      const page = await plain.newPage();
      await page.goto(pageUrl);
      assert.match(await page.$eval("#status", (s) => s.textContent), /WebGL/);
    });
  });
}
