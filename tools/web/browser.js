// Headless Chromium for the page's check and benchmark: found on PATH (or named by CHROMIUM),
// drawing WebGL through SwiftShader, quiet on the network, on a profile of its own.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

// The Chromium to run: CHROMIUM if set, else the first of the usual names on PATH; null when
// there is none.
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
      const file = path.join(dir, name);
      try {
        fs.accessSync(file, fs.constants.X_OK);
        return file;
      } catch {
        // not here
      }
    }
  }
  return null;
}

const flags = [
  // No GPU here: WebGL through SwiftShader, Chromium's software renderer.
  "--use-angle=swiftshader",
  "--enable-unsafe-swiftshader",
  // Exact colours in captures.
  "--force-color-profile=srgb",
  // Nothing but the page on the network, nothing the browser does on its own.
  "--disable-quic",
  "--no-first-run",
  "--no-default-browser-check",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--disable-extensions",
  "--mute-audio",
  // The page's timers and frames keep running though nobody looks at it.
  "--disable-background-timer-throttling",
  "--disable-renderer-backgrounding",
  "--disable-backgrounding-occluded-windows",
  "--window-size=1024,1024",
];

// Browsers still running, with their profiles: ended and removed when node exits, so that a
// close that failed under load leaves nothing behind.
const running = new Map();
process.on("exit", () => {
  for (const [child, profile] of running) {
    child.kill("SIGKILL");
    fs.rmSync(profile, { recursive: true, force: true });
  }
});

// Starts Chromium on a fresh profile, with `extra` flags after the usual ones; close() ends
// it and removes the profile.
async function launch(executablePath, extra = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "buttons-chromium-"));
  const args = [...flags, ...extra, `--user-data-dir=${profile}`];
  // Chromium's sandbox refuses to run as root; anyone else keeps it.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath,
      args,
      headless: true,
      defaultViewport: { width: 1024, height: 1024, deviceScaleFactor: 1 },
      protocolTimeout: 120000,
    });
  } catch (error) {
    fs.rmSync(profile, { recursive: true, force: true });
    throw error;
  }
  const child = browser.process();
  running.set(child, profile);
  const close = browser.close.bind(browser);
  browser.close = async () => {
    try {
      await close();
    } finally {
      child.kill("SIGKILL");
      running.delete(child);
      fs.rmSync(profile, { recursive: true, force: true });
    }
  };
  return browser;
}

module.exports = { findChromium, launch };
