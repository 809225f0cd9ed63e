// Assembles the site in a folder that already holds each program's .js and
// .wasm: the index page, a page per program, the page's script (its
// modules) and style,
// the icons and the web app manifest, and last the service worker with the
// list of every file of the site, which it keeps for offline play.
//   node web/site.mjs <folder> <version> <site_palette.js>
// The programs, in the suite's order with their titles and lines, come from
// <folder>/programs.json, which the build writes from its one list.
// The console's palette comes from its own code (site_palette.js, built from
// console/web/site_palette.cpp): the stylesheet's colours are custom
// properties --pc0 .. --pc15 written before it, the PC's colour numbers.
// The icons are drawn from that palette (web/icon.mjs, which draws the
// Windows programs' icon too) and written as PNG: no image tool needed,
// and nothing binary kept in the source tree.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { copyFileSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { colour, drawIcon, png } from './icon.mjs';

const source = dirname(fileURLToPath(import.meta.url));
const [folder, version, paletteProgram, ...rest] = process.argv.slice(2);
if (!folder || !version || !paletteProgram || rest.length !== 0) {
  console.error('usage: node web/site.mjs <folder> <version> <site_palette.js>');
  process.exit(2);
}
const programs = JSON.parse(readFileSync(join(folder, 'programs.json'), 'utf8'));

const suiteName = 'The fortune-telling suite';
const shortName = 'Fortunes';

// The console's 16 colours ("#rrggbb"), as its own code has them.
const paletteHex = JSON.parse(execFileSync(process.execPath, [paletteProgram], { encoding: 'utf8' }));
if (paletteHex.length !== 16) throw new Error(`${paletteProgram}: no palette of 16 colours`);
const palette = paletteHex.map((h) => [1, 3, 5].map((i) => parseInt(h.slice(i, i + 2), 16)));
const hex = (c) => paletteHex[c];
const theme = hex(colour.blue);

// ---------------------------------------------------------------- icons

// What browsers ask for: 192 and 512 for the manifest, 180 for iOS's home
// screen, and a maskable one for launchers that shape their icons.
const icons = [
  { file: 'icon-180.png', size: 180, framed: true },
  { file: 'icon-192.png', size: 192, framed: true, manifest: 'any' },
  { file: 'icon-512.png', size: 512, framed: true, manifest: 'any' },
  { file: 'icon-maskable-512.png', size: 512, framed: false, manifest: 'maskable' },
];
for (const icon of icons) writeFileSync(join(folder, icon.file), png(icon.size, drawIcon(palette, icon.size, icon.framed)));

const manifest = {
  id: './',
  name: suiteName,
  short_name: shortName,
  description: `Fortune-telling programs for the PC text console: ${programs.map((p) => p.title).join(', ')}.`,
  lang: 'en',
  start_url: './index.html',
  scope: './',
  display: 'standalone',
  background_color: hex(colour.black),
  theme_color: theme,
  icons: icons.filter((i) => i.manifest).map((i) => ({ src: i.file, sizes: `${i.size}x${i.size}`, type: 'image/png', purpose: i.manifest })),
};
writeFileSync(join(folder, 'manifest.webmanifest'), JSON.stringify(manifest, null, 2) + '\n');

// ---------------------------------------------------------------- pages

const htmlText = (s) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
const fill = (template, values) => template.replace(/@([A-Z]+)@/g, (all, name) => (name in values ? values[name] : all));

// The page's script, in modules (page/): the program pages start at
// suite.mjs, the index page at index.mjs.
const modules = readdirSync(join(source, 'page')).filter((f) => f.endsWith('.mjs')).sort();
for (const file of modules) copyFileSync(join(source, 'page', file), join(folder, file));
const paletteCss = `:root {\n${paletteHex.map((h, c) => `  --pc${c}: ${h};`).join('\n')}\n}\n\n`;
writeFileSync(join(folder, 'suite.css'), paletteCss + readFileSync(join(source, 'suite.css'), 'utf8'));
// A program page asks for every module of its script at once, not one
// import after another.
const preloads = modules.filter((f) => f !== 'index.mjs').map((f) => `<link rel="modulepreload" href="${f}">`).join('\n');
// The index page stands in for the suite's menu: program n of the list is
// its link and its key n, as in the menu on the terminal.
const links = programs.map((p, i) =>
  `<li><a href="${p.name}.html" data-key="${i + 1}">${htmlText(p.title.toUpperCase())}</a>: ${htmlText(p.about)}</li>`);
const keyNames = programs.map((_, i) => `<kbd>${i + 1}</kbd>`);
const keyList = keyNames.length > 1 ? `${keyNames.slice(0, -1).join(', ')} or ${keyNames[keyNames.length - 1]}` : keyNames.join('');
writeFileSync(join(folder, 'index.html'), fill(readFileSync(join(source, 'index.html'), 'utf8'), {
  THEME: theme, PROGRAMS: links.join('\n'), KEYS: keyList,
}));
const programPage = readFileSync(join(source, 'program.html'), 'utf8');
for (const { name, title } of programs) {
  writeFileSync(join(folder, `${name}.html`), fill(programPage, { PROGRAM: name, TITLE: htmlText(title), THEME: theme, MODULES: preloads }));
}

// The service worker last: it keeps every other file of the folder.
const files = readdirSync(folder).filter((f) => f !== 'sw.js').sort();
const digest = createHash('sha256');
for (const file of files) digest.update(file).update(readFileSync(join(folder, file)));
writeFileSync(join(folder, 'sw.js'), fill(readFileSync(join(source, 'sw.js'), 'utf8'), {
  VERSION: version,
  DIGEST: digest.digest('hex').slice(0, 16),
  FILES: files.map((f) => `'${f}'`).join(', '),
}));
