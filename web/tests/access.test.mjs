// Screen readers and keyboards: axe-core on the index page and each
// program's first screens, every new screen announced as readable text (and
// a typed character's echo not), the program area's role, name and focus,
// the landmarks, Tab on the index page, links told from text by more than
// colour.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { after, before, test } from 'node:test';

import { devices, launchBrowser, openPage, waitForText } from './browser.mjs';

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser.close());

// axe-core's serious and critical findings on the page as it stands.
async function seriousViolations(page) {
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ path: axePath });
  const violations = await page.evaluate(async () => (await window.axe.run(document)).violations);
  return violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

const announcements = (page) => page.evaluate(() => window.__suite.announcements);
const lastAnnounced = (page) => page.evaluate(() => document.getElementById('reading').textContent);

// Waits for the announcement after `count` that holds `words`.
async function announced(page, count, words, timeout = 5000) {
  await page.waitForFunction(([n, w]) => window.__suite.announcements.slice(n).some((a) => a.includes(w)), [count, words], { timeout });
  return (await announcements(page)).length;
}

test('axe finds nothing serious on the index page, nor on each program\'s first screens, desktop and phone', async () => {
  for (const context of [devices.desktop, devices.phonePortrait]) {
    const index = await openPage(browser, 'index.html', { context });
    assert.deepEqual(await seriousViolations(index), [], 'index.html');
    await index.context().close();

    const steps = {
      horoscope: [[14, 'ENTER CHOICE'], [23, 'Hit any key', '1\r']],
      tablets: [[23, 'TOUCH  SPACEBAR'], [23, 'ENTER SELECTION', ' ']],
      mindcards: [[7, 'T H I N K   O F'], [23, '=== ENTER [Y] YES [N] NO ===']],
    };
    for (const [program, screens] of Object.entries(steps)) {
      const page = await openPage(browser, `${program}.html`, { context });
      for (const [row, text, keys] of screens) {
        if (keys) await page.keyboard.type(keys);
        await waitForText(page, row, text, 8000);
        assert.deepEqual(await seriousViolations(page), [], `${program}: ${text}`);
      }
      await page.context().close();
    }
  }
});

test('each new screen is announced politely as readable text; a typed character\'s echo is not', async () => {
  const page = await openPage(browser, 'horoscope.html');
  await waitForText(page, 14, ' ENTER CHOICE ==> ');
  let count = await announced(page, 0, 'MENU');
  const menu = await lastAnnounced(page);
  assert.match(menu, /^MENU\n1\.> CAPRICORN 7\.> CANCER\n/, 'spaced capitals as a word, no frame, no runs of blanks or stars');
  assert.doesNotMatch(menu, /[\u2500-\u259f]|  |\*\*\*/);
  assert.equal(await page.getAttribute('#reading', 'aria-live'), 'polite');

  await page.keyboard.type('1');
  await page.waitForFunction(() => window.__suite.rowText(14)[49] === '1');
  await page.keyboard.press('Backspace');
  await page.waitForFunction(() => window.__suite.rowText(14)[49] === ' ');
  await page.keyboard.type('1');
  await page.waitForTimeout(400);
  assert.equal((await announcements(page)).length, count, 'echoes not announced');
  // The menu's birth-date table comes before the prompt, which is last.
  assert.match(menu, /\nCHECK YOUR BIRTH DATE\nAQUARIUS \(Jan\.20 to Feb\.18\) LEO \(July 23 to Aug\.22\)\n/);
  assert.match(menu, /\nENTER CHOICE$/);

  // A refused reply is heard: the prompt asked again, as the screen shows it.
  await page.keyboard.press('Backspace');
  await page.keyboard.type('99');
  await page.waitForFunction(() => window.__suite.rowText(14).slice(49, 51) === '99');
  await page.waitForTimeout(300);
  assert.equal((await announcements(page)).length, count, 'echoes not announced');
  await page.keyboard.press('Enter');
  count = await announced(page, count, 'ENTER CHOICE 99');
  assert.equal(await lastAnnounced(page), 'ENTER CHOICE 99');
  await page.keyboard.type('1');
  await page.waitForTimeout(300);
  assert.equal((await announcements(page)).length, count, 'echoes not announced');

  await page.keyboard.press('Enter');
  count = await announced(page, count, 'CAPRICORN');
  assert.match(await lastAnnounced(page), /^CAPRICORN\n/);
  await page.keyboard.press(' ');
  count = await announced(page, count, 'LOVE MATTERS');
  assert.match(await lastAnnounced(page), /\nHit M = MAIN E = END$/);
  assert.equal((await announcements(page)).length, count);

  const tablets = await openPage(browser, 'tablets.html');
  await waitForText(tablets, 23, 'TOUCH  SPACEBAR');
  count = await announced(tablets, 0, 'TOUCH SPACEBAR');
  await tablets.keyboard.press(' ');
  count = await announced(tablets, count, 'ENTER SELECTION');
  await tablets.keyboard.press('m');
  count = await announced(tablets, count, 'NUMBER [1]');

  const mindcards = await openPage(browser, 'mindcards.html');
  count = await announced(mindcards, 0, 'THINK OF ANY NUMBER');
  // Two seconds on the phone line is added: it alone is announced.
  count = await announced(mindcards, count, 'IGNORE THE PHONE!');
  assert.equal(await lastAnnounced(mindcards), 'IGNORE THE PHONE! I AM ONLY CALLING UP YOUR MIND FOR THE NUMBER.');
  count = await announced(mindcards, count, 'CARD NUMBER (1)', 12000);  // after the ring
  assert.match(await lastAnnounced(mindcards), /^CARD NUMBER \(1\)\n1 3 5 7 9 11 13\n/);
  assert.match(await lastAnnounced(mindcards), /\nENTER \[Y\] YES \[N\] NO$/);
  await mindcards.keyboard.press('y');
  count = await announced(mindcards, count, 'CARD NUMBER (2)');
  for (const p of [page, tablets, mindcards]) await p.context().close();
});

test('the program area has the focus, a role, and a name that says what it is and how to leave; main landmark and heading', async () => {
  for (const [program, title] of [['horoscope', 'Horoscope'], ['tablets', 'Fortune Telling Tablets'], ['mindcards', 'Mind Cards']]) {
    const page = await openPage(browser, `${program}.html`);
    await page.waitForFunction(() => window.__suite.firstScreenAt !== null);
    const area = await page.evaluate(() => {
      const e = document.activeElement;
      return { id: e.id, role: e.getAttribute('role'), name: e.getAttribute('aria-label') };
    });
    assert.equal(area.id, 'program');
    assert.equal(area.role, 'application');
    assert.ok(area.name.startsWith(`${title}, an 80 by 25 text screen`), area.name);
    assert.match(area.name, /how to leave it/);
    assert.equal(await page.locator('main h1').textContent(), title);
    assert.equal(await page.locator('main').count(), 1);
    // The key row's buttons have names.
    const names = await page.locator('#keys button').evaluateAll((bs) => bs.map((b) => b.getAttribute('aria-label') || b.textContent));
    assert.deepEqual(names.slice(0, 4), ['Esc', 'Enter', 'Space', 'Backspace']);
    await page.context().close();
  }
});

test('the index page: Tab moves through the links, which are underlined as well as coloured', async () => {
  const page = await openPage(browser, 'index.html');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.textContent), 'HOROSCOPE');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.textContent), 'FORTUNE TELLING TABLETS');
  const styles = await page.locator('a').evaluateAll((links) => links.map((a) => getComputedStyle(a).textDecorationLine));
  assert.deepEqual(styles, ['underline', 'underline', 'underline']);
  await page.keyboard.press('Enter');
  await waitForText(page, 23, 'TOUCH  SPACEBAR');
});
