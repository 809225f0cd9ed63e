// The suite in Firefox (Debian's firefox-esr), driven by puppeteer-core over
// WebDriver BiDi: one flow of each program to the hand-over, with a
// physical keyboard, and one key-row press. FIREFOX names the browser
// (default: firefox-esr on the PATH); SUITE_FIREFOX=0 skips these.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, before, describe, test } from 'node:test';
import puppeteer from 'puppeteer-core';

import { readFileSync } from 'node:fs';

import { hookScript, siteUrl } from './browser.mjs';

const skip = process.env.SUITE_FIREFOX === '0';
const firefoxPath = () =>
  process.env.FIREFOX || execFileSync('sh', ['-c', 'command -v firefox-esr || command -v firefox'], { encoding: 'utf8' }).trim();

let browser;
before(async () => {
  if (skip) return;
  browser = await puppeteer.launch({ browser: 'firefox', executablePath: firefoxPath(), headless: true, protocol: 'webDriverBiDi' });
});
after(() => browser && browser.close());

async function open(path) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.problems = [];
  page.on('pageerror', (error) => page.problems.push(String(error)));
  await page.evaluateOnNewDocument(readFileSync(hookScript, 'utf8'));
  await page.goto(new URL(path, siteUrl).href);
  return page;
}

const waitForText = (page, row, text, timeout = 8000) =>
  page.waitForFunction((r, t) => window.__suite && window.__suite.rowText(r).includes(t), { timeout }, row, text);
const toIndex = (page) => page.waitForFunction(() => window.location.pathname.endsWith('/index.html') && document.querySelector('main.index') !== null, { timeout: 15000 });

describe('firefox', { skip, concurrency: true }, () => {
  test('the break key: the page says the program has ended, and Escape goes back to the index page', async () => {
    const page = await open('tablets.html');
    await waitForText(page, 23, 'TOUCH  SPACEBAR');
    await page.keyboard.down('Control');
    await page.keyboard.press('Pause');
    await page.keyboard.up('Control');
    await page.keyboard.press(' ');
    await page.waitForSelector('#ended');
    assert.match(await page.$eval('#status', (e) => e.textContent), /^Fortune Telling Tablets has ended\. Press Enter/);
    await page.keyboard.press('Escape');
    await toIndex(page);
    assert.deepEqual(page.problems, []);
  });

  test('horoscope: a sign read on both pages, the menu again, 13 to the index page', async () => {
    const page = await open('horoscope.html');
    await waitForText(page, 14, ' ENTER CHOICE ==> ');
    await page.keyboard.type('5');
    await page.keyboard.press('Enter');
    await waitForText(page, 23, 'Hit any key');
    assert.equal((await page.evaluate(() => window.__suite.rowText(1))).trim(), 'T A U R U S');
    await page.keyboard.press('x');
    await waitForText(page, 24, 'ENTER <M> Main <E> End');
    await page.click('#keys button[data-key="M"]');  // the key row
    await waitForText(page, 14, ' ENTER CHOICE ==> ');
    await page.keyboard.type('13');
    await page.keyboard.press('Enter');
    await toIndex(page);
    assert.deepEqual(page.problems, []);
  });

  test('tablets: title, tablet, a letter, its answer, E, documentation, the index page', async () => {
    const page = await open('tablets.html');
    await waitForText(page, 23, 'TOUCH  SPACEBAR');
    await page.keyboard.press(' ');
    await waitForText(page, 23, 'ENTER SELECTION');
    await page.keyboard.press('m');
    await waitForText(page, 5, 'N U M B E R  [1]');
    await waitForText(page, 22, 'Touch <E> Exit');
    await page.keyboard.press('e');
    await waitForText(page, 3, 'D O C U M E N T A T I O N');
    await page.keyboard.press('x');
    await toIndex(page);
    assert.deepEqual(page.problems, []);
  });

  test('mindcards: six cards answered, the number named, Q Q to the index page', async () => {
    const page = await open('mindcards.html');
    for (let card = 1; card <= 6; ++card) {
      await waitForText(page, 6, `C A R D   N U M B E R   ( ${card} )`, 12000);
      await waitForText(page, 23, '=== ENTER [Y] YES [N] NO ===');
      await page.keyboard.press('ynynnn'[card - 1]);
    }
    await waitForText(page, 11, ' THIS IS THE NUMBER YOU THOUGHT ', 12000);
    assert.equal((await page.evaluate(() => window.__suite.rowText(17))).slice(36, 42), '\u2551 5  \u2551');
    await page.keyboard.press('q');
    await waitForText(page, 12, ' D O   Y O U    T H I N K   I   A M   F U N ');
    await page.keyboard.press('q');
    await toIndex(page);
    assert.deepEqual(page.problems, []);
  });
});
