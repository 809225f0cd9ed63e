// horoscope in the browser: the menu, a reading, line editing with real keys,
// the break key, and both ways a hand-over can go.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { cell, cssColour, launchBrowser, learnPalette, openPage, rowText, waitForText } from './browser.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
  await learnPalette(browser);
});
after(() => browser.close());

const inputField = async (page) => (await rowText(page, 14)).slice(49, 60).trimEnd();

test('menu, a sign read on both pages, and M back to the menu', async () => {
  const page = await openPage(browser, 'horoscope.html');
  await waitForText(page, 14, ' ENTER CHOICE ==> ');
  assert.match(await rowText(page, 3), /\*{14} {2}M E N U {2}\*{14}/);
  assert.equal(await rowText(page, 2), ' \u2554' + '\u2550'.repeat(76) + '\u2557 ');

  const frame = await cell(page, 2, 2);
  assert.deepEqual(frame, { ch: '\u2554', fg: 14, bg: 3, blink: false, color: cssColour(14), background: cssColour(3) });
  const menuTitle = await cell(page, 3, 38);
  assert.equal(menuTitle.ch, 'M');
  assert.equal(menuTitle.color, cssColour(4));
  const taurus = await cell(page, 9, 24);
  assert.equal(taurus.ch, 'T');
  assert.equal(taurus.color, cssColour(7));
  assert.equal(taurus.background, cssColour(0));
  const birthDate = await cell(page, 20, 6);
  assert.equal(birthDate.ch, 'T');
  assert.equal(birthDate.color, cssColour(10));
  const prompt = await cell(page, 14, 33);
  assert.equal(prompt.ch, 'E');
  assert.equal(prompt.fg, 4);
  assert.equal(prompt.blink, true);
  assert.deepEqual(await page.evaluate(() => window.__suite.cursor()), { row: 14, column: 50, visible: true });

  await page.keyboard.type('5');
  await page.waitForFunction(() => window.__suite.rowText(14)[49] === '5');
  await page.keyboard.press('Enter');
  // The first page ends with a new line on row 24, which scrolls it up one row.
  await waitForText(page, 23, 'Hit any key');
  assert.equal((await rowText(page, 1)).trim(), 'T A U R U S');
  assert.equal((await cell(page, 1, 33)).color, cssColour(15));
  const heading = await cell(page, 5, 1);
  assert.equal(heading.ch, 'G');
  assert.equal(heading.color, cssColour(14));
  assert.equal((await cell(page, 5, 27)).color, cssColour(2));
  assert.equal((await cell(page, 23, 35)).color, cssColour(11));
  assert.equal((await page.evaluate(() => window.__suite.cursor())).visible, false);

  await page.keyboard.press('x');
  await waitForText(page, 24, 'ENTER <M> Main <E> End');
  assert.match(await page.evaluate(() => window.__suite.text()), /LOVE MATTERS:-/);
  assert.equal((await cell(page, 24, 29)).color, cssColour(15));

  await page.keyboard.press('q');  // not M or E: dropped
  await page.keyboard.press('m');
  await waitForText(page, 3, 'M E N U');
  await waitForText(page, 14, ' ENTER CHOICE ==> ');
  assert.deepEqual(page.problems, []);
});

test('line editing: Left arrow and Backspace erase, Escape clears, 13 hands over to the index page', async () => {
  const page = await openPage(browser, 'horoscope.html');
  await waitForText(page, 14, ' ENTER CHOICE ==> ');
  const fieldIs = (text) =>
    page.waitForFunction((t) => window.__suite.rowText(14).slice(49, 60).trimEnd() === t, text, { timeout: 3000 });

  await page.keyboard.type('12');
  await fieldIs('12');
  await page.keyboard.press('ArrowLeft');
  await fieldIs('1');
  await page.keyboard.press('Backspace');
  await fieldIs('');
  await page.keyboard.type('34');
  await fieldIs('34');
  await page.keyboard.press('Escape');
  await fieldIs('');
  assert.deepEqual(await page.evaluate(() => window.__suite.cursor()), { row: 14, column: 50, visible: true });

  await page.keyboard.type('13');
  await page.keyboard.press('Enter');
  await page.waitForURL('**/index.html');
  for (const name of ['HOROSCOPE', 'TABLETS', 'MIND CARDS']) assert.match(await page.textContent('main'), new RegExp(name));
});

test('E after a reading hands over to the index page', async () => {
  const page = await openPage(browser, 'horoscope.html');
  await waitForText(page, 14, ' ENTER CHOICE ==> ');
  await page.keyboard.type('12\r');
  await waitForText(page, 24, 'Touch Any Key');
  await page.keyboard.press('Space');
  await waitForText(page, 25, 'ENTER <M> Main <E> End');
  await page.keyboard.press('e');
  await page.waitForURL('**/index.html');
});

test('without the index page the hand-over ends in the run-time error line', async () => {
  // The service worker would answer from the site it keeps.
  const page = await openPage(browser, 'horoscope.html', {
    context: { serviceWorkers: 'block' },
    beforeLoad: (p) => p.route('**/index.html', (route) => route.fulfill({ status: 404, body: '' })),
  });
  await waitForText(page, 14, ' ENTER CHOICE ==> ');
  await page.keyboard.type('13\r');
  await page.waitForFunction(() => window.__suite.ended !== null);
  // A failure: the run-time error status, 1.
  assert.equal(await page.evaluate(() => window.__suite.ended), 1);
  // The place of the hand-over, the same number as on the terminal.
  assert.match(await rowText(page, 2), /^Error 53  at pgm-ctr: 40462 *$/);
  assert.equal((await cell(page, 2, 1)).color, cssColour(7));
  assert.equal((await rowText(page, 1)).trim(), '');
  assert.match(page.url(), /horoscope\.html$/);
});

for (const breakKey of ['Control+Backslash', 'Control+Pause']) {
  test(`${breakKey} ends the program at the next key, which is dropped`, async () => {
    const page = await openPage(browser, 'horoscope.html');
    await waitForText(page, 14, ' ENTER CHOICE ==> ');
    await page.keyboard.type('4');
    await page.waitForFunction(() => window.__suite.rowText(14)[49] === '4');
    await page.keyboard.press(breakKey);
    await page.waitForTimeout(300);
    assert.equal(await page.evaluate(() => window.__suite.ended), null, 'break alone changes nothing');
    assert.deepEqual(await page.evaluate(() => window.__suite.keys), [[52]]);

    await page.keyboard.type('7');
    await page.waitForFunction(() => window.__suite.ended !== null);
    assert.equal(await page.evaluate(() => window.__suite.ended), 0);
    assert.equal(await inputField(page), '4');
    assert.match(await rowText(page, 3), /M E N U/);
  });
}
