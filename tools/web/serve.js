// Serves a folder (the built page) over HTTP on 127.0.0.1, gzip-compressed where the browser
// takes it, as `make web` and the browser check use it. As a command:
//   node tools/web/serve.js FOLDER PORT     (prints the page's address on a line of its own)
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");
const zlib = require("zlib");

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".ttf": "font/ttf",
  ".png": "image/png",
};

// Answers GET and HEAD for files inside `root`; anything else is a 404 or a 405.
function handler(root) {
  const compressed = new Map(); // path -> {mtimeMs, body}
  return (request, response) => {
    if (request.method !== "GET" && request.method !== "HEAD") {
      response.writeHead(405, { Allow: "GET, HEAD" }).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    const file = path.join(root, path.normalize(name));
    const stat = file.startsWith(root + path.sep) && fs.statSync(file, { throwIfNoEntry: false });
    if (!stat || !stat.isFile()) {
      response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
      return;
    }
    const headers = {
      "Content-Type": types[path.extname(file)] || "application/octet-stream",
      // A rebuilt page is seen at the next load.
      "Cache-Control": "no-cache",
    };
    let body = fs.readFileSync(file);
    if (/\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
      let cached = compressed.get(file);
      if (!cached || cached.mtimeMs !== stat.mtimeMs) {
        cached = { mtimeMs: stat.mtimeMs, body: zlib.gzipSync(body, { level: 9 }) };
        compressed.set(file, cached);
      }
      body = cached.body;
      headers["Content-Encoding"] = "gzip";
    }
    headers["Content-Length"] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === "HEAD" ? undefined : body);
  };
}

// Starts serving `folder` on 127.0.0.1:`port` (0: any free port). Resolves with the server
// and its port; rejects with a readable error when the port cannot be had.
function serve(folder, port) {
  const root = path.resolve(folder);
  const server = http.createServer(handler(root));
  return new Promise((resolve, reject) => {
    server.once("error", (error) => {
      if (error.code === "EADDRINUSE") {
        reject(new Error(`port ${port} on 127.0.0.1 is in use; free it or choose another ` +
          `with WEB_PORT=<port>`));
      } else if (error.code === "EACCES") {
        reject(new Error(`port ${port} on 127.0.0.1 may not be used by this user; choose ` +
          `another with WEB_PORT=<port>`));
      } else {
        reject(error);
      }
    });
    server.listen(port, "127.0.0.1", () => resolve({ server, port: server.address().port }));
  });
}

module.exports = { serve };

if (require.main === module) {
  const [folder, portText] = process.argv.slice(2);
  const port = /^\d+$/.test(portText || "") ? Number(portText) : NaN;
  if (!folder || !(port >= 1 && port <= 65535)) {
    console.error(`web: the port must be a number from 1 to 65535, not "${portText || ""}" ` +
      "(usage: node tools/web/serve.js FOLDER PORT)");
    process.exit(2);
  }
  if (!fs.existsSync(path.join(folder, "buttons.html"))) {
    console.error(`web: no buttons.html in ${folder}; build the page first (make web)`);
    process.exit(1);
  }
  serve(folder, port).then(
    ({ port }) => {
      console.log(`Serving ${folder} until interrupted (Ctrl+C). Open:`);
      console.log(`http://127.0.0.1:${port}/buttons.html`);
    },
    (error) => {
      console.error(`web: ${error.message}`);
      process.exit(1);
    }
  );
  process.on("SIGINT", () => process.exit(0));
  process.on("SIGTERM", () => process.exit(0));
}
