// The suite's icon, drawn from the console's palette at build time: a
// crystal ball on its stand, in a double frame. For the web site's icons
// (web/site.mjs, as PNG) and the Windows programs' icon (as .ico, put in
// each .exe by the resource compiler):
//   node web/icon.mjs <palette.h> <out.ico>
// Written with node's zlib alone: no image tool needed, and nothing binary
// kept in the source tree.
import { readFileSync, writeFileSync } from 'node:fs';
import { argv } from 'node:process';
import { fileURLToPath } from 'node:url';
import { deflateSync } from 'node:zlib';

// The PC's colours by name, as console/model/screen.h numbers them.
export const colour = { black: 0, blue: 1, brown: 6, lightCyan: 11, yellow: 14, white: 15, cyan: 3 };

// The VGA palette as console/codec/palette.h has it: 16 [r, g, b]. (The
// Windows build reads the header: a cross build cannot run a palette
// program of its own; the web build takes the colours from site_palette.)
export function readPalette(paletteHeader) {
  const text = readFileSync(paletteHeader, 'utf8');
  const table = text.slice(text.indexOf('vgaPalette'));
  const colours = [...table.matchAll(/\{0x([0-9A-Fa-f]{2}), 0x([0-9A-Fa-f]{2}), 0x([0-9A-Fa-f]{2})\}/g)].slice(0, 16)
    .map((m) => m.slice(1, 4).map((h) => parseInt(h, 16)));
  if (colours.length !== 16) throw new Error(`${paletteHeader}: no palette of 16 colours`);
  return colours;
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

// A PNG of `size` x `size` pixels from their rgb bytes, row by row.
export function png(size, rgb) {
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const out = Buffer.alloc(body.length + 8);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc32(body), body.length + 4);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // bits per channel
  header[9] = 2;  // truecolour
  const raw = Buffer.alloc(size * (size * 3 + 1));
  for (let y = 0; y < size; ++y) rgb.copy(raw, y * (size * 3 + 1) + 1, y * size * 3, (y + 1) * size * 3);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

// The colour at a point of the unit square: a crystal ball on its stand,
// in a double frame (left out where the edges may be cut off, as a
// launcher does with a maskable icon, or where it would be a blur).
function iconColour(x, y, framed) {
  const inBand = (inset, width) => {
    const d = Math.min(x, y, 1 - x, 1 - y);
    return d >= inset && d < inset + width;
  };
  if (framed && (inBand(0.06, 0.035) || inBand(0.125, 0.035))) return colour.yellow;
  const dx = x - 0.5;
  const dy = y - 0.45;
  if ((x - 0.43) ** 2 + (y - 0.37) ** 2 < 0.05 ** 2) return colour.white;
  if (dx * dx + dy * dy < 0.21 ** 2) return colour.lightCyan;
  if (y >= 0.64 && y < 0.74 && Math.abs(dx) < 0.12 + (y - 0.64) * 0.8) return colour.brown;
  return colour.blue;
}

// The icon's rgb bytes at `size` x `size`, each pixel the mean of 4 x 4
// samples.
export function drawIcon(palette, size, framed) {
  const samples = 4;
  const rgb = Buffer.alloc(size * size * 3);
  for (let py = 0; py < size; ++py) {
    for (let px = 0; px < size; ++px) {
      const sum = [0, 0, 0];
      for (let sy = 0; sy < samples; ++sy) {
        for (let sx = 0; sx < samples; ++sx) {
          const c = palette[iconColour((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size, framed)];
          for (let k = 0; k < 3; ++k) sum[k] += c[k];
        }
      }
      for (let k = 0; k < 3; ++k) rgb[(py * size + px) * 3 + k] = Math.round(sum[k] / (samples * samples));
    }
  }
  return rgb;
}

// An image of an .ico file: a device-independent bitmap (32-bit, bottom-up,
// with its all-opaque mask) for the small sizes, which every part of
// Windows reads; PNG for 256, as Windows takes it there.
function icoImage(size, rgb) {
  if (size >= 256) return png(size, rgb);
  const maskRow = Math.ceil(size / 32) * 4;
  const out = Buffer.alloc(40 + size * size * 4 + maskRow * size);
  out.writeUInt32LE(40, 0);
  out.writeInt32LE(size, 4);
  out.writeInt32LE(size * 2, 8);  // the colours and the mask
  out.writeUInt16LE(1, 12);
  out.writeUInt16LE(32, 14);
  out.writeUInt32LE(size * size * 4 + maskRow * size, 20);
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) {
      const from = (y * size + x) * 3;
      const to = 40 + ((size - 1 - y) * size + x) * 4;
      out[to] = rgb[from + 2];
      out[to + 1] = rgb[from + 1];
      out[to + 2] = rgb[from];
      out[to + 3] = 255;
    }
  }
  return out;
}

// The Windows icon: the sizes Explorer, the taskbar and the console's
// title bar ask for; the frame only where there are pixels enough for it.
export function ico(palette) {
  const sizes = [16, 24, 32, 48, 256];
  const images = sizes.map((size) => icoImage(size, drawIcon(palette, size, size >= 48)));
  const header = Buffer.alloc(6 + 16 * sizes.length);
  header.writeUInt16LE(1, 2);  // an icon
  header.writeUInt16LE(sizes.length, 4);
  let offset = header.length;
  sizes.forEach((size, i) => {
    const entry = 6 + 16 * i;
    header[entry] = size % 256;  // 0 is 256
    header[entry + 1] = size % 256;
    header.writeUInt16LE(1, entry + 4);
    header.writeUInt16LE(32, entry + 6);
    header.writeUInt32LE(images[i].length, entry + 8);
    header.writeUInt32LE(offset, entry + 12);
    offset += images[i].length;
  });
  return Buffer.concat([header, ...images]);
}

if (argv[1] === fileURLToPath(import.meta.url)) {
  const [paletteHeader, out, ...rest] = argv.slice(2);
  if (!paletteHeader || !out || rest.length !== 0) {
    console.error('usage: node web/icon.mjs <palette.h> <out.ico>');
    process.exit(2);
  }
  writeFileSync(out, ico(readPalette(paletteHeader)));
}
