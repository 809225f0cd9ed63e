// The main flow of each program, played with any way of typing (a
// physical keyboard, or one of touchTyping's in browser.mjs), up to the key
// that hands over to the index page: each returns the keys the program
// should have taken by then and that last key.
import assert from 'node:assert/strict';

import { keysOf, waitForText } from './browser.mjs';

export const flows = {
  async horoscope(page, keys) {
    await waitForText(page, 14, ' ENTER CHOICE ==> ');
    await keys.type('3');
    await page.waitForFunction(() => window.__suite.rowText(14)[49] === '3');
    await keys.backspace();
    await page.waitForFunction(() => window.__suite.rowText(14)[49] === ' ');
    await keys.type('5\n');
    await waitForText(page, 23, 'Hit any key');
    await keys.type(' ');
    await waitForText(page, 24, 'ENTER <M> Main <E> End');
    await keys.type('M');
    await waitForText(page, 14, ' ENTER CHOICE ==> ');
    await keys.type('13');
    await page.waitForFunction(() => window.__suite.rowText(14).slice(49, 51) === '13');
    return { expected: [...keysOf('3'), [8], ...keysOf('5\n M13')], last: () => keys.type('\n') };
  },
  async tablets(page, keys) {
    await waitForText(page, 23, 'TOUCH  SPACEBAR');
    await keys.type(' ');
    await waitForText(page, 23, 'ENTER SELECTION');
    await keys.type('M');
    await waitForText(page, 5, 'N U M B E R  [1]');
    await waitForText(page, 22, 'Touch <E> Exit');
    await keys.type('E');
    await waitForText(page, 3, 'D O C U M E N T A T I O N');
    return { expected: keysOf(' ME'), last: () => keys.type(' ') };
  },
  async mindcards(page, keys) {
    const answers = 'YNYNNN';  // cards 1 and 3: 1 + 4
    for (let card = 1; card <= 6; ++card) {
      await waitForText(page, 6, `C A R D   N U M B E R   ( ${card} )`, 8000);
      await waitForText(page, 23, '=== ENTER [Y] YES [N] NO ===');
      await keys.type(answers[card - 1]);
    }
    await waitForText(page, 11, ' THIS IS THE NUMBER YOU THOUGHT ', 12000);
    assert.equal((await page.evaluate(() => window.__suite.rowText(17))).slice(36, 42), '\u2551 5  \u2551');
    await keys.type('Q');
    await waitForText(page, 12, ' D O   Y O U    T H I N K   I   A M   F U N ');
    return { expected: keysOf(answers + 'Q'), last: () => keys.type('Q') };
  },
};
