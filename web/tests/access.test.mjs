// Screen readers and keyboards: axe-core on the index page and each
// program's first screens, every new screen announced as readable text (and
// a typed character's echo not), the program area's role, name and focus,
// the landmarks, Tab on the index page, links told from text by more than
// colour.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { after, before, test } from 'node:test';

import { devices, keysTaken, launchBrowser, openPage, waitForText } from './browser.mjs';

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser.close());

// axe-core's serious and critical findings on the page as it stands.
async function seriousViolations(page) {
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ path: axePath });
  // With the rule that a control's name begins with its visible label, which
  // axe counts as experimental.
  const violations = await page.evaluate(async () =>
    (await window.axe.run(document, { rules: { 'label-content-name-mismatch': { enabled: true } } })).violations);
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
    // The key row's buttons have names, each beginning with its visible
    // label, the symbol's in words; axe has nothing to ask of them.
    const names = [...(await page.locator('#keys').ariaSnapshot()).matchAll(/button "([^"]*)"/g)].map((m) => m[1]);
    const labels = await page.locator('#keys button').evaluateAll((bs) => bs.map((b) => (b.querySelector('[aria-hidden]') ? null : b.textContent)));
    assert.deepEqual(names.slice(0, 4), ['Esc', 'Enter', 'Space', 'Backspace']);
    assert.equal(names.length, labels.length);
    names.forEach((name, i) => assert.ok(labels[i] === null || name.startsWith(labels[i]), `${name} begins with ${labels[i]}`));
    await page.addScriptTag({ path: axePath });
    const mismatch = await page.evaluate(async () => {
      const result = await window.axe.run('#keys', { runOnly: ['label-content-name-mismatch'] });
      return [...result.violations, ...result.incomplete].map((v) => v.nodes.map((n) => n.target.join(' ')));
    });
    assert.deepEqual(mismatch, []);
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

test('a program page says once, as it opens, which program it is and how to leave it', async () => {
  for (const [context, way] of [[devices.desktop, /Ctrl\+Pause or Ctrl\+Backslash breaks it off\.$/], [devices.phonePortrait, /the Break button of the key row breaks it off\.$/]]) {
    const page = await openPage(browser, 'horoscope.html', { context });
    await waitForText(page, 14, ' ENTER CHOICE ==> ');
    assert.equal(await page.getAttribute('#status', 'aria-live'), 'polite');
    const said = await page.textContent('#status');
    assert.ok(said.startsWith('Horoscope. Every key goes to the program, which says on its screen how to leave it;'), said);
    assert.match(said, way);
    // Not said again as the program goes on.
    await page.evaluate(() => {
      window.statusChanges = 0;
      new MutationObserver(() => { window.statusChanges += 1; }).observe(document.getElementById('status'), { childList: true, characterData: true, subtree: true });
    });
    await page.keyboard.type('1\r');
    await waitForText(page, 23, 'Hit any key');
    assert.equal(await page.evaluate(() => window.statusChanges), 0);
    await page.context().close();
  }
});

test('after the break key the page says the program has ended and offers to start it again or go back', async () => {
  // A keyboard's break, then Enter to start again; the Break button of a
  // touch screen, asked first, then the link back.
  const page = await openPage(browser, 'tablets.html');
  await waitForText(page, 23, 'TOUCH  SPACEBAR');
  await page.keyboard.press('Control+Pause');
  await page.keyboard.press(' ');  // the console takes the break at its next key
  await page.waitForFunction(() => window.__suite.ended !== null);
  const said = await page.textContent('#status');
  assert.equal(said, 'Fortune Telling Tablets has ended. Press Enter or the Start again button to start it again, ' +
    'or Escape or the Back to the programs link to go back to the list of programs.');
  assert.equal(await page.textContent('#ended h2'), 'Fortune Telling Tablets has ended');
  assert.deepEqual(await page.locator('#ended button, #ended a').allTextContents(), ['Start again', 'Back to the programs']);
  assert.deepEqual(await seriousViolations(page), []);
  await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
  await waitForText(page, 23, 'TOUCH  SPACEBAR');
  assert.equal(await page.locator('#ended').count(), 0);
  await page.keyboard.press('Control+Pause');
  await page.keyboard.press(' ');
  await page.waitForSelector('#ended');
  await page.keyboard.press('Escape');
  await page.waitForURL('**/index.html');
  await page.context().close();

  const phone = await openPage(browser, 'tablets.html', { context: devices.phonePortrait });
  await waitForText(phone, 23, 'TOUCH  SPACEBAR');
  await phone.tap('#keys button.break');
  assert.equal(await phone.textContent('#break p'), 'Break off the program?');
  assert.equal(await phone.getAttribute('#keys button.break', 'aria-label'), 'Break off the program');
  await phone.tap('#break button:text("Go on")');
  assert.equal(await phone.evaluate(() => document.getElementById('break').open), false);
  await phone.tap('#keys button[data-key=" "]');
  await waitForText(phone, 23, 'ENTER SELECTION');
  await phone.tap('#keys button.break');
  await phone.tap('#break button:text("Break off")');
  await phone.waitForSelector('#ended');
  // The key that wakes the program to its break, which it never sees.
  assert.deepEqual(await keysTaken(phone), [[32], [13]]);
  assert.equal(await phone.evaluate(() => window.__suite.rowText(23)).then((row) => row.includes('ENTER SELECTION')), true);
  await phone.tap('#ended a');
  await phone.waitForURL('**/index.html');
  await phone.context().close();
});

test('the index page: the hint a screen reader reads is Tab and Enter; the digits are for the keyboard; touch screens hear of the Break button', async () => {
  const page = await openPage(browser, 'index.html');
  const tree = await page.locator('main.index > p').ariaSnapshot();
  assert.match(tree, /Choose a program with Tab and Enter\./);
  assert.doesNotMatch(tree, /Press/);
  assert.match(tree, /Ctrl\+Pause/);
  assert.ok(await page.getByText('Press 1, 2 or 3, or choose with the mouse.').isVisible());
  assert.equal(await page.locator('.touch-only').isVisible(), false);
  await page.context().close();
  const phone = await openPage(browser, 'index.html', { context: devices.phonePortrait });
  assert.equal(await phone.locator('.keys-only').isVisible(), false);
  assert.match(await phone.locator('.touch-only').textContent(), /Break key/);
  assert.ok(await phone.locator('.touch-only').isVisible());
  await phone.context().close();
});
