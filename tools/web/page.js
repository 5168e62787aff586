// Drives the program's page in Chromium from outside, as a person would: presses and keys
// through the DevTools protocol's input, the lines and the end as the page shows them,
// captures of the canvas, and the program's own frame count.
"use strict";
const { decodePng } = require("./png");

// The longest any one wait may take; only a hung page reaches it.
const patience = 60000;

// Opens `url` in a new tab and waits for the program's first frame. The console's lines are
// gathered from the start.
async function openButtons(browser, url) {
  const page = await browser.newPage();
  const consoleLines = [];
  const errors = [];
  page.on("console", (message) => consoleLines.push(message.text()));
  page.on("pageerror", (error) => errors.push(error.message));
  await page.goto(url, { waitUntil: "load", timeout: patience });
  await page.waitForFunction(() => window.Module && Module.frames > 0, { timeout: patience });
  const canvas = await page.$eval("#canvas", (c) => {
    const r = c.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height, pixelsWide: c.width, pixelsHigh: c.height };
  });
  return { page, consoleLines, errors, canvas };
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
    { timeout: patience, polling: "mutation" },
    count
  );
}

// Where window pixel (x, y) lies in the page's coordinates.
function at(view, x, y) {
  return { x: view.canvas.x + x, y: view.canvas.y + y };
}

// A press and release of `button` ("left", "right", "middle") at window pixel (x, y).
async function click(view, x, y, button = "left") {
  const p = at(view, x, y);
  await view.page.mouse.click(p.x, p.y, { button });
}

// The canvas as the browser shows it: {width, height, at(x, y) -> [r, g, b]}.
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
  const line = await view.page.waitForSelector("#output span.end", { timeout: patience });
  return line.evaluate((s) => s.textContent.replace(/\n$/, ""));
}

// Lets the page run for `count` of the browser's frames, so that whatever it had to do has
// been done, when nothing can be waited for instead.
function letFramesPass(view, count) {
  return view.page.evaluate(
    (n) =>
      new Promise((resolve) => {
        const step = () => (--n <= 0 ? resolve() : requestAnimationFrame(step));
        requestAnimationFrame(step);
      }),
    count
  );
}

module.exports = {
  patience,
  openButtons,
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
