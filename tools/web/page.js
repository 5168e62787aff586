// Drives the program's page in a browser from outside, as a person would: presses, taps and
// keys through the browser's automation protocol, the lines and the end as the page shows
// them, captures of the canvas, and the program's own frame count.
"use strict";
const { decodePng } = require("./png");

// The longest a page may take to load and show its first frame; only a hung page reaches it.
const patience = 60000;
// The longest a line or the end may take to show after what causes it, which takes
// milliseconds: a fault that prints nothing fails in seconds, not at CI's limit.
const lineWait = 15000;

// Opens `url` in a new tab, on a screen of `viewport` (puppeteer's: CSS pixels, the device
// pixel ratio, touch) when one is given, and waits for the program's first frame. The
// console's lines are gathered from the start; `prepare(page)`, where given, readies the tab
// before the page loads.
async function openButtons(browser, url, viewport, prepare) {
  const page = await browser.newPage();
  if (viewport) await page.setViewport(viewport);
  if (prepare) await prepare(page);
  const consoleLines = [];
  const errors = [];
  page.on("console", (message) => consoleLines.push(message.text()));
  page.on("pageerror", (error) => errors.push(error.message));
  await page.goto(url, { waitUntil: "load", timeout: patience });
  await page.waitForFunction(() => window.Module && Module.frames > 0, { timeout: patience });
  const view = { page, consoleLines, errors };
  await measureCanvas(view);
  return view;
}

// Where the canvas lies on the page now, in CSS pixels, and its size in canvas pixels.
async function measureCanvas(view) {
  view.canvas = await view.page.$eval("#canvas", (c) => {
    const r = c.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height, pixelsWide: c.width, pixelsHigh: c.height };
  });
  return view.canvas;
}

// What the page shows below the canvas, line by line: {text, kind} where kind is "" for a
// line on standard output, "stderr" for standard error, "end" for how the program ended.
function shownLines(view) {
  return view.page.$$eval("#output span", (spans) =>
    spans.map((s) => ({ text: s.textContent.replace(/\n$/, ""), kind: s.className })));
}

async function printedLines(view) {
  return (await shownLines(view)).filter((l) => l.kind === "").map((l) => l.text);
}

// Waits until the page shows at least `count` lines of standard output.
async function waitForPrinted(view, count) {
  await view.page.waitForFunction(
    (n) => document.querySelectorAll("#output span:not([class])").length >= n,
    { timeout: lineWait, polling: "mutation" },
    count
  );
}

// The program's window in its own pixels, which the canvas has times the device pixel ratio;
// until it is set, the canvas's pixels are taken for the window's.
let windowSize = null;
function setWindowSize(width, height) {
  windowSize = { width, height };
}

// Where window pixel (x, y) lies in the page's coordinates: its top-left corner where the
// canvas is at full size, its centre where the page scales the canvas.
function at(view, x, y) {
  const c = view.canvas;
  const sx = c.width / (windowSize ? windowSize.width : c.pixelsWide);
  const sy = c.height / (windowSize ? windowSize.height : c.pixelsHigh);
  if (sx === 1 && sy === 1) return { x: c.x + x, y: c.y + y };
  return { x: c.x + (x + 0.5) * sx, y: c.y + (y + 0.5) * sy };
}

// A press and release of `button` ("left", "right", "middle") at window pixel (x, y).
async function click(view, x, y, button = "left") {
  const p = at(view, x, y);
  await view.page.mouse.click(p.x, p.y, { button });
}

// A tap at window pixel (x, y).
async function tap(view, x, y) {
  const p = at(view, x, y);
  await view.page.touchscreen.tap(p.x, p.y);
}

// A pen's tap at window pixel (x, y): the stylus down and lifted again in place. Only
// Chromium's DevTools protocol gives a page a pen.
async function penTap(view, x, y) {
  const p = at(view, x, y);
  const session = await view.page.createCDPSession();
  try {
    for (const [type, buttons] of [["mousePressed", 1], ["mouseReleased", 0]]) {
      await session.send("Input.dispatchMouseEvent", {
        type, x: p.x, y: p.y, button: "left", buttons, clickCount: 1, pointerType: "pen",
      });
    }
  } finally {
    await session.detach();
  }
}

// The canvas as the browser shows it, in the screen's pixels:
// {width, height, at(x, y) -> [r, g, b]}.
async function capture(view) {
  const png = await view.page.screenshot({
    type: "png",
    clip: { x: view.canvas.x, y: view.canvas.y, width: view.canvas.width, height: view.canvas.height },
  });
  return decodePng(Buffer.from(png));
}

function frames(view) {
  return view.page.evaluate(() => Module.frames);
}

// Waits until the page says the program ended, and returns that line.
async function waitForEnd(view) {
  const line = await view.page.waitForSelector("#output span.end", { timeout: lineWait });
  return line.evaluate((s) => s.textContent.replace(/\n$/, ""));
}

// The page's status line: {text, problem} where problem says it is styled as one.
function statusLine(view) {
  return view.page.$eval("#status", (s) => ({
    text: s.textContent,
    problem: s.classList.contains("problem"),
  }));
}

// Over `seconds` of idling: the program's frames, and the 60 Hz ticks in which the page's
// own main thread got to run (a timer every 4 ms, as the program's waits are). The program
// can paint at most one frame a tick, and on a loaded machine only in ticks it is given:
// those are what its frames are held against, not the clock alone.
function idleFrames(view, seconds) {
  return view.page.evaluate(
    (ms) =>
      new Promise((resolve) => {
        const period = 1000 / 60;
        const start = performance.now();
        const first = Module.frames;
        const ticks = new Set();
        const look = () => {
          const now = performance.now();
          if (now - start < ms) {
            ticks.add(Math.floor((now - start) / period));
            setTimeout(look, 4);
            return;
          }
          resolve({ frames: Module.frames - first, ticksRun: ticks.size,
                    seconds: (now - start) / 1000 });
        };
        look();
      }),
    seconds * 1000
  );
}

// Lets the page run for `count` of the browser's frames, so that whatever it had to do has
// been done, when nothing can be waited for instead; a browser that stops giving frames
// ends the wait at lineWait.
function letFramesPass(view, count) {
  return view.page.evaluate(
    (n, ms) =>
      new Promise((resolve) => {
        setTimeout(resolve, ms);
        const step = () => (--n <= 0 ? resolve() : requestAnimationFrame(step));
        requestAnimationFrame(step);
      }),
    count,
    lineWait
  );
}

module.exports = {
  patience,
  lineWait,
  openButtons,
  measureCanvas,
  setWindowSize,
  tap,
  penTap,
  statusLine,
  idleFrames,
  shownLines,
  printedLines,
  waitForPrinted,
  at,
  click,
  capture,
  frames,
  waitForEnd,
  letFramesPass,
};
