// Playing by touch on phones and a tablet: every program's main flow with
// nothing but taps, through the on-screen keyboard (its text as committed,
// Android's key events, a composition) and through the key row, each key
// taken exactly once; and a physical keyboard in the same page.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { devices, keysOf, keysTaken, launchBrowser, openPage, touchTyping, waitForText } from './browser.mjs';
import { flows } from './flows.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser.close());

// Each device with an on-screen keyboard way of its own, and the key row.
const plays = [
  ['phonePortrait', 'insertText'], ['phoneLandscape', 'android'], ['tablet', 'composition'],
  ['phonePortrait', 'keyRow'], ['phoneLandscape', 'keyRow'], ['tablet', 'keyRow'],
];

for (const program of Object.keys(flows)) {
  // mindcards takes its real time (a ring, 8 s of computing): side by side.
  describe(program, { concurrency: true }, () => {
    for (const [device, way] of plays) {
      test(`${program} on a ${device} through ${way === 'keyRow' ? 'the key row' : `the on-screen keyboard (${way})`}`, async () => {
        const page = await openPage(browser, `${program}.html`, { context: devices[device] });
        const keys = await touchTyping(page, way);
        const { expected, last } = await flows[program](page, keys);
        assert.deepEqual(await keysTaken(page), expected, 'each key once, in order');
        await last();
        await page.waitForURL('**/index.html', { timeout: 12000 });
        assert.deepEqual(page.problems, []);
        await page.context().close();
      });
    }
  });
}

test('a physical keyboard and the on-screen one in the same page: each key once', async () => {
  const page = await openPage(browser, 'tablets.html', { context: devices.tablet });
  await waitForText(page, 23, 'TOUCH  SPACEBAR');
  // The title reads every key until the space bar.
  const android = await touchTyping(page, 'android');
  await page.keyboard.type('ab');           // a keyboard attached, the editable element focused
  await android.type('cd');
  const committed = await touchTyping(page, 'insertText');
  await committed.type('e\n');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Backspace');
  await android.backspace();
  await page.tap('#keys button[data-key="Escape"]');
  await page.keyboard.press('x');
  // A key-row button with the focus, pressed by Enter: its own key, once.
  await page.focus('#keys button[data-key="M"]');
  await page.keyboard.press('Enter');
  await page.tap('#keys button[data-key=" "]');
  await waitForText(page, 23, 'ENTER SELECTION');
  assert.deepEqual(await keysTaken(page), [...keysOf('abcde\n\n'), [8], [8], [27], ...keysOf('xM ')]);
});

test('a word composed on the on-screen keyboard is typed as it grows; what it takes back is erased', async () => {
  const page = await openPage(browser, 'horoscope.html', { context: devices.phonePortrait });
  await waitForText(page, 14, ' ENTER CHOICE ==> ');
  await page.tap('#program');
  const cdp = await page.context().newCDPSession(page);
  const compose = (text) => cdp.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
  await compose('1');
  await page.waitForFunction(() => window.__suite.rowText(14)[49] === '1');
  await compose('12');
  await compose('1');    // taken back: Backspace
  await compose('14');
  await cdp.send('Input.insertText', { text: '14' });  // committed as it stands: nothing more
  await page.waitForFunction(() => window.__suite.rowText(14).slice(49, 52) === '14 ');
  // A character the code page lacks types nothing, and is taken back as nothing.
  await compose('\u4e2d');
  await compose('');
  await page.waitForTimeout(100);
  assert.deepEqual(await keysTaken(page), [...keysOf('12'), [8], [52]]);
  assert.equal((await page.evaluate(() => document.getElementById('keyboard').value)), '');
});

test('a tap on the screen focuses the editable element that brings up the on-screen keyboard', async () => {
  const page = await openPage(browser, 'horoscope.html', { context: devices.phonePortrait });
  await waitForText(page, 14, ' ENTER CHOICE ==> ');
  await page.tap('#program');
  const element = await page.evaluate(() => {
    const e = document.activeElement;
    return {
      id: e.id, tag: e.tagName, autocomplete: e.getAttribute('autocomplete'), autocorrect: e.getAttribute('autocorrect'),
      autocapitalize: e.getAttribute('autocapitalize'), spellcheck: e.spellcheck, inputMode: e.inputMode,
      enterKeyHint: e.enterKeyHint, opacity: getComputedStyle(e).opacity,
    };
  });
  assert.deepEqual(element, {
    id: 'keyboard', tag: 'TEXTAREA', autocomplete: 'off', autocorrect: 'off', autocapitalize: 'off', spellcheck: false,
    inputMode: 'text', enterKeyHint: 'enter', opacity: '0',
  });
  // A key-row button pressed keeps the focus there, so the keyboard stays up.
  await page.tap('#keys button[data-key="5"]');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'keyboard');
});

test('a key whose key event comes with its real code and then its text (as some keyboards send digits) is taken once', async () => {
  const page = await openPage(browser, 'horoscope.html', { context: devices.phonePortrait });
  await waitForText(page, 14, ' ENTER CHOICE ==> ');
  await page.tap('#program');
  const cdp = await page.context().newCDPSession(page);
  const cases = [
    { key: '3', code: 'Digit3', windowsVirtualKeyCode: 51 },
    { key: '!', code: 'Digit1', windowsVirtualKeyCode: 49, modifiers: 8 },
    { key: 'x', code: 'KeyX', windowsVirtualKeyCode: 88 },
  ];
  for (const key of cases) {
    await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', ...key });
    await cdp.send('Input.insertText', { text: key.key });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
  }
  // Enter and Backspace still come from their key events alone.
  await page.keyboard.press('Backspace');
  await page.keyboard.type('4');
  await page.waitForFunction(() => window.__suite.keys.length >= 5);
  await page.waitForTimeout(100);
  assert.deepEqual(await keysTaken(page), [...keysOf('3!x'), [8], ...keysOf('4')]);
  assert.equal(await page.evaluate(() => document.getElementById('keyboard').value), '');
});
