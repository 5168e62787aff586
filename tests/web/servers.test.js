// The page from the static servers it meets in the wild, in headless Chromium (CHROMIUM, or
// found on PATH): Debian's busybox httpd, which sends buttons.wasm with no type, servers that
// send another type, a browser without WebAssembly.compileStreaming, a slow network and one
// that stops. It runs wherever it can, says what the server should change, and counts what
// has arrived while it loads. BUTTONS_WEB_DIR names the built page's folder (build-web).
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const { execFileSync, spawn } = require("child_process");
const fs = require("fs");
const http = require("http");
const path = require("path");

const root = path.join(__dirname, "..", "..");
const { findChromium, launch } = require(path.join(root, "tools/web/browser"));
const { serve, pageFiles } = require(path.join(root, "tools/web/serve"));
const web = require(path.join(root, "tools/web/page"));
const { freePort } = require(path.join(root, "tools/web/webdriver"));

const folder = path.resolve(process.env.BUTTONS_WEB_DIR || path.join(root, "build-web"));
const limit = { timeout: 180000 };
const chromium = findChromium();
assert.ok(chromium, "no Chromium on PATH; set CHROMIUM to one");

let browser;
const servers = [];
// The layout, as page_checks.js takes it: one point to press and the lines it gives.
const { width, height, onFirst } = JSON.parse(
  execFileSync(process.execPath, [path.join(folder, "tests/web/layout_json.js")], { encoding: "utf8" }),
);
web.setWindowSize(width, height);

before(async () => {
  assert.ok(fs.existsSync(path.join(folder, "page-files.txt")), `no page in ${folder}; build it first`);
  browser = await launch(chromium);
}, limit);

after(async () => {
  if (browser) await browser.close();
  for (const end of servers) end();
}, limit);

// The page's address on the check's own server, sending `types` for their extensions.
async function served(types) {
  const { server, port } = await serve(folder, 0, pageFiles(folder), types);
  servers.push(() => server.close());
  return `http://127.0.0.1:${port}/buttons.html`;
}

// Debian's busybox httpd serving a copy of the page's files, once it answers.
async function busybox() {
  const dir = fs.mkdtempSync(path.join(require("os").tmpdir(), "buttons-busybox-"));
  for (const name of pageFiles(folder)) fs.copyFileSync(path.join(folder, name), path.join(dir, name));
  const port = await freePort();
  const httpd = spawn("busybox", ["httpd", "-f", "-p", `127.0.0.1:${port}`, "-h", dir], { stdio: "ignore" });
  const end = () => {
    httpd.kill("SIGTERM");
    fs.rmSync(dir, { recursive: true, force: true });
  };
  servers.push(end);
  const url = `http://127.0.0.1:${port}/buttons.html`;
  for (let tries = 0; ; ++tries) {
    const answered = await new Promise((resolve) => {
      http.get(url, (response) => resolve(response.resume() && response.statusCode === 200)).on("error", () => resolve(false));
    });
    if (answered) return url;
    assert.ok(tries < 300 && httpd.exitCode === null, "busybox httpd does not answer");
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// The page at `url` runs: its first frame, a press's lines, and the status line as it
// stands then. `beforeLoad` runs in the tab before the page's own scripts.
async function runs(url, beforeLoad) {
  const view = await web.openButtons(browser, url, null,
    beforeLoad && ((page) => page.evaluateOnNewDocument(beforeLoad)));
  try {
    await web.click(view, onFirst.x, onFirst.y);
    await web.waitForPrinted(view, onFirst.reports.length);
    assert.deepEqual(await web.printedLines(view), onFirst.reports.map((n) => `Button #${n} clicked.`));
    assert.deepEqual(view.errors, []);
    return await web.statusLine(view);
  } finally {
    await view.page.close();
  }
}

test("Chromium: the page from servers that send buttons.wasm with another type or none", limit, async (t) => {
  const cases = [
    ["Debian's busybox httpd (no type)", busybox, /no type/],
    ["application/octet-stream", () => served({ ".wasm": "application/octet-stream" }), /application\/octet-stream/],
    ["application/wasm; charset=utf-8", () => served({ ".wasm": "application/wasm; charset=utf-8" }), /charset=utf-8/],
    ["no type from the check's own server", () => served({ ".wasm": null }), /no type/],
  ];
  // Set-up installs busybox for the page's checks; elsewhere than CI its server may be absent.
  let haveBusybox = true;
  try {
    execFileSync("busybox", ["true"]);
  } catch {
    haveBusybox = false;
  }
  for (const [what, start, type] of cases) {
    const skip = start === busybox && !haveBusybox && process.env.CI !== "true" && "no busybox";
    await t.test(what, { skip }, async () => {
      const status = await runs(await start());
      assert.equal(status.problem, false, status.text);
      assert.match(status.text, /Running/);
      assert.match(status.text, type, "the type sent is not named");
      assert.match(status.text, /as application\/wasm/, "the fix is not named");
    });
  }
});

test("Chromium: a browser without WebAssembly.compileStreaming compiles from the bytes", limit, async () => {
  const status = await runs(await served({}), () => delete WebAssembly.compileStreaming);
  assert.equal(status.problem, false, status.text);
  assert.match(status.text, /^Running\. [^.]*\.$/, "a server note where the server is right");
});

// Every status line the page shows before its first frame, in order, with whether each is
// styled as a problem.
function watchStatus() {
  window.seenStatus = [];
  new MutationObserver(() => {
    const s = document.getElementById("status");
    if (s) window.seenStatus.push({ text: s.textContent, problem: s.classList.contains("problem") });
  }).observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
}

test("Chromium: on a slow network the status counts what has arrived, with no warning", limit, async () => {
  const url = await served({});
  const page = await browser.newPage();
  try {
    await page.evaluateOnNewDocument(watchStatus);
    const session = await page.createCDPSession();
    await session.send("Network.enable");
    // About 200 kB a second: the compressed buttons.wasm takes seconds to come.
    await session.send("Network.emulateNetworkConditions", {
      offline: false, latency: 200, downloadThroughput: 200 * 1024, uploadThroughput: 200 * 1024,
    });
    await page.goto(url, { waitUntil: "load", timeout: web.patience });
    await page.waitForFunction(() => window.Module && Module.frames > 0, { timeout: 2 * web.patience });
    const seen = await page.evaluate(() => window.seenStatus);
    const counts = new Set(seen.map((s) => (/buttons\.wasm (\d+) kB/.exec(s.text) || [])[1]).filter(Boolean));
    assert.ok(counts.size >= 3, `the count of buttons.wasm grew through ${[...counts]}`);
    assert.ok(seen.some((s) => /buttons\.data \d+ kB of \d+ kB/.test(s.text)), "buttons.data is not counted");
    assert.deepEqual(seen.filter((s) => s.problem), [], "a warning while the bytes came");
  } finally {
    await page.close();
  }
});

test("Chromium: a download that stops is warned of", limit, async () => {
  // A server that sends the page's files, but only the first 64 kB of buttons.wasm.
  const wasm = fs.readFileSync(path.join(folder, "buttons.wasm"));
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, "http://localhost").pathname.slice(1);
    if (!pageFiles(folder).includes(name)) return response.writeHead(404).end();
    if (name !== "buttons.wasm") {
      const type = name.endsWith(".html") ? "text/html" : name.endsWith(".js") ? "text/javascript" : "application/octet-stream";
      return response.writeHead(200, { "Content-Type": type }).end(fs.readFileSync(path.join(folder, name)));
    }
    response.writeHead(200, { "Content-Type": "application/wasm", "Content-Length": wasm.length });
    response.write(wasm.subarray(0, 65536));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  servers.push(() => server.closeAllConnections() || server.close());
  const page = await browser.newPage();
  try {
    await page.goto(`http://127.0.0.1:${server.address().port}/buttons.html`, { timeout: web.patience });
    await page.waitForFunction(() => document.getElementById("status").classList.contains("problem"),
      { timeout: 2 * web.patience });
    const status = await page.$eval("#status", (s) => s.textContent);
    assert.match(status, /buttons\.wasm 64 kB of \d+ kB/);
    assert.match(status, /Nothing has arrived/);
  } finally {
    await page.close();
  }
});

test("Chromium: with the server's note in the status, a short screen still shows the latest line", limit, async () => {
  const view = await web.openButtons(browser, await served({ ".wasm": "application/octet-stream" }),
    { width: 844, height: 390, deviceScaleFactor: 1 });
  try {
    assert.match((await web.statusLine(view)).text, /application\/octet-stream/);
    for (let i = 1; i <= 12; ++i) {
      await web.click(view, onFirst.x, onFirst.y);
      await web.waitForPrinted(view, i * onFirst.reports.length);
    }
    // The page follows its log once a frame.
    await web.letFramesPass(view, 2);
    const seen = await view.page.$eval("#output span:last-child", (e) => e.getBoundingClientRect().bottom <= innerHeight);
    assert.ok(seen, "the latest line is out of sight");
    assert.equal(await view.page.evaluate(() => scrollY), 0);
  } finally {
    await view.page.close();
  }
});
