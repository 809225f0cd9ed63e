// Figures of the web build, printed, not judged: the gzipped size of each
// program's files, the time from page load to the first complete screen in
// headless chromium, and the time from a key event to the screen showing it.
// Serves build-web/site itself unless SUITE_URL names a server.
//   node web/bench.mjs        (after scripts/web-build.sh)
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const site = join(dirname(fileURLToPath(import.meta.url)), '..', 'build-web', 'site');
const programs = ['horoscope', 'tablets', 'mindcards'];
const loads = 7;
const keys = 60;

async function serve() {
  if (process.env.SUITE_URL) return { url: process.env.SUITE_URL, stop() {} };
  const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', site, '0'], {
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

function sizes() {
  console.log('Gzipped size of each program\'s files (goal: under 150 KB):');
  for (const program of programs) {
    const files = [`${program}.html`, `${program}.js`, `${program}.wasm`, 'suite.js', 'suite.css'];
    let total = 0;
    const parts = files.map((file) => {
      const size = gzipSync(readFileSync(join(site, file)), { level: 9 }).length;
      total += size;
      return `${file} ${kb(size)}`;
    });
    console.log(`  ${program.padEnd(10)} ${kb(total).padStart(8)}   (${parts.join(', ')})`);
  }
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

const { launchBrowser } = await import('./tests/browser.mjs');
const server = await serve();
const browser = await launchBrowser();
try {
  console.log(`Web build figures, headless chromium ${browser.version()}`);
  sizes();
  await firstScreen(browser, server.url);
  await keyLatency(browser, server.url);
} finally {
  await browser.close();
  server.stop();
}
