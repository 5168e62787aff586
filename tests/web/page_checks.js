// The program's page checked in one browser, served as `make web` serves it, with presses,
// taps and keys sent through the browser's automation protocol: what it prints, shows and
// paints, how it ends, and how it meets phones, keyboards, screen readers, short and sharp
// screens, a lost WebGL context and missing files. chromium.test.js, firefox.test.js and
// webkit.test.js run it; BUTTONS_WEB_DIR names the built page's folder (build-web by
// default), which the check serves itself. BUTTONS_WEB_URL, where set, is the page's address
// on another server (the web release unpacked behind a static server), and the page is
// checked there instead; the check's own page, with the labels drawn apart, still comes from
// BUTTONS_WEB_DIR.
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");

const root = path.join(__dirname, "..", "..");
const { serve, pageFiles } = require(path.join(root, "tools/web/serve"));
const web = require(path.join(root, "tools/web/page"));

const folder = path.resolve(process.env.BUTTONS_WEB_DIR || path.join(root, "build-web"));

// The layout the window tests use, from src/layout.h: printed by the check's own program,
// built with the page, so that the two checks cannot drift apart. Each point comes with the
// buttons it hits: the points to press, points well inside their buttons (for a canvas the
// page has scaled, where a press's position is rounded through the scale), one on the first
// stair, one on the last, the centre, and one where the full-window button lies alone.
const buttonLayout = JSON.parse(
  execFileSync(process.execPath, [path.join(folder, "tests/web/layout_json.js")], { encoding: "utf8" }),
);
const { width, height, buttons, greys, labelled, presses } = buttonLayout;
const insidePresses = buttonLayout.inside;
const { onFirst, onLast, centre, alone } = buttonLayout;
const windowButton = buttons.length - 1;
web.setWindowSize(width, height);

// The numbers of the buttons under (x, y), in index order, numbered from 1.
function buttonsAt(x, y) {
  return buttons.flatMap(([bx, by, bw, bh], i) => (x >= bx && x < bx + bw && y >= by && y < by + bh ? [i + 1] : []));
}

function linesFor(numbers) {
  return numbers.map((n) => `Button #${n} clicked.`);
}

// Each test's own limit, so that a page that hangs fails it instead of the whole run.
const limit = { timeout: 180000 };

// The page's files copied into a folder of their own, changed by `change(dir)`: a page as a
// static host might have it. Removed when the process ends.
function pageCopy(change) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "buttons-page-"));
  process.on("exit", () => fs.rmSync(dir, { recursive: true, force: true }));
  for (const name of [...pageFiles(folder), "page-files.txt"]) {
    fs.copyFileSync(path.join(folder, name), path.join(dir, name));
  }
  change(dir);
  return dir;
}

// Runs every check in the browser that `open()` starts (resolving with puppeteer's
// Browser, or a page of that shape), named `name`; `openPlain()` starts one without WebGL.
// `touch` says whether the browser can be given a touch screen to emulate, `taps` whether
// it can tap at all, `pen` whether a pen's input, `phone` whether its window can be a
// phone's width, and `focusLeavesPage` whether Shift+Tab from the page's first control
// takes the focus out of the page. `ratios` are the device pixel ratios the
// page is drawn at and checked, each from its load, and `ratioChange` says whether a change
// of ratio is followed too: the whole table costs the software renderers seconds a ratio,
// so the browser that checks it is Chromium. Resolves nothing; returns {browser(), pageUrl()}
// for a browser's own checks, valid once the checks' `before` has run.
function pageChecks({
  name, open, openPlain, touch, taps = true, pen, phone = true, focusLeavesPage = true, ratios = [1, 2], ratioChange = false,
}) {
  let browser;
  let pageUrl;
  let builtUrl;
  const servers = [];

  // Serves `dir` (its page's files and `extra` ones) and returns the page's address.
  async function served(dir, extra = []) {
    const { server, port } = await serve(dir, 0, [...pageFiles(dir), ...extra]);
    servers.push(server);
    return `http://127.0.0.1:${port}/buttons.html`;
  }

  before(async () => {
    assert.ok(fs.existsSync(path.join(folder, "page-files.txt")), `no page in ${folder}; build it first`);
    const reference = ["html", "js", "wasm", "data"].map((e) => `tests/web/label_reference.${e}`);
    builtUrl = await served(folder, reference.filter((f) => fs.existsSync(path.join(folder, f))));
    pageUrl = process.env.BUTTONS_WEB_URL || builtUrl;
    browser = await open();
  }, limit);

  after(async () => {
    if (browser) await browser.close();
    for (const server of servers) server.close();
  }, limit);

  test(`${name}: the press table, right and middle presses, a drag and motion`, limit, async (t) => {
    const view = await web.openButtons(browser, pageUrl);
    t.after(() => view.page.close());
    assert.ok(presses.length > 0, "the layout gave no points to press");
    const want = [];

    await t.test("the canvas is the window's size at whole CSS pixels", () => {
      const c = view.canvas;
      assert.deepEqual([c.width, c.height, c.pixelsWide, c.pixelsHigh], [width, height, width, height]);
      assert.ok(Number.isInteger(c.x) && Number.isInteger(c.y), `canvas at (${c.x}, ${c.y})`);
    });

    await t.test("every button under a press reports, in ascending order", async () => {
      const named = [[10, 10], [400, 300], [470, 470]].map(([x, y]) => ({ x, y, reports: buttonsAt(x, y) }));
      for (const p of [...named, ...presses]) {
        await web.click(view, p.x, p.y);
        want.push(...linesFor(p.reports));
        await web.waitForPrinted(view, want.length);
        assert.deepEqual(await web.printedLines(view), want, `press at (${p.x}, ${p.y})`);
      }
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
      p = web.at(view, width - 1, 0);
      await mouse.move(p.x, p.y);
      // The next press's lines come right after the drag's: nothing was printed between.
      await web.click(view, alone.x, alone.y);
      want.push(...linesFor(onFirst.reports), ...linesFor(alone.reports));
      await web.waitForPrinted(view, want.length);
      assert.deepEqual(await web.printedLines(view), want);
    });

    await t.test("the console has the same lines in the same order, and nothing went wrong", () => {
      const clickLines = view.consoleLines.filter((l) => /^Button #\d+ clicked\.$/.test(l));
      assert.deepEqual(clickLines, want);
      assert.deepEqual(view.errors, []);
    });
  });

  test(`${name}: the buttons' greys, outlines and labels`, limit, async (t) => {
    const reference = await browser.newPage();
    t.after(() => reference.close());
    // The labels drawn apart, as the reference page prints them into its own text box.
    await reference.goto(new URL("tests/web/label_reference.html", builtUrl).href, { timeout: web.patience });
    const labelCount = (n) => (document.getElementById("output").value.match(/^label \d+ [0-9a-f]+$/gm) || []).length >= n;
    await reference.waitForFunction(labelCount, { timeout: web.patience }, labelled.length).catch(() => {});
    const labelLines = await reference.$eval("#output", (o) => o.value.split("\n").filter((l) => /^label \d+ [0-9a-f]+$/.test(l)));
    const labels = new Map(labelLines.map((l) => l.split(" ").slice(1)).map(([i, hex]) => [+i, hex]));
    assert.equal(labels.size, labelled.length, "the labels drawn apart did not all come");

    const view = await web.openButtons(browser, pageUrl);
    t.after(() => view.page.close());
    const shot = await web.capture(view);
    assert.deepEqual([shot.width, shot.height], [width, height]);
    const grey = (g) => [g, g, g];
    const white = [255, 255, 255];

    await t.test("fills and outlines", () => {
      // Each pixel shows the grey of the first button under it, lower indices lying on top.
      const greyAt = (x, y) => grey(greys[buttonsAt(x, y)[0] - 1]);
      for (const i of labelled) {
        const [left, top, w, h] = buttons[i];
        const where = `button ${i}`;
        assert.deepEqual(shot.at(left + 10, top + Math.floor(h / 2)), grey(greys[i]), where);
        assert.deepEqual(shot.at(left + w - 10, top + 10), grey(greys[i]), where);
        assert.deepEqual(shot.at(left, top + Math.floor(h / 2)), white, `${where}: left edge`);
        assert.deepEqual(shot.at(left + Math.floor(w / 2), top), white, `${where}: top edge`);
      }
      assert.deepEqual(shot.at(alone.x, alone.y), greyAt(alone.x, alone.y));
      assert.deepEqual(shot.at(width - 1, height / 2), white, "the full-window button's right edge");
      assert.deepEqual(shot.at(width / 2, height - 1), white, "the full-window button's bottom edge");
      // Its label, centred on the window, shows only where no stair lies over the centre.
      const label = { x: width / 2 - 60, y: height / 2 + 25 };
      if (buttonsAt(label.x, label.y).length > 1) {
        assert.deepEqual(shot.at(label.x, label.y), greyAt(label.x, label.y));
      }
    });

    await t.test("each visible label is its index in the label font", () => {
      const inner = 3;
      // The box of the ink and the ink itself, row by row over the button's inner area.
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
        const got = inkOf(innerW, innerH, (x, y) => {
          const [r, g, b] = shot.at(left + inner + x, top + inner + y);
          return r !== greys[i] || g !== greys[i] || b !== greys[i];
        });
        assert.deepEqual(got.box, want.box, `label ${i}: where its ink lies`);
        const inked = want.ink.filter(Boolean).length;
        const differing = want.ink.filter((on, n) => on !== got.ink[n]).length;
        // The canvas's renderer and the memory bitmap's may part on a few edge pixels.
        t.diagnostic(`label ${i}: ${differing} of ${inked} pixels differ`);
        assert.ok(differing <= inked / 20, `label ${i}: ${differing} of ${inked} pixels differ`);
      }
    });

    await t.test("the label font is the page's own: no warning about it", async () => {
      assert.deepEqual((await web.shownLines(view)).filter((l) => l.kind === "stderr"), []);
    });
  });

  test(`${name}: keys, Tab, Escape and the end`, limit, async (t) => {
    const view = await web.openButtons(browser, pageUrl);
    t.after(() => view.page.close());
    const keyboard = view.page.keyboard;
    const focused = () => view.page.evaluate(() => document.activeElement.id);

    await t.test("the page says how to quit", async () => {
      const text = await view.page.$eval("body", (b) => b.innerText);
      assert.match(text, /Escape/);
    });

    await t.test("while idle, a frame for every tick the program is given, and no more", async () => {
      const idle = await web.idleFrames(view, 3);
      const rate = idle.frames / idle.seconds;
      t.diagnostic(`${idle.frames} frames in ${idle.seconds.toFixed(2)} s (${rate.toFixed(2)} a ` +
        `second), ${idle.ticksRun} of the ticks had the page's main thread run`);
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
      // The press after the keys is answered, and nothing came before its line.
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
      if (focusLeavesPage) {
        await keyboard.down("Shift");
        await keyboard.press("Tab");
        await keyboard.up("Shift");
        assert.notEqual(await focused(), "canvas");
      }
      await web.click(view, alone.x, alone.y);
      await web.waitForPrinted(view, 2 * alone.reports.length + centre.reports.length);
      assert.equal(await focused(), "canvas");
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

    await t.test("after the end, Tab still leaves the canvas", async () => {
      await view.page.focus("#canvas");
      await keyboard.press("Tab");
      assert.notEqual(await focused(), "canvas");
    });
  });

  test(`${name}: the page's close control ends the program as a closed window does`, limit, async (t) => {
    const view = await web.openButtons(browser, pageUrl);
    t.after(() => view.page.close());
    await web.click(view, onFirst.x, onFirst.y);
    await web.waitForPrinted(view, onFirst.reports.length);
    await view.page.click("#close");
    assert.match(await web.waitForEnd(view), /status 0\b/);
    const status = await web.statusLine(view);
    assert.match(status.text, /ended normally/i);
    assert.equal(status.problem, false, status.text);
    const last = await web.frames(view);
    await web.click(view, onFirst.x, onFirst.y);
    await web.letFramesPass(view, 30);
    assert.equal(await web.frames(view), last, "a frame after the end");
    assert.deepEqual(await web.printedLines(view), linesFor(onFirst.reports), "a line after the end");
    assert.equal(await view.page.$eval("#close", (b) => b.disabled), true, "the close control after the end");
  });

  test(`${name}: a phone 390 pixels wide, tapped`, { ...limit, skip: !phone && "no window so narrow in this browser" }, async (t) => {
    // The ratio of a phone's screen is left at 1: a ratio of 3 costs the software renderers
    // nine times the pixels, and the ratio's own check is apart.
    const phone = { width: 390, height: 844, deviceScaleFactor: 1, ...(touch ? { isMobile: true, hasTouch: true } : {}) };
    const view = await web.openButtons(browser, pageUrl, phone);
    t.after(() => view.page.close());

    await t.test("laid out at the phone's width: no sideways scrolling, the canvas 4:3 and readable text", async () => {
      const layout = await view.page.evaluate(() => ({
        width: document.documentElement.clientWidth,
        scrollWidth: document.documentElement.scrollWidth,
        font: parseFloat(getComputedStyle(document.body).fontSize),
      }));
      assert.equal(layout.width, 390, "the page is not laid out at the phone's width");
      assert.ok(layout.scrollWidth <= 390, `${layout.scrollWidth} px wide`);
      assert.ok(layout.font >= 16, `text at ${layout.font} px`);
      const c = view.canvas;
      assert.ok(c.x >= 0 && c.x + c.width <= 390, `canvas from ${c.x} to ${c.x + c.width}`);
      assert.ok(Math.abs(c.width / c.height - width / height) < 0.01, `canvas ${c.width} x ${c.height}`);
      assert.deepEqual([c.pixelsWide, c.pixelsHigh], [width, height]);
    });

    await t.test("a tap is one press at its point, through the scale, however many come", { skip: !taps && "no taps in this browser" }, async () => {
      const want = [];
      // More taps than Allegro's table of 16 touches holds.
      for (let round = 0; round < 4; ++round) {
        for (const p of insidePresses) {
          await web.tap(view, p.x, p.y);
          want.push(...linesFor(p.reports));
          await web.waitForPrinted(view, want.length);
        }
      }
      await web.letFramesPass(view, 10);
      assert.deepEqual(await web.printedLines(view), want);
      assert.deepEqual(view.errors, []);
    });

    // The browser follows a pen's pointerdown with mouse events of its own unless the page
    // takes it: those would be a second press.
    await t.test("a pen's tap is one press at its point too", { skip: !pen && "no pen in this browser" }, async () => {
      const before = (await web.printedLines(view)).length;
      const want = [];
      for (const p of insidePresses) {
        await web.penTap(view, p.x, p.y);
        want.push(...linesFor(p.reports));
        await web.waitForPrinted(view, before + want.length);
      }
      await web.letFramesPass(view, 10);
      assert.deepEqual((await web.printedLines(view)).slice(before), want);
      assert.deepEqual(view.errors, []);
    });

    await t.test("a mouse press on the scaled canvas maps back to window pixels too", async () => {
      const before = (await web.printedLines(view)).length;
      const p = insidePresses[1];
      await web.click(view, p.x, p.y);
      await web.waitForPrinted(view, before + p.reports.length);
      assert.deepEqual((await web.printedLines(view)).slice(before), linesFor(p.reports));
    });

    await t.test("the status line names the close control, a phone having no Escape", { skip: !touch && "no phone in this browser" }, async () => {
      const status = await web.statusLine(view);
      assert.match(status.text, /Close/);
      assert.doesNotMatch(status.text, /Escape/);
    });

    await t.test("a tap's point is rounded to the nearest CSS pixel, not truncated", { skip: !touch && "no touch in this browser" }, async () => {
      // A tap 0.6 CSS pixels below a stair's top edge, whose CSS pixel, truncated, lies above
      // the edge: the stair under the tap must answer, not the one above it.
      const c = view.canvas;
      const scale = c.height / height;
      const found = labelled.filter((i) => i > 0).map((i) => {
        const [left, top, w] = buttons[i];
        const edge = c.y + top * scale;
        const y = Math.floor(edge) + 0.6;
        return { i, x: c.x + (left + w / 2) * scale, y, rounded: Math.round(y), truncated: Math.floor(y), top, edge };
      }).find((p) => p.y >= p.edge && (p.truncated - c.y) / scale < p.top && (p.rounded - c.y) / scale >= p.top);
      assert.ok(found, "no stair edge where truncation and rounding part");
      const before = (await web.printedLines(view)).length;
      await view.page.touchscreen.tap(found.x, found.y);
      const [left, , w] = buttons[found.i];
      const want = linesFor(buttonsAt(left + Math.floor(w / 2), found.top));
      await web.waitForPrinted(view, before + want.length);
      await web.letFramesPass(view, 5);
      assert.deepEqual((await web.printedLines(view)).slice(before), want);
    });

    await t.test("the close control ends it where there is no Escape", async () => {
      await (taps ? view.page.tap("#close") : view.page.click("#close"));
      assert.match(await web.waitForEnd(view), /status 0\b/);
    });
  });

  test(`${name}: a laptop's short screen, 1366 x 657`, limit, async (t) => {
    const view = await web.openButtons(browser, pageUrl, { width: 1366, height: 657, deviceScaleFactor: 1 });
    t.after(() => view.page.close());
    const inView = (selector) =>
      view.page.$eval(selector, (e) => {
        const r = e.getBoundingClientRect();
        return r.top >= 0 && r.left >= 0 && r.bottom <= innerHeight && r.right <= innerWidth;
      });

    await t.test("the whole canvas at full size, and the latest line, without scrolling", async () => {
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
  });

  test(`${name}: short screens show the whole canvas and the latest line`, limit, async (t) => {
    // A 1366 x 768 laptop at 125 %, a 1280 x 720 one at 150 %, a phone held sideways.
    for (const [w, h] of [[1093, 520], [853, 390], [844, 390]]) {
      await t.test(`${w} x ${h}`, async () => {
        const view = await web.openButtons(browser, pageUrl, { width: w, height: h, deviceScaleFactor: 1 });
        try {
          const inView = (selector) =>
            view.page.$eval(selector, (e) => {
              const r = e.getBoundingClientRect();
              return r.top >= 0 && r.left >= 0 && r.bottom <= innerHeight + 0.5 && r.right <= innerWidth + 0.5;
            });
          const c = view.canvas;
          assert.ok(Math.abs(c.width / c.height - width / height) < 0.01, `canvas ${c.width} x ${c.height}`);
          assert.ok(await inView("#canvas"), `the canvas does not fit: ${JSON.stringify(c)}`);
          const want = [];
          for (let i = 1; i <= 12; ++i) {
            const p = insidePresses[i % insidePresses.length];
            await web.click(view, p.x, p.y);
            want.push(...linesFor(p.reports));
            await web.waitForPrinted(view, want.length);
            // The page follows its log once a frame.
            await web.letFramesPass(view, 2);
            assert.ok(await inView("#output span:last-child"), `the latest line is out of sight after press ${i}`);
          }
          assert.deepEqual(await web.printedLines(view), want);
          assert.equal(await view.page.evaluate(() => scrollY), 0);
        } finally {
          await view.page.close();
        }
      });
    }
  });

  test(`${name}: the wheel over the canvas scrolls the page, running and ended`, limit, async (t) => {
    // A page of its own for each: WebKit's WebDriver scrolls a page with its wheel once only.
    const scrolledByWheel = async (view) => {
      await web.measureCanvas(view);
      const p = web.at(view, centre.x, centre.y);
      await view.page.mouse.move(p.x, p.y);
      await view.page.mouse.wheel({ deltaY: 120 });
      return view.page.waitForFunction(() => scrollY > 0, { timeout: web.lineWait }).then(() => true, () => false);
    };
    const shortPage = async (t2) => {
      const view = await web.openButtons(browser, pageUrl, { width: 1024, height: 480, deviceScaleFactor: 1 });
      t2.after(() => view.page.close());
      return view;
    };

    await t.test("running", async (t2) => {
      const view = await shortPage(t2);
      assert.ok(await scrolledByWheel(view), "the wheel over the running program did not scroll the page");
      assert.deepEqual(await web.printedLines(view), [], "the wheel printed something");
    });

    await t.test("ended", async (t2) => {
      const view = await shortPage(t2);
      await view.page.click("#close");
      await web.waitForEnd(view);
      assert.ok(await scrolledByWheel(view), "the wheel over the ended program did not scroll the page");
    });
  });

  test(`${name}: a press or a key never scrolls the page`, limit, async (t) => {
    // Narrower than the side-by-side layout and shorter than the page.
    const view = await web.openButtons(browser, pageUrl, { width: 1024, height: 480, deviceScaleFactor: 1 });
    t.after(() => view.page.close());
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

  // Where each label's ink lies at ratio 1, in window pixels, once a check has seen it.
  const inkAtRatio1 = new Map();

  // The box of label i's ink in `shot` at `ratio`, in window pixels: what is not the
  // button's grey inside its outline.
  function labelInk(shot, i, ratio) {
    const [left, top, w, h] = buttons[i];
    const box = { left: Infinity, top: Infinity, right: -Infinity, bottom: -Infinity };
    for (let y = Math.ceil((top + 3) * ratio); y < (top + h - 3) * ratio; ++y) {
      for (let x = Math.ceil((left + 3) * ratio); x < (left + w - 3) * ratio; ++x) {
        if (shot.at(x, y).every((c) => c === greys[i])) continue;
        box.left = Math.min(box.left, x / ratio);
        box.top = Math.min(box.top, y / ratio);
        box.right = Math.max(box.right, (x + 1) / ratio);
        box.bottom = Math.max(box.bottom, (y + 1) / ratio);
      }
    }
    return box;
  }

  // The canvas at device pixel ratio `ratio` in `view`: its backing store, each button's grey,
  // solid outlines 2r screen pixels wide, labels where and as large as at ratio 1 but drawn at
  // the screen's pixels, not enlarged copies, and every press of the table answered.
  async function drawnAtRatio(view, ratio) {
    const white = [255, 255, 255];
    const grey = (g) => [g, g, g];
    const c = await web.measureCanvas(view);
    assert.deepEqual([c.width, c.height], [width, height], "not the window's CSS size");
    assert.deepEqual([c.pixelsWide, c.pixelsHigh], [width * ratio, height * ratio], "the backing store");
    const shot = await web.capture(view);
    assert.deepEqual([shot.width, shot.height], [width * ratio, height * ratio]);
    let edges = 0;
    for (const i of labelled) {
      const [left, top, w, h] = buttons[i];
      const middle = top + Math.floor(h / 2);
      const inside = shot.at(Math.floor((left + 10) * ratio), Math.floor(middle * ratio));
      assert.deepEqual(inside, grey(greys[i]), `button ${i}'s grey`);
      const ink = labelInk(shot, i, ratio);
      if (ratio === 1) inkAtRatio1.set(i, ink);
      const atOne = inkAtRatio1.get(i);
      if (atOne) {
        // The font at 20 r pixels rounds its glyphs apart from the one at 20: within a window
        // pixel and a half of the ratio-1 ink each way.
        for (const side of ["left", "top", "right", "bottom"]) {
          assert.ok(Math.abs(ink[side] - atOne[side]) <= 1.5,
            `label ${i}'s ink ${side} at ${ink[side]}, at ratio 1 ${atOne[side]}`);
        }
      }
      if (Number.isInteger(ratio) && ratio >= 2) {
        // A label enlarged from the window's pixels is made of whole r x r squares, each the
        // screen's image of one window pixel.
        let finer = 0;
        for (let y = (top + 3) * ratio; y < (top + h - 3) * ratio; y += ratio) {
          for (let x = (left + 3) * ratio; x < (left + w - 3) * ratio; x += ratio) {
            const first = shot.at(x, y).join();
            let whole = true;
            for (let dy = 0; dy < ratio && whole; ++dy) {
              for (let dx = 0; dx < ratio && whole; ++dx) whole = shot.at(x + dx, y + dy).join() === first;
            }
            if (!whole) ++finer;
          }
        }
        assert.ok(finer >= 20, `label ${i}: only ${finer} window pixels differ within`);
      }
      // Where the edge falls between screen pixels (ratio 1.5), which of them it fills is the
      // renderer's to choose.
      const leftOf = buttonsAt(left - 2, middle);
      if (!Number.isInteger(ratio) || left < 2 || leftOf.length !== 1 || leftOf[0] !== windowButton + 1) continue;
      const x0 = (left - 1) * ratio;
      const edge = 2 * ratio;
      const row = [];
      for (let d = -1; d <= edge; ++d) row.push(shot.at(x0 + d, Math.floor(middle * ratio)));
      assert.deepEqual(row, [grey(greys[windowButton]), ...Array(edge).fill(white), grey(greys[i])],
        `button ${i}'s left edge`);
      ++edges;
    }
    assert.ok(edges > 0 || !Number.isInteger(ratio), "no button's left edge lies beside the full-window button alone");
    const before = (await web.printedLines(view)).length;
    const want = [];
    for (const p of presses) {
      await web.click(view, p.x, p.y);
      want.push(...linesFor(p.reports));
      await web.waitForPrinted(view, before + want.length);
    }
    assert.deepEqual((await web.printedLines(view)).slice(before), want);
    assert.deepEqual((await web.shownLines(view)).filter((l) => l.kind === "stderr"), [],
      "the label font did not fit at this ratio");
    // The renderer's performance notes under load are no fault; a refused call is.
    assert.deepEqual(view.consoleLines.filter((l) => /WebGL: INVALID_/.test(l)), [], "WebGL refused a call");
  }

  test(`${name}: drawn at the screen's own pixels, at ratios ${ratios.join(", ")}`, limit, async (t) => {
    for (const ratio of ratios) {
      await t.test(`ratio ${ratio}`, async () => {
        const view = await web.openButtons(browser, pageUrl, { width: 1024, height: 1024, deviceScaleFactor: ratio });
        try {
          await drawnAtRatio(view, ratio);
        } finally {
          await view.page.close();
        }
      });
    }
  });

  test(`${name}: a change of ratio is followed (a zoom, another screen)`, { ...limit, skip: !ratioChange && "checked in Chromium" }, async (t) => {
    const view = await web.openButtons(browser, pageUrl, { width: 1024, height: 1024, deviceScaleFactor: 1 });
    t.after(() => view.page.close());
    for (const ratio of [2, 1.5, 1]) {
      await t.test(`to ${ratio}`, async () => {
        await view.page.setViewport({ width: 1024, height: 1024, deviceScaleFactor: ratio });
        await view.page.waitForFunction((w) => document.getElementById("canvas").width === w,
          { timeout: web.lineWait }, width * ratio);
        await web.letFramesPass(view, 5);
        await drawnAtRatio(view, ratio);
      });
    }
  });

  test(`${name}: for screen readers`, limit, async (t) => {
    const view = await web.openButtons(browser, pageUrl);
    t.after(() => view.page.close());
    const axe = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");
    await view.page.evaluate(axe);
    const serious = async () => {
      const violations = await view.page.evaluate(async () =>
        (await window.axe.run(document, { resultTypes: ["violations"] })).violations.map((v) => ({
          id: v.id, impact: v.impact, nodes: v.nodes.map((n) => n.target.join(" ")),
        })));
      for (const v of violations) t.diagnostic(`axe: ${v.impact} ${v.id} at ${v.nodes.join(", ")}`);
      return violations.filter((v) => v.impact === "serious" || v.impact === "critical");
    };

    await t.test("a title, a main landmark, a heading, a named and described canvas, a live status", async () => {
      const found = await view.page.evaluate(() => {
        const canvas = document.getElementById("canvas");
        const describedBy = document.getElementById(canvas.getAttribute("aria-describedby") || "");
        return {
          title: document.title,
          main: document.querySelectorAll("main").length,
          heading: document.querySelector("h1")?.textContent,
          name: canvas.getAttribute("aria-label"),
          description: describedBy?.textContent || "",
          status: document.getElementById("status").getAttribute("role"),
          log: document.getElementById("output").getAttribute("role"),
        };
      });
      assert.equal(found.title, "buttons");
      assert.equal(found.main, 1);
      assert.ok(found.heading, "no heading");
      assert.ok(found.name, "the canvas has no name");
      assert.match(found.description, /Escape/);
      assert.equal(found.status, "status");
      assert.equal(found.log, "log");
    });

    await t.test("axe-core finds nothing serious or critical, running and ended", async () => {
      await web.click(view, onFirst.x, onFirst.y);
      await web.waitForPrinted(view, onFirst.reports.length);
      assert.deepEqual(await serious(), []);
      await view.page.keyboard.press("Escape");
      await web.waitForEnd(view);
      assert.deepEqual(await serious(), []);
    });
  });

  test(`${name}: a lost WebGL context`, limit, async (t) => {
    const view = await web.openButtons(browser, pageUrl);
    t.after(() => view.page.close());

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
      // One script listens and restores, as a WebDriver page runs one script at a time.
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

  test(`${name}: a missing file is named, not "Loading…" for ever`, limit, async (t) => {
    for (const missing of pageFiles(folder).filter((f) => f !== "buttons.html")) {
      await t.test(missing, async () => {
        const url = await served(pageCopy((dir) => fs.rmSync(path.join(dir, missing))));
        const page = await browser.newPage();
        t.after(() => page.close());
        await page.goto(url, { timeout: web.patience });
        await page.waitForFunction(() => document.getElementById("status").classList.contains("problem"),
          { timeout: web.lineWait });
        const status = await page.$eval("#status", (s) => s.textContent);
        assert.ok(status.includes(missing), status);
        assert.match(status, /python3 -m http\.server/);
        assert.doesNotMatch(status, /\bmake\b/);
      });
    }
  });

  test(`${name}: standard error is shown apart from standard output`, limit, async (t) => {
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

  test(`${name}: where the page cannot run it says why`, limit, async (t) => {
    await t.test("opened from a file", async () => {
      const page = await browser.newPage();
      t.after(() => page.close());
      await page.goto("file://" + path.join(folder, "buttons.html"), { timeout: web.patience });
      const status = await page.$eval("#status", (s) => s.textContent);
      assert.match(status, /python3 -m http\.server/);
      for (const file of ["buttons.html", "buttons.js", "buttons.wasm", "buttons.data"]) {
        assert.ok(status.includes(file), `${file} not named: ${status}`);
      }
      assert.doesNotMatch(status, /\bmake\b/);
    });

    await t.test("in a browser without WebGL", async () => {
      const plain = await openPlain();
      t.after(() => plain.close());
      const page = await plain.newPage();
      await page.goto(pageUrl, { timeout: web.patience });
      const status = await page.$eval("#status", (s) => s.textContent);
      assert.match(status, /WebGL/);
    });
  });

  return { browser: () => browser, pageUrl: () => pageUrl };
}

module.exports = { pageChecks, buttonLayout, buttonsAt, linesFor, limit };
