// `make bench-web`: the program's page measured in headless Chromium beside a floor page
// that draws the same picture sixty times a second in hand-written WebGL, and beside the
// same page linked with Allegro as released: what each transfers, navigation to first frame,
// frame rate, idle CPU of Chromium's renderer and GPU processes, and press-to-line latency.
//   node tools/web/bench.js --page DIR --released DIR [--rounds N] [--out FILE]
"use strict";
const fs = require("fs");
const path = require("path");
const { execFileSync } = require("child_process");
const { serve } = require("./serve");
const { findChromium, launch } = require("./browser");
const web = require("./page");

function option(name, fallback) {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? process.argv[i + 1] : fallback;
}

const rounds = Number(option("rounds", "5"));
const idleSeconds = 5;
const presses = 60;
// Where only the full-window button lies, from src/layout.h as the page's build prints it.
const builtPage = option("page", "build-web");
const { alone } = JSON.parse(
  execFileSync(process.execPath, [path.join(builtPage, "tests/web/layout_json.js")], { encoding: "utf8" }),
);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// CPU seconds so far of each kind of Chromium process ("renderer", "GPU", "browser", ...).
async function cpuByType(browser) {
  const session = await browser.target().createCDPSession();
  const { processInfo } = await session.send("SystemInfo.getProcessInfo");
  await session.detach();
  const byType = {};
  for (const p of processInfo) byType[p.type] = (byType[p.type] || 0) + p.cpuTime;
  return byType;
}

// In the page: the time from each press's mousedown event to the line it gives appearing.
function watchLatency(page) {
  return page.evaluate(() => {
    window.benchLatency = [];
    let pressed = null;
    document.getElementById("canvas").addEventListener(
      "mousedown",
      (event) => {
        pressed = event.timeStamp;
      },
      { capture: true }
    );
    new MutationObserver(() => {
      if (pressed === null) return;
      window.benchLatency.push(performance.now() - pressed);
      pressed = null;
    }).observe(document.getElementById("output"), { childList: true });
  });
}

// One fresh browser, one page: everything measured on it, each response it loads written
// to `transfers`.
async function measure(chromium, url, transfers) {
  const browser = await launch(chromium);
  try {
    const [page] = await browser.pages();
    page.on("response", (response) => {
      const headers = response.headers();
      transfers.push({
        url: response.url(),
        bytes: Number(headers["content-length"] || 0),
        encoding: headers["content-encoding"] || "",
      });
    });
    await page.goto(url, { waitUntil: "load", timeout: web.patience });
    await page.waitForFunction(() => performance.getEntriesByName("first frame").length > 0, {
      timeout: web.patience,
    });
    const firstFrame = await page.evaluate(() => performance.getEntriesByName("first frame")[0].startTime);
    const view = { page };
    await web.measureCanvas(view);

    // Idle: let start-up settle, then the frames and CPU time over a few seconds.
    await sleep(2000);
    const before = await cpuByType(browser);
    const framesBefore = await web.frames(view);
    const t0 = Date.now();
    await sleep(idleSeconds * 1000);
    const after = await cpuByType(browser);
    const framesAfter = await web.frames(view);
    const seconds = (Date.now() - t0) / 1000;
    const cpu = (type) => (100 * ((after[type] || 0) - (before[type] || 0))) / seconds;

    // Presses where only the full-window button lies, one line each, at random phases of
    // the frame.
    await watchLatency(page);
    for (let i = 0; i < presses; ++i) {
      await sleep(Math.random() * 50);
      await web.click(view, alone.x, alone.y);
      await page.waitForFunction((n) => window.benchLatency.length >= n, { timeout: web.patience }, i + 1);
    }
    const latency = (await page.evaluate(() => window.benchLatency)).sort((a, b) => a - b);
    const quantile = (q) => latency[Math.min(latency.length - 1, Math.floor(q * latency.length))];
    return {
      transferred_kb: transfers.reduce((sum, t) => sum + t.bytes, 0) / 1000,
      first_frame_ms: firstFrame,
      frames_per_second: (framesAfter - framesBefore) / seconds,
      renderer_cpu: cpu("renderer"),
      gpu_cpu: cpu("GPU"),
      browser_cpu: cpu("browser"),
      latency_p50_ms: quantile(0.5),
      latency_p95_ms: quantile(0.95),
    };
  } finally {
    await browser.close();
  }
}

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return { median: sorted[Math.floor(sorted.length / 2)], min: sorted[0], max: sorted[sorted.length - 1] };
}

async function main() {
  const pageDir = path.resolve(option("page", "build-web"));
  const releasedDir = path.resolve(option("released", "build-web-released"));
  const out = option("out", path.join(pageDir, "bench-web.json"));
  const chromium = findChromium();
  if (!chromium) throw new Error("no Chromium on PATH; set CHROMIUM to one");

  const servers = [];
  const address = async (dir, file, files) => {
    const { server, port } = await serve(dir, 0, files);
    servers.push(server);
    return `http://127.0.0.1:${port}/${file}`;
  };
  const pages = {
    buttons: await address(pageDir, "buttons.html"),
    floor: await address(__dirname, "floor.html", ["floor.html"]),
    released: await address(releasedDir, "buttons.html"),
  };
  const names = Object.keys(pages);
  const results = Object.fromEntries(names.map((n) => [n, []]));
  const transfers = [];
  try {
    for (let round = 0; round < rounds; ++round) {
      // The order turns each round, so no page always runs first.
      const order = names.map((_, i) => names[(i + round) % names.length]);
      for (const name of order) {
        const loaded = [];
        results[name].push(await measure(chromium, pages[name], loaded));
        if (round === 0 && name === "buttons") transfers.push(...loaded);
        process.stderr.write(".");
      }
    }
  } finally {
    for (const server of servers) server.close();
  }
  process.stderr.write("\n");

  console.log("What the page transfers (served gzip-compressed, as the browser asks):\n");
  console.log("| file | size, bytes | transferred (gzip), bytes |");
  console.log("|---|---:|---:|");
  let raw = 0;
  let sent = 0;
  for (const t of transfers) {
    const file = decodeURIComponent(new URL(t.url).pathname).slice(1);
    const size = fs.statSync(path.join(pageDir, file)).size;
    raw += size;
    sent += t.bytes;
    console.log(`| ${file} | ${size} | ${t.bytes}${t.encoding === "gzip" ? "" : " (not compressed)"} |`);
  }
  console.log(`| all | ${raw} | ${sent} |\n`);

  const rows = [
    ["transferred (gzip), KB", "transferred_kb"],
    ["navigation to first frame, ms", "first_frame_ms"],
    ["frames per second", "frames_per_second"],
    ["renderer CPU while idle, % of a core", "renderer_cpu"],
    ["GPU process CPU while idle, %", "gpu_cpu"],
    ["browser process CPU while idle, %", "browser_cpu"],
    ["press to line p50, ms", "latency_p50_ms"],
    ["press to line p95, ms", "latency_p95_ms"],
  ];
  const cell = (s) => `${s.median.toFixed(2)} [${s.min.toFixed(2)}, ${s.max.toFixed(2)}]`;
  console.log(`${rounds} rounds, median [min, max]; "released" is the same page on Allegro as released:\n`);
  console.log("| measure | buttons | floor | buttons/floor | released |");
  console.log("|---|---|---|---:|---|");
  const table = {};
  for (const [label, key] of rows) {
    const s = Object.fromEntries(names.map((n) => [n, summary(results[n].map((r) => r[key]))]));
    table[key] = s;
    const ratio = s.floor.median > 0 ? (s.buttons.median / s.floor.median).toFixed(2) : "-";
    console.log(`| ${label} | ${cell(s.buttons)} | ${cell(s.floor)} | ${ratio} | ${cell(s.released)} |`);
  }
  fs.writeFileSync(out, JSON.stringify({ rounds, transfers, results, table }, null, 2));
  console.log(`\nEvery round's figures: ${path.relative(process.cwd(), out)}`);
}

main().catch((error) => {
  console.error(`bench-web: ${error.stack || error.message}`);
  process.exit(1);
});
