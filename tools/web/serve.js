// Serves the built page over HTTP on 127.0.0.1, gzip-compressed where the browser takes it,
// as `make web` and the browser check use it: only the files named, never through a symlink
// out of the folder, and a malformed request is answered 400 without stopping the server.
// As a command (the files are those the web build lists in FOLDER/page-files.txt):
//   node tools/web/serve.js FOLDER PORT     (prints the page's address on a line of its own)
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");
const zlib = require("zlib");

const usualTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".ttf": "font/ttf",
  ".png": "image/png",
};

// The names the web build wrote into `folder`/page-files.txt, one a line.
function pageFiles(folder) {
  const list = fs.readFileSync(path.join(folder, "page-files.txt"), "utf8");
  return list.split("\n").filter((name) => name !== "");
}

// The file a request's path names, as a name relative to the folder ("buttons.html"), or
// null when the path cannot be read (bad percent-encoding, a NUL).
function requestedName(url) {
  let name;
  try {
    name = decodeURIComponent(new URL(url, "http://localhost").pathname);
  } catch {
    return null;
  }
  if (name.includes("\0")) return null;
  return name.replace(/^\/+/, "");
}

// Where `file` really lies, symlinks followed; null when there is nothing there.
function realFile(file) {
  try {
    return fs.realpathSync(file);
  } catch (error) {
    if (error.code === "ENOENT" || error.code === "ENOTDIR" || error.code === "ELOOP") return null;
    throw error;
  }
}

function answer(response, status, text) {
  response.writeHead(status, { "Content-Type": "text/plain" }).end(text + "\n");
}

// Answers GET and HEAD for the named files inside `root`, each with the type `types` gives
// its extension (null: no Content-Type at all); anything else is a 400, 404 or 405, and a
// failure to read is a 500: the server goes on serving.
function handler(root, files, types) {
  const served = new Set(files);
  const compressed = new Map(); // path -> {mtimeMs, body}
  const respond = (request, response) => {
    if (request.method !== "GET" && request.method !== "HEAD") {
      response.writeHead(405, { Allow: "GET, HEAD" }).end();
      return;
    }
    const name = requestedName(request.url);
    if (name === null) {
      answer(response, 400, "bad request");
      return;
    }
    if (!served.has(name)) {
      answer(response, 404, "not found");
      return;
    }
    // The name is one of the page's own, but the file may be a symlink to elsewhere.
    const file = realFile(path.join(root, name));
    const stat = file && file.startsWith(root + path.sep) && fs.statSync(file);
    if (!stat || !stat.isFile()) {
      answer(response, 404, "not found");
      return;
    }
    const headers = {
      // A rebuilt page is seen at the next load.
      "Cache-Control": "no-cache",
    };
    const type = path.extname(file) in types ? types[path.extname(file)] : "application/octet-stream";
    if (type !== null) headers["Content-Type"] = type;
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
  return (request, response) => {
    try {
      respond(request, response);
    } catch (error) {
      if (!response.headersSent) answer(response, 500, "could not read the file");
      else response.destroy();
    }
  };
}

// Starts serving `files` (names relative to `folder`; by default the page's own) on
// 127.0.0.1:`port` (0: any free port), with the types of `types` for the extensions it names
// (as a misconfigured server would) and the usual ones for the others. Resolves with the
// server and its port; rejects with a readable error when the port cannot be had.
function serve(folder, port, files = pageFiles(folder), types = {}) {
  const root = fs.realpathSync(folder);
  const server = http.createServer(handler(root, files, { ...usualTypes, ...types }));
  // A request the HTTP parser cannot read is answered and closed, not thrown.
  server.on("clientError", (error, socket) => {
    if (socket.writable) socket.end("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
    else socket.destroy();
  });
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

module.exports = { serve, pageFiles };

if (require.main === module) {
  const [folder, portText] = process.argv.slice(2);
  const port = /^\d+$/.test(portText || "") ? Number(portText) : NaN;
  if (!folder || !(port >= 1 && port <= 65535)) {
    console.error(`web: the port must be a number from 1 to 65535, not "${portText || ""}" ` +
      "(usage: node tools/web/serve.js FOLDER PORT)");
    process.exit(2);
  }
  if (!fs.existsSync(path.join(folder, "page-files.txt"))) {
    console.error(`web: no page-files.txt in ${folder}; build the page first (make web)`);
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
