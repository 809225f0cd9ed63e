// tablets in the browser: one consultation to the hand-over, and the keys of
// a real keyboard as the console's PC keys.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { cell, cssColour, launchBrowser, learnPalette, openPage, rowText, waitForText } from './browser.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
  await learnPalette(browser);
});
after(() => browser.close());

test('title, tablet, a letter, its answer, E, documentation, any key, index page', async () => {
  const page = await openPage(browser, 'tablets.html');
  await waitForText(page, 23, 'TOUCH  SPACEBAR');
  assert.deepEqual(await cell(page, 2, 2), {
    ch: '\u2554', fg: 14, bg: 0, blink: false, color: cssColour(14), background: cssColour(0),
  });
  const title = await cell(page, 4, 26);
  assert.equal(title.ch, 'F');
  assert.equal(title.color, cssColour(3));
  assert.equal((await cell(page, 23, 32)).ch, '\u00AB');
  assert.equal((await cell(page, 10, 42)).ch, '\u00BB');
  assert.equal((await page.evaluate(() => window.__suite.cursor())).visible, false);

  await page.keyboard.press('x');  // only the space bar leads on
  await page.keyboard.press('Enter');
  await page.keyboard.press(' ');
  await waitForText(page, 23, 'ENTER SELECTION');
  assert.equal((await cell(page, 23, 32)).ch, '\u25C4');
  assert.equal((await cell(page, 23, 50)).ch, '\u25BA');
  assert.equal((await cell(page, 21, 23)).background, cssColour(3));
  const letter = await cell(page, 8, 35);
  assert.equal(letter.ch, 'A');
  assert.equal(letter.color, cssColour(2));

  await page.keyboard.press('7');  // a digit is ignored; m gives answer 1
  await page.keyboard.press('m');
  await waitForText(page, 5, 'N U M B E R  [1]');
  assert.equal((await cell(page, 5, 31)).background, cssColour(7));
  const corner = await cell(page, 10, 16);
  assert.equal(corner.ch, '\u250C');
  assert.equal(corner.background, cssColour(2));
  assert.equal((await cell(page, 16, 16)).ch, '\u2514');
  await waitForText(page, 22, 'Touch <E> Exit');
  assert.equal((await cell(page, 22, 32)).color, cssColour(4));

  await page.keyboard.press('e');
  await waitForText(page, 3, 'D O C U M E N T A T I O N');
  assert.equal((await cell(page, 20, 9)).background, cssColour(5));
  assert.equal((await cell(page, 23, 35)).background, cssColour(4));
  for (let row = 3; row <= 23; ++row) assert.equal((await rowText(page, row))[78], '\u2551', `row ${row}`);

  await page.keyboard.press('F1');  // any key leaves the documentation
  await page.waitForURL('**/index.html');
  assert.deepEqual(page.problems, []);
});

// The title screen reads every key until the space bar, so each key pressed
// there is one key taken by the program: its character code, or 0 and the
// extended code, as the page's hook records it.
const pcKeys = [
  ['a', [97]], ['Shift+A', [65]], ['5', [53]], ['~', [126]],
  ['\u00E9', [130]], ['\u00A3', [156]], ['\u00F1', [164]],
  ['Enter', [13]], ['Escape', [27]], ['Backspace', [8]], ['Tab', [9]], ['Shift+Tab', [0, 15]],
  ['Control+a', [1]], ['Control+z', [26]], ['Control+m', [13]], ['Control+[', [27]], ['Control+Enter', [10]],
  ['Alt+x', [0, 45]], ['Alt+a', [0, 30]], ['Alt+1', [0, 120]], ['Alt+0', [0, 129]], ['Alt+Enter', [0, 28]],
  ['F1', [0, 59]], ['F10', [0, 68]], ['Shift+F2', [0, 85]], ['Control+F3', [0, 96]], ['Alt+F4', [0, 107]],
  ['F11', null], ['Shift+F11', null], ['F12', null],
  ['ArrowUp', [0, 72]], ['ArrowDown', [0, 80]], ['ArrowLeft', [0, 75]], ['ArrowRight', [0, 77]],
  ['Home', [0, 71]], ['End', [0, 79]], ['PageUp', [0, 73]], ['PageDown', [0, 81]], ['Insert', [0, 82]], ['Delete', [0, 83]],
  ['Control+Home', [0, 119]], ['Control+ArrowLeft', [0, 115]], ['Control+End', [0, 117]],
  ['Alt+Delete', [0, 163]], ['Alt+ArrowUp', [0, 152]],
  ['Shift', null], ['Control', null], ['CapsLock', null], ['Control+0', null],
];

test('browser keys arrive as the PC keys; the browser keeps its own', async () => {
  const page = await openPage(browser, 'tablets.html');
  await waitForText(page, 23, 'TOUCH  SPACEBAR');
  // Whether the page took each key from the browser.
  await page.evaluate(() => {
    window.prevented = [];
    window.addEventListener('keydown', (e) => window.prevented.push(e.defaultPrevented));
  });
  // Characters beyond the US layout are sent as the key events a keyboard
  // of another layout makes (playwright's press knows the US layout only).
  const cdp = await page.context().newCDPSession(page);
  const press = async (key) => {
    if (key.length === 1 && key.charCodeAt(0) > 127) {
      await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key, text: key, unmodifiedText: key });
      await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key });
    } else {
      await page.keyboard.press(key);
    }
  };
  const expected = [];
  for (const [key, bytes] of pcKeys) {
    await press(key);
    if (bytes) expected.push(bytes);
  }
  await page.keyboard.press(' ');
  expected.push([32]);
  await waitForText(page, 23, 'ENTER SELECTION');

  const keys = await page.evaluate(() => window.__suite.keys);
  assert.deepEqual(keys, expected);
  const prevented = await page.evaluate(() => window.prevented);
  const presses = pcKeys.flatMap(([key, bytes]) => {
    // A combination is one keydown per key in it; the last is the key itself.
    const parts = key === '+' ? [key] : key.split('+');
    return parts.map((_, i) => (i === parts.length - 1 ? bytes !== null : false));
  });
  assert.deepEqual(prevented.slice(0, presses.length), presses);
});

test('keys pressed before the program has started wait for it', async () => {
  const page = await openPage(browser, 'tablets.html', {
    beforeLoad: (p) =>
      p.addInitScript(() => {
        document.addEventListener('DOMContentLoaded', () => {
          window.pressedEarly = window.__suite.firstScreenAt === null;
          for (const [key, code] of [['x', 'KeyX'], ['F5', 'F5'], [' ', 'Space']]) {
            window.dispatchEvent(new KeyboardEvent('keydown', { key, code }));
          }
        });
      }),
  });
  // The space bar leaves the title; x was read there, F5 is the browser's.
  await waitForText(page, 23, 'ENTER SELECTION');
  assert.equal(await page.evaluate(() => window.pressedEarly), true);
  assert.deepEqual(await page.evaluate(() => window.__suite.keys), [[120], [32]]);
});
