// Headless chromium through playwright-core, and the screen of a program's
// page read back through window.__suite, which the tests' own script
// (hook.js) puts in every page they open. SUITE_URL names the served site
// (scripts/web-test.sh starts the server); CHROMIUM the browser.
import { execFileSync } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

export const siteUrl = process.env.SUITE_URL || 'http://127.0.0.1:8000/';

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

const launchOptions = () => ({
  executablePath: chromiumPath(),
  headless: true,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync'],
});

// The tests' view of a page, put in each before its own scripts run.
export const hookScript = join(dirname(fileURLToPath(import.meta.url)), 'hook.js');

// playwright-core gives every launch a fresh profile and adds --no-sandbox.
// Every context it makes has the tests' view in its pages.
export async function launchBrowser() {
  const browser = await chromium.launch(launchOptions());
  const newContext = browser.newContext.bind(browser);
  browser.newContext = async (options) => {
    const context = await newContext(options);
    await context.addInitScript({ path: hookScript });
    return context;
  };
  return browser;
}

// A browser with the profile in `folder`, as a context.
export async function launchPersistent(folder) {
  const context = await chromium.launchPersistentContext(folder, launchOptions());
  await context.addInitScript({ path: hookScript });
  return context;
}

// Devices the page is played on: touch screens with a mobile browser's
// viewport, held both ways, and a desktop window.
export const devices = {
  phonePortrait: { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  phoneLandscape: { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  tablet: { viewport: { width: 1024, height: 768 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  desktop: { viewport: { width: 1280, height: 800 } },
};

// A page of its own (fresh context) on `path`, with the console's messages
// and page errors collected for the test to look at. `context` adds to the
// browser context's options (a device of `devices`, say).
export async function openPage(browser, path, { viewport = { width: 1280, height: 800 }, context: options = {}, beforeLoad } = {}) {
  const context = await browser.newContext({ viewport, ...options });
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
// start (console/codec/palette.h, by way of console/web/web_platform.cpp),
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

// Typing, by touch four ways and by a keyboard, as `type(text)` and `backspace()` on a page
// whose editable element the tap on the screen has focused (all but the key
// row, which needs no focus):
// - insertText: the text an on-screen keyboard commits (input events only);
// - android: what Android's keyboards send, a keydown of 229
//   "Unidentified" before each character's input events, and the editing
//   commands (line break, delete backward) as such;
// - composition: each character composed first, then committed;
// - keyRow: the buttons of the key row, tapped;
// - keyboard: a physical keyboard's keys (no tap first).
// Backspace comes as a real key event outside the android way: the keyboards
// send one where the field they type into is empty, as it is here; so does
// Enter in the composition way.
export async function touchTyping(page, way) {
  const cdp = await page.context().newCDPSession(page);
  const unidentified = { key: 'Unidentified', code: '', windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229 };
  const editing = (inputType) => page.evaluate((t) => {
    document.getElementById('keyboard').dispatchEvent(new InputEvent('beforeinput', { inputType: t, bubbles: true, cancelable: true }));
  }, inputType);
  const button = (key) => page.tap(`#keys button[data-key="${key}"]`);
  if (way !== 'keyRow' && way !== 'keyboard') await page.tap('#program');
  const ways = {
    insertText: {
      type: (c) => cdp.send('Input.insertText', { text: c }),
      backspace: () => page.keyboard.press('Backspace'),
    },
    android: {
      type: async (c) => {
        await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...unidentified });
        if (c === '\n') await editing('insertLineBreak');
        else await cdp.send('Input.insertText', { text: c });
        await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...unidentified });
      },
      backspace: async () => {
        await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...unidentified });
        await editing('deleteContentBackward');
        await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...unidentified });
      },
    },
    composition: {
      // Enter ends a composition and comes as its key.
      type: async (c) => {
        if (c === '\n') return page.keyboard.press('Enter');
        await cdp.send('Input.imeSetComposition', { text: c, selectionStart: 1, selectionEnd: 1 });
        await cdp.send('Input.insertText', { text: c });
      },
      backspace: () => page.keyboard.press('Backspace'),
    },
    keyRow: {
      type: (c) => button(c === '\n' ? 'Enter' : c),
      backspace: () => button('Backspace'),
    },
    keyboard: {
      type: (c) => page.keyboard.press(c === '\n' ? 'Enter' : c),
      backspace: () => page.keyboard.press('Backspace'),
    },
  };
  const chosen = ways[way];
  return {
    type: async (text) => { for (const c of text) await chosen.type(c); },
    backspace: chosen.backspace,
  };
}

export const keysTaken = (page) => page.evaluate(() => window.__suite.keys);
// The key bytes a run of characters should give, one key each.
export const keysOf = (text) => [...text].map((c) => [c === '\n' ? 13 : c.charCodeAt(0)]);
