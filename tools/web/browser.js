// The browsers for the page's check and benchmark, each on a profile of its own: headless
// Chromium (CHROMIUM, or found on PATH) drawing WebGL through SwiftShader, quiet on the
// network; and Firefox (FIREFOX, or firefox-esr on PATH) driven over WebDriver BiDi on a
// virtual display of its own, as it draws WebGL only on a display.
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

// The first of `names` that is an executable on PATH, or null.
function onPath(names) {
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of names) {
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

// The Chromium to run: CHROMIUM if set, else the first of the usual names on PATH; null when
// there is none.
function findChromium() {
  return process.env.CHROMIUM || onPath(["chromium", "chromium-browser", "google-chrome"]);
}

// The Firefox to run: FIREFOX if set, else Debian's Firefox ESR or a firefox on PATH.
function findFirefox() {
  return process.env.FIREFOX || onPath(["firefox-esr", "firefox"]);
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

// What is still running, each with what ends it (a browser and its profile, a virtual
// display): ended when node exits, so that a close that failed under load leaves nothing
// behind.
const running = new Set();
process.on("exit", () => {
  for (const end of running) end();
});

// Makes `browser.close()` end its process whatever happens, and then `alsoEnd`.
function closedForGood(browser, alsoEnd) {
  const child = browser.process();
  const end = () => {
    child.kill("SIGKILL");
    alsoEnd();
  };
  running.add(end);
  const close = browser.close.bind(browser);
  browser.close = async () => {
    try {
      await close();
    } finally {
      running.delete(end);
      end();
    }
  };
  return browser;
}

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
  return closedForGood(browser, () => fs.rmSync(profile, { recursive: true, force: true }));
}

// Starts an Xvfb of `size` (width x height x depth) on a display number it finds free;
// resolves with {display, end}.
function startXvfb(size = "1280x1280x24") {
  return new Promise((resolve, reject) => {
    const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", size, "-nolisten", "tcp"],
      { stdio: ["ignore", "ignore", "pipe", "pipe"] });
    let said = "";
    let errors = "";
    // Asked to end, Xvfb removes its lock file and socket, so the number is free again.
    const end = () => xvfb.kill("SIGTERM");
    running.add(end);
    const fail = (why) => {
      running.delete(end);
      end();
      reject(new Error(`Xvfb did not start: ${why}${errors ? `: ${errors.trim()}` : ""}`));
    };
    const late = setTimeout(() => fail("no display number within 30 s"), 30000);
    xvfb.on("error", (error) => {
      clearTimeout(late);
      fail(error.message);
    });
    xvfb.on("exit", (code) => {
      clearTimeout(late);
      fail(`it exited with status ${code}`);
    });
    xvfb.stderr.on("data", (chunk) => (errors += chunk));
    xvfb.stdio[3].on("data", (chunk) => {
      said += chunk;
      if (!said.includes("\n")) return;
      clearTimeout(late);
      xvfb.removeAllListeners("exit");
      resolve({
        display: `:${said.trim()}`,
        end: () => {
          running.delete(end);
          end();
        },
      });
    });
  });
}

// Starts Firefox on a virtual display of its own and a fresh profile, with `prefs` beside
// the ones puppeteer sets; close() ends both.
async function launchFirefox(executablePath, prefs = {}) {
  const screen = await startXvfb();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "buttons-firefox-"));
  const end = () => {
    screen.end();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  let browser;
  try {
    browser = await puppeteer.launch({
      browser: "firefox",
      executablePath,
      headless: false,
      userDataDir: profile,
      env: { ...process.env, DISPLAY: screen.display },
      extraPrefsFirefox: prefs,
      defaultViewport: { width: 1024, height: 1024, deviceScaleFactor: 1 },
      protocolTimeout: 120000,
    });
  } catch (error) {
    end();
    throw error;
  }
  return closedForGood(browser, end);
}

module.exports = { onPath, startXvfb, running, findChromium, findFirefox, launch, launchFirefox };
