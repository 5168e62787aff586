// `make web`'s server met with bad requests: it answers each as it should and keeps serving,
// and gives out only the page's own files, never the build tree's or what a symlink reaches.
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const fs = require("fs");
const net = require("net");
const os = require("os");
const path = require("path");
const { serve } = require(path.join(__dirname, "../../tools/web/serve"));

let dir;
let server;
let port;

// A folder laid out as a build of the page is: the page's files, the build tree's own beside
// them, and a page file that is a symlink to a secret outside.
before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), "buttons-serve-"));
  const page = path.join(dir, "build-web");
  fs.mkdirSync(path.join(page, "src"), { recursive: true });
  fs.writeFileSync(path.join(dir, "secret.txt"), "secret\n");
  fs.writeFileSync(path.join(page, "buttons.html"), "<!doctype html>\n");
  fs.writeFileSync(path.join(page, "buttons.js"), "// the program\n");
  fs.writeFileSync(path.join(page, "CMakeCache.txt"), "cache\n");
  fs.writeFileSync(path.join(page, "Makefile"), "all:\n");
  fs.symlinkSync(path.join(dir, "secret.txt"), path.join(page, "buttons.data"));
  fs.writeFileSync(path.join(page, "page-files.txt"), "buttons.html\nbuttons.js\nbuttons.data\n");
  ({ server, port } = await serve(page, 0));
});

after(() => {
  if (server) server.close();
  fs.rmSync(dir, { recursive: true, force: true });
});

// Sends `request` as it is, byte for byte, and resolves with the status of the answer (0 when
// the connection closed without one).
function exchange(request) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, "127.0.0.1");
    let answer = "";
    socket.setTimeout(15000, () => socket.destroy(new Error("no answer within 15 s")));
    socket.on("data", (chunk) => (answer += chunk));
    socket.on("error", reject);
    socket.on("close", () => resolve(Number((answer.match(/^HTTP\/1\.1 (\d{3})/) || [])[1] || 0)));
    socket.end(request);
  });
}

const get = (target) => exchange(`GET ${target} HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n`);

test("each request gets its answer, and the server goes on serving", async (t) => {
  const cases = [
    ["the page", () => get("/buttons.html"), 200],
    ["its script", () => get("/buttons.js"), 200],
    ["a NUL in the path", () => get("/%00"), 400],
    ["a NUL after a page file's name", () => get("/buttons.html%00"), 400],
    ["a percent sign with no digits", () => get("/%"), 400],
    ["a cut-off UTF-8 sequence", () => get("/%E0%A4%A"), 400],
    ["bytes that are no UTF-8", () => get("/%FF%FE"), 400],
    ["the build tree's cache", () => get("/CMakeCache.txt"), 404],
    ["the build tree's Makefile", () => get("/Makefile"), 404],
    ["the list of the page's files", () => get("/page-files.txt"), 404],
    ["a folder of the build tree", () => get("/src/"), 404],
    ["a climb out of the folder", () => get("/../secret.txt"), 404],
    ["a climb out, percent-encoded", () => get("/%2e%2e/secret.txt"), 404],
    ["a climb out, with encoded slashes", () => get("/..%2f..%2fsecret.txt"), 404],
    ["a page file that is a symlink to outside", () => get("/buttons.data"), 404],
    ["a page file's name in another case", () => get("/BUTTONS.HTML"), 404],
    ["a request line the parser cannot read", () => exchange("NOT HTTP\r\n\r\n"), 400],
    ["a method that is not GET or HEAD", () => exchange("POST /buttons.html HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 0\r\n\r\n"), 405],
  ];
  for (const [what, send, want] of cases) {
    await t.test(what, async () => {
      assert.equal(await send(), want);
      assert.equal(await get("/buttons.html"), 200, "the server stopped serving");
    });
  }
});
