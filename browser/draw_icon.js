// Draws the page's icon (icon.svg's glass and lemon, in flat colours) as a PNG of the
// given size, for the home screens that want one: node draw_icon.js SIZE FILE
"use strict";

const fs = require("node:fs");
const zlib = require("node:zlib");

const size = Number(process.argv[2]);
const unit = size / 64;  // icon.svg's own units

// The colour at a point of the 64×64 drawing, later shapes over earlier ones.
function colorAt(x, y) {
  const inRoundedSquare = (() => {
    const r = 10;
    const dx = Math.max(r - x, 0, x - (64 - r));
    const dy = Math.max(r - y, 0, y - (64 - r));
    return dx * dx + dy * dy <= r * r;
  })();
  if (!inRoundedSquare) return [0, 0, 0, 0];
  let color = [0x1a, 0x1a, 0x1a, 255];
  // The glass narrows from 28 wide at y 14 to 20 wide at y 54.
  const halfWidth = (top, bottom, topHalf, bottomHalf) =>
    y >= top && y <= bottom ? topHalf + (bottomHalf - topHalf) * (y - top) / (bottom - top) : -1;
  if (Math.abs(x - 32) <= halfWidth(12.5, 55.5, 15.5, 11.5)) color = [0xff, 0xd4, 0x79, 255];
  if (Math.abs(x - 32) <= halfWidth(14, 54, 14, 10)) color = [0xff, 0xf7, 0xc2, 255];
  if (Math.abs(x - 32) <= halfWidth(26, 52, 11.5, 8.9)) color = [0xff, 0xd4, 0x79, 255];
  const lemon = (x - 44) ** 2 + (y - 16) ** 2;
  if (lemon <= 81) color = [0x1a, 0x1a, 0x1a, 255];
  if (lemon <= 49) color = [0xe8, 0xe8, 0x5a, 255];
  return color;
}

const rows = [];
for (let row = 0; row < size; ++row) {
  const line = Buffer.alloc(1 + size * 4);  // filter byte 0, then RGBA
  for (let column = 0; column < size; ++column) {
    Buffer.from(colorAt((column + 0.5) / unit, (row + 0.5) / unit)).copy(line, 1 + column * 4);
  }
  rows.push(line);
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
const crc32 = (bytes) => {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
};
function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}
const header = Buffer.alloc(13);
header.writeUInt32BE(size, 0);
header.writeUInt32BE(size, 4);
header.set([8, 6, 0, 0, 0], 8);  // 8 bits a channel, RGBA
fs.writeFileSync(process.argv[3], Buffer.concat([
  Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
  chunk("IHDR", header),
  chunk("IDAT", zlib.deflateSync(Buffer.concat(rows), { level: 9 })),
  chunk("IEND", Buffer.alloc(0)),
]));
