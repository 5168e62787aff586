// Reads the PNG captures Chromium makes into pixels, with pngjs.
"use strict";
const { PNG } = require("pngjs");

// Returns {width, height, at(x, y) -> [r, g, b]}; throws on anything it cannot read.
function decodePng(buffer) {
  const { width, height, data } = PNG.sync.read(buffer);
  return {
    width,
    height,
    at(x, y) {
      const i = (y * width + x) * 4;  // pngjs gives RGBA, 8 bits a channel, whatever the file
      return [data[i], data[i + 1], data[i + 2]];
    },
  };
}

module.exports = { decodePng };
