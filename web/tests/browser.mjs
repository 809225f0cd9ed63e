// Headless chromium through playwright-core, and the screen of a program's
// page read back through window.__suite. SUITE_URL names the served site
// (scripts/web-test.sh starts the server); CHROMIUM the browser.
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';

export const siteUrl = process.env.SUITE_URL || 'http://127.0.0.1:8000/';

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

// playwright-core gives every launch a fresh profile and adds --no-sandbox.
export function launchBrowser() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
}

// A page of its own (fresh context) on `path`, with the console's messages
// and page errors collected for the test to look at.
export async function openPage(browser, path, { viewport = { width: 1280, height: 800 }, beforeLoad } = {}) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  page.problems = [];
  page.on('pageerror', (error) => page.problems.push(String(error)));
  if (beforeLoad) await beforeLoad(page);
  await page.goto(new URL(path, siteUrl).href);
  return page;
}

export const rowText = (page, row) => page.evaluate((r) => window.__suite.rowText(r), row);
export const cell = (page, row, column) => page.evaluate(([r, c]) => window.__suite.cell(r, c), [row, column]);
export const screenText = (page) => page.evaluate(() => window.__suite.text());

// Waits until row `row` holds `text`.
export async function waitForText(page, row, text, timeout = 5000) {
  await page.waitForFunction(([r, t]) => window.__suite && window.__suite.rowText(r).includes(t), [row, text], {
    timeout,
  });
}

// The CSS colour the console's palette gives colour `n`, after
// learnPalette: the palette is the one the console hands every page at its
// start (console/terminal/palette.h, by way of console/web/web_platform.cpp),
// read from a program's page, so that the tests hold no colour table.
let palette = null;

export async function learnPalette(browser) {
  const page = await openPage(browser, 'tablets.html');
  await page.waitForFunction(() => window.__suite.palette !== null);
  palette = await page.evaluate(() => window.__suite.palette);
  await page.context().close();
}

export function cssColour(n) {
  if (!palette) throw new Error('cssColour before learnPalette');
  return palette[n];
}
