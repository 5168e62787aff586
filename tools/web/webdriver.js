// WebKitGTK (WEBKIT_WEBDRIVER, or WebKitWebDriver on PATH, driving its MiniBrowser) through
// the W3C WebDriver protocol, on a virtual display of its own. Its pages take the part of
// puppeteer's Page that tools/web/page.js uses, so that the same helpers drive WebKit: input
// goes through WebDriver's actions (pointer, wheel and key), scripts through its execute.
// Each page is a MiniBrowser of its own, with a WebKitWebDriver of its own, as a driver
// holds one session at a time.
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const http = require("http");
const net = require("net");
const path = require("path");
const { PNG } = require("pngjs");
const { onPath, startXvfb, running } = require("./browser");

// Large enough for the checks' widest viewport at a device pixel ratio of 2.
const screenSize = "2800x2200x24";
// Every command's answer comes within this, scripts that wait included; only a hung
// browser reaches it.
const commandWait = 120000;

function findWebKitDriver() {
  return process.env.WEBKIT_WEBDRIVER || onPath(["WebKitWebDriver"]);
}

// The MiniBrowser of the WebKitGTK the driver belongs to (WEBKIT_BROWSER if set): Debian
// keeps it in the library's own folder.
function findMiniBrowser() {
  if (process.env.WEBKIT_BROWSER) return process.env.WEBKIT_BROWSER;
  for (const lib of ["/usr/lib", "/usr/libexec", "/usr/local/lib"]) {
    let dirs;
    try {
      dirs = fs.readdirSync(lib);
    } catch {
      continue;
    }
    for (const dir of ["", ...dirs]) {
      for (const api of ["webkit2gtk-4.1", "webkitgtk-6.0", "webkit2gtk-4.0"]) {
        const file = path.join(lib, dir, api, "MiniBrowser");
        if (fs.existsSync(file)) return file;
      }
    }
  }
  return null;
}

// A TCP port that was free a moment ago, for a driver or a server to listen on.
function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// One request to the driver; resolves with the answer's value, rejects with its error.
function request(port, method, route, body) {
  return new Promise((resolve, reject) => {
    const data = body === undefined ? undefined : JSON.stringify(body);
    const headers = data === undefined ? {} : { "content-type": "application/json", "content-length": Buffer.byteLength(data) };
    const req = http.request({ host: "127.0.0.1", port, method, path: route, headers, timeout: commandWait }, (res) => {
      const chunks = [];
      res.on("data", (chunk) => chunks.push(chunk));
      res.on("end", () => {
        let answer;
        try {
          answer = JSON.parse(Buffer.concat(chunks).toString("utf8") || "{}");
        } catch (error) {
          reject(new Error(`WebDriver ${method} ${route}: an answer that is no JSON (${error.message})`));
          return;
        }
        const value = answer.value;
        if (res.statusCode >= 400 || (value && value.error)) {
          reject(new Error(`WebDriver ${method} ${route}: ${value?.error}: ${value?.message}`));
        } else {
          resolve(value);
        }
      });
    });
    req.on("timeout", () => req.destroy(new Error(`WebDriver ${method} ${route}: no answer in ${commandWait} ms`)));
    req.on("error", reject);
    if (data !== undefined) req.write(data);
    req.end();
  });
}

// A WebKitWebDriver on `display` with a MiniBrowser session in it, at device pixel ratio
// `scale` (a whole number, as GTK scales), the browser given `args` too. Resolves with
// {command(method, route, body), end()}, route relative to the session.
async function startSession(display, scale, args) {
  const port = await freePort();
  const driver = spawn(findWebKitDriver(), [`--port=${port}`], {
    env: { ...process.env, DISPLAY: display, GDK_SCALE: String(scale), GDK_DPI_SCALE: "1" },
    stdio: ["ignore", "ignore", "pipe"],
  });
  let said = "";
  driver.stderr.on("data", (chunk) => (said = (said + chunk).slice(-2000)));
  const kill = () => driver.kill("SIGKILL");
  running.add(kill);
  const fail = (why) => {
    running.delete(kill);
    kill();
    throw new Error(`WebKitWebDriver: ${why}${said ? `: ${said.trim()}` : ""}`);
  };
  const started = Date.now();
  for (;;) {
    try {
      if ((await request(port, "GET", "/status")).ready) break;
    } catch {
      // not listening yet
    }
    if (driver.exitCode !== null) fail(`it exited with status ${driver.exitCode}`);
    if (Date.now() - started > commandWait) fail("not ready");
    await sleep(50);
  }
  let id;
  try {
    const options = { binary: findMiniBrowser(), args: ["--automation", ...args] };
    const session = await request(port, "POST", "/session", {
      capabilities: { alwaysMatch: { "webkitgtk:browserOptions": options, timeouts: { script: commandWait } } },
    });
    id = session.sessionId;
  } catch (error) {
    fail(error.message);
  }
  return {
    command: (method, route, body) => request(port, method, `/session/${id}${route}`, body),
    async end() {
      try {
        await request(port, "DELETE", `/session/${id}`);
      } finally {
        running.delete(kill);
        kill();
      }
    },
  };
}

// WebDriver's codes for the keys puppeteer names; a printable key is its own character.
const keyCodes = {
  Backspace: "\uE003", Tab: "\uE004", Enter: "\uE007", Shift: "\uE008", Control: "\uE009",
  Alt: "\uE00A", Escape: "\uE00C", PageUp: "\uE00E", PageDown: "\uE00F", End: "\uE010",
  Home: "\uE011", ArrowLeft: "\uE012", ArrowUp: "\uE013", ArrowRight: "\uE014",
  ArrowDown: "\uE015", F1: "\uE031",
};
const mouseButtons = { left: 0, middle: 1, right: 2 };

// Installed after each load: the console's lines and the page's uncaught errors from then
// on, kept for the next script's answer to take along.
const listen = `
  if (!window.__webdriverSaid) {
    const said = (window.__webdriverSaid = []);
    for (const level of ["log", "info", "warn", "error"]) {
      const original = console[level].bind(console);
      console[level] = (...parts) => {
        said.push({ console: parts.map(String).join(" ") });
        original(...parts);
      };
    }
    addEventListener("error", (event) => said.push({ error: event.message }));
    addEventListener("unhandledrejection", (event) => said.push({ error: String(event.reason) }));
  }`;

// A page in the part of puppeteer's shape that tools/web/page.js and the WebKit check use.
// Its browser starts at the first navigation, at the viewport's ratio.
class Page {
  constructor(display, args) {
    this.display = display;
    this.args = args;
    this.viewport = { width: 1024, height: 1024, deviceScaleFactor: 1 };
    this.listeners = { console: [], pageerror: [] };
    this.pointer = { x: 0, y: 0 };
    const actions = (source) => this.session.command("POST", "/actions", { actions: [source] });
    const pointer = (steps) => actions({ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions: steps });
    const moveTo = (x, y) => {
      this.pointer = { x, y };
      return { type: "pointerMove", x: Math.round(x), y: Math.round(y), origin: "viewport", duration: 0 };
    };
    const button = (options) => mouseButtons[options?.button || "left"];
    this.mouse = {
      move: (x, y) => pointer([moveTo(x, y)]),
      down: (options) => pointer([{ type: "pointerDown", button: button(options) }]),
      up: (options) => pointer([{ type: "pointerUp", button: button(options) }]),
      click: (x, y, options) =>
        pointer([moveTo(x, y), { type: "pointerDown", button: button(options) }, { type: "pointerUp", button: button(options) }]),
      wheel: ({ deltaX = 0, deltaY = 0 }) =>
        actions({ type: "wheel", id: "wheel", actions: [{ type: "scroll", x: Math.round(this.pointer.x), y: Math.round(this.pointer.y), deltaX, deltaY, origin: "viewport" }] }),
    };
    // A pen's tap: a pointer of the pen type down and up at (x, y).
    this.pen = {
      tap: (x, y) =>
        actions({ type: "pointer", id: "pen", parameters: { pointerType: "pen" },
          actions: [{ type: "pointerMove", x: Math.round(x), y: Math.round(y), origin: "viewport" }, { type: "pointerDown", button: 0 }, { type: "pointerUp", button: 0 }] }),
    };
    const key = (type, name) => actions({ type: "key", id: "keyboard", actions: [{ type, value: keyCodes[name] || name }] });
    this.keyboard = {
      down: (name) => key("keyDown", name),
      up: (name) => key("keyUp", name),
      press: (name) => actions({ type: "key", id: "keyboard", actions: [{ type: "keyDown", value: keyCodes[name] || name }, { type: "keyUp", value: keyCodes[name] || name }] }),
    };
  }

  on(event, listener) {
    this.listeners[event].push(listener);
  }

  async setViewport(viewport) {
    if (this.session && viewport.deviceScaleFactor !== this.viewport.deviceScaleFactor) {
      throw new Error("WebKit: a page's device pixel ratio is set before it first loads");
    }
    this.viewport = { deviceScaleFactor: 1, ...viewport };
    if (this.session) await this.fitWindow();
  }

  // Sizes the window so that the page's viewport is the one asked for: the window's own
  // parts are measured, not assumed.
  async fitWindow() {
    const { width, height } = this.viewport;
    for (let tries = 0; tries < 3; ++tries) {
      const rect = await this.session.command("GET", "/window/rect");
      const inner = await this.evaluate(() => [innerWidth, innerHeight]);
      if (inner[0] === width && inner[1] === height) return;
      await this.session.command("POST", "/window/rect", {
        x: 0, y: 0, width: rect.width + width - inner[0], height: rect.height + height - inner[1],
      });
    }
    const inner = await this.evaluate(() => [innerWidth, innerHeight]);
    if (inner[0] !== width || inner[1] !== height) {
      throw new Error(`WebKit: a viewport of ${inner.join(" x ")} where ${width} x ${height} was asked for`);
    }
  }

  async goto(url) {
    if (!this.session) {
      // On a loaded machine a MiniBrowser has been seen never to reach its display: a start
      // that fails is a fault of the machine, not of the page, and is made once more.
      const start = () => startSession(this.display, this.viewport.deviceScaleFactor, this.args);
      this.session = await start().catch((error) => {
        process.stderr.write(`webkit: ${error.message}; starting it once more\n`);
        return start();
      });
      await this.session.command("POST", "/url", { url: "about:blank" });
      await this.fitWindow();
    }
    await this.session.command("POST", "/url", { url });
    await this.session.command("POST", "/execute/sync", { script: listen, args: [] });
  }

  // Runs `fn` (a function, or a script's text) in the page with `args`, awaiting what it
  // returns; the console's lines and errors since the last script go to the listeners.
  async evaluate(fn, ...args) {
    const body = typeof fn === "function" ? `return (${fn}).apply(null, arguments);` : fn;
    const script = `
      const said = () => (window.__webdriverSaid || []).splice(0);
      return Promise.resolve().then(() => (function () { ${body} }).apply(null, arguments)).then(
        (value) => ({ value, said: said() }),
        (error) => ({ thrown: String(error && error.stack || error), said: said() }));`;
    const answer = await this.session.command("POST", "/execute/sync", { script, args });
    for (const item of answer.said) {
      if ("console" in item) for (const listener of this.listeners.console) listener({ text: () => item.console });
      else for (const listener of this.listeners.pageerror) listener(new Error(item.error));
    }
    if ("thrown" in answer) throw new Error(`in the page: ${answer.thrown}`);
    return answer.value;
  }

  $eval(selector, fn, ...args) {
    return this.evaluate(
      `const e = document.querySelector(arguments[0]);
       if (!e) throw new Error("nothing matches " + arguments[0]);
       return (${fn})(e, ...[...arguments].slice(1));`, selector, ...args);
  }

  $$eval(selector, fn, ...args) {
    return this.evaluate(`return (${fn})([...document.querySelectorAll(arguments[0])], ...[...arguments].slice(1));`,
      selector, ...args);
  }

  // Asks `fn(...args)` again until it is true, for at most `timeout` ms.
  async waitForFunction(fn, { timeout = commandWait } = {}, ...args) {
    const until = Date.now() + timeout;
    for (;;) {
      if (await this.evaluate(fn, ...args)) return;
      if (Date.now() > until) throw new Error(`WebKit: still not so after ${timeout} ms: ${fn}`);
      await sleep(20);
    }
  }

  async waitForSelector(selector, options) {
    await this.waitForFunction((s) => document.querySelector(s) !== null, options, selector);
    return { evaluate: (fn, ...args) => this.$eval(selector, fn, ...args) };
  }

  focus(selector) {
    return this.$eval(selector, (e) => e.focus());
  }

  // A mouse press at the middle of what `selector` names.
  async click(selector) {
    const box = await this.$eval(selector, (e) => {
      const r = e.getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    });
    await this.mouse.click(box.x, box.y);
  }

  // The viewport as the screen shows it, cut to `clip` (CSS pixels) where given, in the
  // screen's pixels. WebKit's capture is of what its compositor last showed, which may lag
  // the page's frames: captures are taken a few frames apart until two agree.
  async screenshot({ clip } = {}) {
    const capture = async () => Buffer.from(await this.session.command("GET", "/screenshot"), "base64");
    const framesPass = () =>
      this.evaluate(() => new Promise((resolve) => {
        let n = 5;
        const step = () => (--n <= 0 ? resolve() : requestAnimationFrame(step));
        requestAnimationFrame(step);
      }));
    const until = Date.now() + commandWait;
    let last = await capture();
    for (;;) {
      await framesPass();
      const next = await capture();
      if (next.equals(last)) break;
      if (Date.now() > until) throw new Error("WebKit: the captures never agreed");
      last = next;
    }
    const shot = PNG.sync.read(last);
    if (!clip) return PNG.sync.write(shot);
    const r = this.viewport.deviceScaleFactor;
    const [x, y, w, h] = [clip.x * r, clip.y * r, clip.width * r, clip.height * r].map(Math.round);
    const cut = new PNG({ width: w, height: h });
    PNG.bitblt(shot, cut, x, y, w, h, 0, 0);
    return PNG.sync.write(cut);
  }

  async close() {
    if (this.session) await this.session.end();
    this.session = null;
  }
}

// Starts an Xvfb for WebKit's pages; resolves with {newPage(), close()}. Every page's
// MiniBrowser gets `args` (its WebKit settings, as `--enable-webgl=false`).
async function launchWebKit(args = []) {
  const screen = await startXvfb(screenSize);
  const pages = new Set();
  return {
    async newPage() {
      const page = new Page(screen.display, args);
      const close = page.close.bind(page);
      page.close = () => {
        pages.delete(page);
        return close();
      };
      pages.add(page);
      return page;
    },
    async close() {
      try {
        await Promise.allSettled([...pages].map((page) => page.close()));
      } finally {
        screen.end();
      }
    },
  };
}

module.exports = { findWebKitDriver, findMiniBrowser, launchWebKit, freePort };
