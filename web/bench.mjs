// Figures of the web build, printed, not judged: the gzipped size of each
// program's files, the time from page load to the first complete screen in
// headless chromium (online, and offline on a repeat visit), the time from a
// key event, a tap on the key row or an on-screen keyboard's text to the
// screen showing it, the character cell on a phone and a tablet, and what a
// page waiting for a key costs (idleCost below says how that is measured). Serves build-web/site itself unless SUITE_URL names a server.
//   node web/bench.mjs        (after scripts/web-build.sh)
import { spawn } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const siteFolder = join(dirname(fileURLToPath(import.meta.url)), '..', 'build-web', 'site');
// The programs as the build lists them (programs.json, written by CMake).
const programs = JSON.parse(readFileSync(join(siteFolder, 'programs.json'), 'utf8')).map((p) => p.name);
const loads = 7;
const keys = 60;
const idleSeconds = 10;

async function serve() {
  if (process.env.SUITE_URL) return { url: process.env.SUITE_URL, stop() {} };
  const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', siteFolder, '0'], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const port = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const m = / port (\d+)/.exec(text);
      if (m) resolve(m[1]);
    });
    server.on('exit', () => reject(new Error('the web server did not start')));
  });
  return { url: `http://127.0.0.1:${port}/`, stop: () => server.kill() };
}

const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;
const ms = (t) => `${t.toFixed(1)} ms`;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const percentile = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * p))];

// The program page's script: every module but the index page's.
const pageModules = readdirSync(siteFolder).filter((f) => f.endsWith('.mjs') && f !== 'index.mjs');

function sizes() {
  console.log('Gzipped size of each program\'s files (goal: under 150 KB):');
  for (const program of programs) {
    const files = [`${program}.html`, `${program}.js`, `${program}.wasm`, ...pageModules, 'suite.css', 'sw.js', 'manifest.webmanifest'];
    let total = 0;
    const parts = files.map((file) => {
      const size = gzipSync(readFileSync(join(siteFolder, file)), { level: 9 }).length;
      total += size;
      return `${file} ${kb(size)}`;
    });
    console.log(`  ${program.padEnd(10)} ${kb(total).padStart(8)}   (${parts.join(', ')})`);
  }
  // What the service worker fetches at the first visit: the whole site.
  let site = 0;
  for (const file of readdirSync(siteFolder)) site += gzipSync(readFileSync(join(siteFolder, file)), { level: 9 }).length;
  console.log(`  the whole site, which the service worker keeps: ${kb(site)}`);
}

async function firstScreen(browser, url) {
  console.log(`Page load to the first complete screen, ${loads} cold loads each (goal: under 300 ms):`);
  for (const program of programs) {
    const times = [];
    for (let i = 0; i < loads; ++i) {
      const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
      const page = await context.newPage();
      await page.goto(new URL(`${program}.html`, url).href);
      await page.waitForFunction(() => window.__suite.firstScreenAt !== null);
      times.push(await page.evaluate(() => window.__suite.firstScreenAt));
      await context.close();
    }
    console.log(`  ${program.padEnd(10)} median ${ms(median(times))}, best ${ms(Math.min(...times))}, worst ${ms(Math.max(...times))}`);
  }
}

// A repeat visit with the network gone: the first visit has left the site
// with the service worker, and each load comes from it.
async function firstScreenOffline(browser, url) {
  console.log(`Page load to the first complete screen, offline on a repeat visit, ${loads} loads each (goal: under 300 ms):`);
  for (const program of programs) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const first = await context.newPage();
    await first.goto(new URL(`${program}.html`, url).href);
    await first.waitForFunction(async () => (await navigator.serviceWorker.ready).active.state === 'activated' && navigator.serviceWorker.controller !== null);
    await first.close();
    await context.setOffline(true);
    const times = [];
    for (let i = 0; i < loads; ++i) {
      const page = await context.newPage();
      await page.goto(new URL(`${program}.html`, url).href);
      await page.waitForFunction(() => window.__suite.firstScreenAt !== null);
      times.push(await page.evaluate(() => window.__suite.firstScreenAt));
      await page.close();
    }
    await context.close();
    console.log(`  ${program.padEnd(10)} median ${ms(median(times))}, best ${ms(Math.min(...times))}, worst ${ms(Math.max(...times))}`);
  }
}

// On a phone: from the tap on a key-row button, or the text an on-screen
// keyboard commits, to the grid changed (the event's time stamp to the
// screen's update), in the horoscope menu: a digit, then Backspace.
async function touchLatency(browser, url) {
  console.log(`Touch to screen on a phone, ${keys} presses in the horoscope menu (goal: under 16 ms):`);
  for (const way of ['key row', 'on-screen keyboard']) {
    const context = await browser.newContext(devices.phonePortrait);
    const page = await context.newPage();
    await page.goto(new URL('horoscope.html', url).href);
    await page.waitForFunction(() => window.__suite.rowText(14).includes('ENTER CHOICE'));
    const cdp = await context.newCDPSession(page);
    if (way !== 'key row') await page.tap('#program');
    for (let i = 0; i < keys; ++i) {
      const digit = i % 2 === 0;
      if (way === 'key row') await page.tap(`#keys button[data-key="${digit ? '7' : 'Backspace'}"]`);
      else if (digit) await cdp.send('Input.insertText', { text: '7' });
      else await page.keyboard.press('Backspace');
      await page.waitForFunction((n) => window.__suite.frameLatencies.length >= n, i + 1);
    }
    const { latencies, frameLatencies } = await page.evaluate(() => window.__suite);
    console.log(`  ${way.padEnd(19)} to the updated grid median ${ms(median(latencies))}, 95th percentile ${ms(percentile(latencies, 0.95))}; to the next frame median ${ms(median(frameLatencies))}`);
    await context.close();
  }
}

// The character cell the layout gives on each device, in CSS px.
async function cellSizes(browser, url) {
  console.log('Character cell, CSS px (width x height, font size; the layout chosen):');
  for (const [name, device] of [['portrait phone 390x844', devices.phonePortrait], ['landscape phone 844x390', devices.phoneLandscape], ['tablet 1024x768', devices.tablet]]) {
    const context = await browser.newContext(device);
    const page = await context.newPage();
    await page.goto(new URL('horoscope.html', url).href);
    await page.waitForFunction(() => window.__suite.firstScreenAt !== null);
    const layout = await page.evaluate(() => window.__suite.layout);
    const text = await page.evaluate(() => parseFloat(getComputedStyle(document.getElementById('text')).fontSize));
    const panel = layout.name === 'portrait' ? `; the screen's text beside it at ${text} px` : '';
    console.log(`  ${name.padEnd(24)} ${layout.cellWidth.toFixed(2)} x ${layout.cellHeight.toFixed(2)}, font ${layout.font.toFixed(1)} px (${layout.name})${panel}`);
    await context.close();
  }
}

async function keyLatency(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  await page.goto(new URL('horoscope.html', url).href);
  await page.waitForFunction(() => window.__suite.rowText(14).includes('ENTER CHOICE'));
  // Each key changes the menu's input line: a digit, then Backspace.
  for (let i = 0; i < keys; ++i) {
    await page.keyboard.press(i % 2 ? 'Backspace' : '7');
    await page.waitForFunction((n) => window.__suite.frameLatencies.length >= n, i + 1);
  }
  const { latencies, frameLatencies } = await page.evaluate(() => window.__suite);
  console.log(`Key event to screen, ${keys} keys in the horoscope menu (goal: under 16 ms):`);
  console.log(`  to the updated grid  median ${ms(median(latencies))}, 95th percentile ${ms(percentile(latencies, 0.95))}, worst ${ms(Math.max(...latencies))}`);
  console.log(`  to the next frame    median ${ms(median(frameLatencies))}, 95th percentile ${ms(percentile(frameLatencies, 0.95))}, worst ${ms(Math.max(...frameLatencies))}`);
  const before = await page.evaluate(() => window.__suite.waits);
  await page.waitForTimeout(3000);
  const waits = (await page.evaluate(() => window.__suite.waits)) - before;
  console.log(`Waiting for a key: ${(waits / 3).toFixed(1)} wake-ups per second`);
  await context.close();
}

// CPU time (utime + stime, seconds) of each process below this one, that is
// of the browser playwright started: its browser, GPU, utility and renderer
// processes, the renderers marked.
const clockTicks = 100;  // USER_HZ, the unit of /proc/<pid>/stat on Linux
function browserProcesses() {
  const all = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const renderer = readFileSync(`/proc/${name}/cmdline`, 'utf8').includes('--type=renderer');
      all.set(name, { parent: fields[1], seconds: (Number(fields[11]) + Number(fields[12])) / clockTicks, renderer });
    } catch (e) { /* gone meanwhile */ }
  }
  const below = new Map();
  const visit = (pid) => {
    for (const [child, p] of all) if (p.parent === pid && !below.has(child)) below.set(child, p), visit(child);
  };
  visit(String(process.pid));
  return below;
}

// What a page costs while its program waits for a key, as a share of one
// core over idleSeconds: the page's main thread by the DevTools protocol's
// TaskDuration (every task the renderer's main thread ran), and every process
// of the browser (the compositor, GPU and browser processes too) by /proc.
// Headless chromium composites in software, so every frame it shows costs
// CPU in the renderer's compositor and the GPU process.
async function idleCost(browser, url) {
  console.log(`A program waiting for a key, CPU share of one core over ${idleSeconds} s:`);
  const screens = [
    ['horoscope', 'the horoscope menu (blinking prompt and cursor)', 14, 'ENTER CHOICE', 'goal: under 0.5 % on the main thread'],
    ['tablets', 'the tablets title (nothing blinks)', 23, 'TOUCH  SPACEBAR', ''],
  ];
  for (const [program, what, row, text, goal] of screens) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await context.newPage();
    await page.goto(new URL(`${program}.html`, url).href);
    await page.waitForFunction(([r, t]) => window.__suite.rowText(r).includes(t), [row, text]);
    await page.waitForTimeout(1000);  // loading done
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const metrics = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    const [m0, p0] = [await metrics(), browserProcesses()];
    await page.waitForTimeout(idleSeconds * 1000);
    const [m1, p1] = [await metrics(), browserProcesses()];
    let all = 0;
    let renderers = 0;
    for (const [pid, p] of p1) {
      if (!p0.has(pid)) continue;
      const used = p.seconds - p0.get(pid).seconds;
      all += used;
      if (p.renderer) renderers += used;
    }
    const wall = m1.Timestamp - m0.Timestamp;
    const share = (seconds) => `${((seconds / wall) * 100).toFixed(2)} %`;
    console.log(`  ${what}${goal ? ` (${goal})` : ''}:`);
    console.log(`    main thread ${share(m1.TaskDuration - m0.TaskDuration)}, renderer processes ${share(renderers)}, all of the browser's processes ${share(all)}`);
    await context.close();
  }
}

const { devices, launchBrowser } = await import('./tests/browser.mjs');
const server = await serve();
const browser = await launchBrowser();
try {
  console.log(`Web build figures, headless chromium ${browser.version()}`);
  sizes();
  await firstScreen(browser, server.url);
  await firstScreenOffline(browser, server.url);
  await keyLatency(browser, server.url);
  await touchLatency(browser, server.url);
  await cellSizes(browser, server.url);
  await idleCost(browser, server.url);
} finally {
  await browser.close();
  server.stop();
}
