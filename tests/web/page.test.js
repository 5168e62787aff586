// The program's page in headless Chromium, served as `make web` serves it, with presses and
// keys sent through the DevTools protocol: what it prints, shows, paints and how it ends.
// BUTTONS_WEB_DIR names the built page's folder (build-web by default), which the check
// serves itself. BUTTONS_WEB_URL, where set, is the page's address on another server (the
// web release unpacked behind a static server), and the page is checked there instead; the
// check's own page, with the labels drawn apart, still comes from BUTTONS_WEB_DIR.
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("fs");
const path = require("path");

const root = path.join(__dirname, "..", "..");
const { serve } = require(path.join(root, "tools/web/serve"));
const { findChromium, launch } = require(path.join(root, "tools/web/browser"));
const web = require(path.join(root, "tools/web/page"));

const folder = path.resolve(process.env.BUTTONS_WEB_DIR || path.join(root, "build-web"));

// The press table and the greys the window tests use, read from their header so that the
// two checks cannot drift apart.
const expected = fs.readFileSync(path.join(root, "tests/e2e/expected.h"), "utf8");
const pressTable = expected.match(/presses\[\] = \{([\s\S]*?)\n\};/)[1];
const presses = [...pressTable.matchAll(/\{(\d+),\s*(\d+),\s*\{([\d,\s]*)\}\s*\}/g)]
  .map(([, x, y, numbers]) => ({ x: +x, y: +y, reports: numbers.split(",").map(Number) }));
const pressEntries = (pressTable.match(/\}\s*\}/g) || []).length;
const greys = expected.match(/greys\[\] = \{([^}]*)\}/)[1].split(",").map(Number);

function linesFor(numbers) {
  return numbers.map((n) => `Button #${n} clicked.`);
}

let server;
let browser;
let pageUrl;
let builtUrl;

before(async () => {
  assert.ok(fs.existsSync(path.join(folder, "buttons.html")), `no page in ${folder}; build it first`);
  const chromium = findChromium();
  assert.ok(chromium, "no Chromium on PATH; set CHROMIUM to one");
  const served = await serve(folder, 0);
  server = served.server;
  builtUrl = `http://127.0.0.1:${served.port}/buttons.html`;
  pageUrl = process.env.BUTTONS_WEB_URL || builtUrl;
  browser = await launch(chromium);
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

test("the press table, right and middle presses, a drag and motion", async (t) => {
  const view = await web.openButtons(browser, pageUrl);
  t.after(() => view.page.close());
  assert.ok(presses.length > 0 && presses.length === pressEntries, "the press table was not read whole");
  const want = [];

  await t.test("the canvas is 800 x 600 at whole CSS pixels", () => {
    const c = view.canvas;
    assert.deepEqual([c.width, c.height, c.pixelsWide, c.pixelsHigh], [800, 600, 800, 600]);
    assert.ok(Number.isInteger(c.x) && Number.isInteger(c.y), `canvas at (${c.x}, ${c.y})`);
  });

  await t.test("every button under a press reports, in ascending order", async () => {
    for (const p of presses) {
      await web.click(view, p.x, p.y);
      want.push(...linesFor(p.reports));
      await web.waitForPrinted(view, want.length);
      assert.deepEqual(await web.printedLines(view), want, `press at (${p.x}, ${p.y})`);
    }
  });

  await t.test("right and middle presses report like left ones", async () => {
    for (const button of ["right", "middle", "left"]) {
      await web.click(view, 10, 10, button);
      want.push(...linesFor([1, 11]));
      await web.waitForPrinted(view, want.length);
      assert.deepEqual(await web.printedLines(view), want, `${button} press`);
    }
  });

  await t.test("a press dragged and released elsewhere reports once; motion, wheel nothing", async () => {
    const mouse = view.page.mouse;
    let p = web.at(view, 10, 10);
    await mouse.move(p.x, p.y);
    await mouse.down();
    for (let i = 1; i <= 40; ++i) {
      p = web.at(view, 10 + 10 * i, 10 + 10 * i);
      await mouse.move(p.x, p.y);
    }
    await mouse.up();
    p = web.at(view, 400, 300);
    await mouse.move(p.x, p.y);
    await mouse.wheel({ deltaY: 100 });
    await mouse.wheel({ deltaY: -100 });
    p = web.at(view, 799, 0);
    await mouse.move(p.x, p.y);
    // The next press's lines come right after the drag's: nothing was printed between.
    await web.click(view, 700, 20);
    want.push(...linesFor([1, 11]), ...linesFor([11]));
    await web.waitForPrinted(view, want.length);
    assert.deepEqual(await web.printedLines(view), want);
  });

  await t.test("the console has the same lines in the same order, and nothing went wrong", () => {
    const clickLines = view.consoleLines.filter((l) => /^Button #\d+ clicked\.$/.test(l));
    assert.deepEqual(clickLines, want);
    assert.deepEqual(view.errors, []);
  });
});

test("the buttons' greys, outlines and labels", async (t) => {
  const reference = await browser.newPage();
  t.after(() => reference.close());
  const labels = new Map();
  const allLabels = new Promise((resolve) => {
    reference.on("console", (m) => {
      const [, i, hex] = m.text().match(/^label (\d) ([0-9a-f]+)$/) || [];
      if (i) labels.set(+i, hex);
      if (labels.size === 10) resolve();
    });
  });
  await reference.goto(new URL("tests/web/label_reference.html", builtUrl).href);
  let timer;
  const late = new Promise((resolve) => (timer = setTimeout(resolve, web.patience)));
  await Promise.race([allLabels, late]);
  clearTimeout(timer);
  assert.equal(labels.size, 10, "the labels drawn apart did not all come");

  const view = await web.openButtons(browser, pageUrl);
  t.after(() => view.page.close());
  const shot = await web.capture(view);
  assert.deepEqual([shot.width, shot.height], [800, 600]);
  const grey = (g) => [g, g, g];
  const white = [255, 255, 255];

  await t.test("fills and outlines", () => {
    for (let i = 0; i < 10; ++i) {
      const left = 50 * i;
      const top = 50 * i;
      const where = `button ${i}`;
      assert.deepEqual(shot.at(left + 10, top + 25), grey(greys[i]), where);
      assert.deepEqual(shot.at(left + 290, top + 10), grey(greys[i]), where);
      assert.deepEqual(shot.at(left, top + 25), white, `${where}: left edge`);
      assert.deepEqual(shot.at(left + 150, top), white, `${where}: top edge`);
    }
    assert.deepEqual(shot.at(700, 20), grey(greys[10]));
    assert.deepEqual(shot.at(20, 580), grey(greys[10]));
    assert.deepEqual(shot.at(799, 300), white, "the full-window button's right edge");
    assert.deepEqual(shot.at(400, 599), white, "the full-window button's bottom edge");
    // Its label, centred on (400, 300), lies under button 6 and so is hidden.
    assert.deepEqual(shot.at(340, 325), grey(greys[6]));
  });

  await t.test("each visible label is its index in the label font", () => {
    const inner = 3;
    const innerW = 300 - 2 * inner;
    const innerH = 50 - 2 * inner;
    // The box of the ink and the ink itself, row by row over the button's inner area.
    const inkOf = (isInk) => {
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
    for (let i = 0; i < 10; ++i) {
      const bits = labels.get(i);
      const want = inkOf((x, y) => {
        const n = y * innerW + x;
        return ((parseInt(bits[n >> 2], 16) >> (3 - (n & 3))) & 1) === 1;
      });
      const got = inkOf((x, y) => {
        const [r, g, b] = shot.at(50 * i + inner + x, 50 * i + inner + y);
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

test("keys, Escape and the end", async (t) => {
  const view = await web.openButtons(browser, pageUrl);
  t.after(() => view.page.close());
  const keyboard = view.page.keyboard;

  await t.test("the page says how to quit", async () => {
    const text = await view.page.$eval("body", (b) => b.innerText);
    assert.match(text, /Escape/);
  });

  await t.test("frames keep coming 55 to 62 a second while idle", async () => {
    const rate = await view.page.evaluate(
      () =>
        new Promise((resolve) => {
          const first = Module.frames;
          const start = performance.now();
          setTimeout(() => {
            resolve(((Module.frames - first) * 1000) / (performance.now() - start));
          }, 3000);
        })
    );
    t.diagnostic(`frames per second: ${rate.toFixed(2)}`);
    assert.ok(rate >= 55 && rate <= 62, `${rate.toFixed(2)} frames a second`);
  });

  await t.test("keys do nothing until a press gives the canvas the keyboard", async () => {
    await keyboard.press("Escape");
    await web.click(view, 700, 20);
    await web.waitForPrinted(view, 1);
    assert.equal(await view.page.evaluate(() => document.activeElement.id), "canvas");
  });

  await t.test("ordinary keys do nothing", async () => {
    for (const key of ["a", "Z", "Enter", "Space", "Backspace", "ArrowDown", "Shift", "Control", "F1", "q"]) {
      await keyboard.press(key);
    }
    // The press after the keys is answered, and nothing came before its line.
    await web.click(view, 400, 300);
    await web.waitForPrinted(view, 3);
    assert.deepEqual(await web.printedLines(view), linesFor([11, 7, 11]));
    assert.deepEqual(await view.page.$$("#output span.end"), []);
  });

  await t.test("Escape ends the painting, and the page shows status 0", async () => {
    await keyboard.press("Escape");
    assert.match(await web.waitForEnd(view), /status 0\b/);
    const last = await web.frames(view);
    await web.click(view, 10, 10);
    await web.letFramesPass(view, 30);
    assert.equal(await web.frames(view), last, "a frame after the end");
    assert.deepEqual(await web.printedLines(view), linesFor([11, 7, 11]), "a line after the end");
    assert.ok(view.consoleLines.some((l) => /status 0\b/.test(l)), "the end in the console");
  });
});

test("where the page cannot run it says why", async (t) => {
  await t.test("opened from a file", async () => {
    const page = await browser.newPage();
    t.after(() => page.close());
    await page.goto("file://" + path.join(folder, "buttons.html"));
    const status = await page.$eval("#status", (s) => s.textContent);
    assert.match(status, /make web/);
  });

  await t.test("in a browser without WebGL", async () => {
    const plain = await launch(findChromium(), ["--disable-webgl"]);
    t.after(() => plain.close());
    const page = await plain.newPage();
    await page.goto(pageUrl);
    const status = await page.$eval("#status", (s) => s.textContent);
    assert.match(status, /WebGL/);
  });
});
