// mindcards in the browser: the whole game on the real clock (2 s opening,
// the ring, six cards, 8 s of computing, the verdict, the farewell), the
// ring's tone schedule, and the ring on WebAudio once sound is allowed.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { cell, cssColour, devices, launchBrowser, learnPalette, openPage, rowText, waitForText } from './browser.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
  await learnPalette(browser);
});
after(() => browser.close());

const ringTones = [...Array.from({ length: 100 }, () => [[2209, 19], [1835, 16]]).flat(), [36, 320]];
const tonesOf = (page) => page.evaluate(() => window.__suite.tones);
const waitForRing = (page) => page.waitForFunction(() => window.__suite.tones.length >= 201, null, { timeout: 15000 });

// Each game takes its real time; the two run side by side.
describe('mindcards', { concurrency: true }, () => {
  test('a number thought of, six cards answered, the verdict names it; Q Q says farewell and hands over', async () => {
    const page = await openPage(browser, 'mindcards.html');
    await waitForText(page, 7, 'T H I N K   O F   A N Y   N U M B E R');
    assert.equal((await cell(page, 15, 13)).color, cssColour(10));
    await waitForText(page, 23, ' IGNORE THE PHONE! ', 4000);
    const warning = await cell(page, 23, 9);
    assert.equal(warning.color, cssColour(14));
    assert.equal(warning.background, cssColour(4));

    await waitForRing(page);
    const tones = await tonesOf(page);
    const firstScreenAt = await page.evaluate(() => window.__suite.firstScreenAt);
    assert.deepEqual(tones.map((t) => t.divisor), ringTones.map(([divisor]) => divisor));
    // Every tone lasts its ticks at one rate, the console's player tick (to
    // the nanosecond of the console's clock): the 19 ticks of the ring's
    // 540 Hz tone (0.6 clock ticks) last about 32.6 ms.
    const tick = tones[0].ms / ringTones[0][1];
    tones.forEach((t, i) => {
      const ticks = ringTones[i][1];
      assert.ok(Math.abs(t.ms - ticks * tick) < 1e-4, `tone of ${ticks} ticks: ${t.ms} ms`);
    });
    assert.ok(Math.abs(tones[0].ms - 32.6) < 0.05, `19 ticks: ${tones[0].ms} ms`);
    assert.ok(Math.abs(tones[0].hz - 540) < 1 && Math.abs(tones[1].hz - 650) < 1, `ring at ${tones[0].hz} and ${tones[1].hz} Hz`);

    // The ring starts 2 s (35 to 36 clock ticks) after the opening screen.
    const wait = tones[0].t - firstScreenAt;
    assert.ok(wait >= 1921 && wait < 2100, `opening wait ${wait} ms`);  // 35 ticks: 1922.4 ms
    // 32 tones wait besides the one sounding: the first 33 are queued at once,
    // each later one as soon as the tone 32 places ahead of it starts (its
    // start in the schedule, back to back from the first; the first starts
    // when the console appends it, a moment before the page is handed it).
    // Never earlier; later by no more than a browser timer's slack.
    for (let i = 1; i < tones.length; ++i) assert.ok(Math.abs(tones[i].start - tones[i - 1].end) < 1e-6, `tone ${i} back to back`);
    assert.ok(tones[0].start <= tones[0].t);
    for (let i = 0; i < tones.length; ++i) {
      const expected = i < 33 ? tones[0].t : tones[i - 32].start;
      const late = tones[i].t - expected;
      assert.ok(late > -1 && late < 100, `tone ${i} queued ${late.toFixed(1)} ms after its turn`);
    }

    const answers = ['y', 'n', 'y', 'n', 'n', 'n'];  // cards 1 and 3: 1 + 4
    for (let card = 1; card <= 6; ++card) {
      await waitForText(page, 6, `C A R D   N U M B E R   ( ${card} )`);
      await waitForText(page, 23, '=== ENTER [Y] YES [N] NO ===');
      await page.keyboard.press(answers[card - 1]);
    }
    await waitForText(page, 4, 'C O M P U T E R   V E R S U S   H U M A N');
    const computingAt = Date.now();
    await waitForText(page, 11, ' THIS IS THE NUMBER YOU THOUGHT ', 12000);
    const computing = Date.now() - computingAt;
    assert.ok(computing > 7800 && computing < 9500, `computing took ${computing} ms`);
    assert.equal((await rowText(page, 17)).slice(36, 42), '\u2551 5  \u2551');
    const digit = await cell(page, 17, 39);
    assert.equal(digit.color, cssColour(14));
    assert.equal(digit.background, cssColour(4));

    await page.keyboard.press('q');
    await waitForText(page, 12, ' D O   Y O U    T H I N K   I   A M   F U N ');
    await page.keyboard.press('Q');
    await waitForText(page, 13, " YOU ARE SATISFIED YOU CAN'T BEAT THE COMPUTER ");
    await page.waitForURL('**/index.html', { timeout: 12000 });
    assert.deepEqual(page.problems, []);
  });

  test('once a click allows sound, the ring plays as back-to-back square waves on the audio clock', async () => {
    const page = await openPage(browser, 'mindcards.html');
    await waitForText(page, 7, 'T H I N K   O F');
    await page.mouse.click(10, 10);
    await page.waitForFunction(() => window.__suite.audioState() === 'running');
    await waitForRing(page);
    const tones = await tonesOf(page);
    assert.equal(tones.length, 201);
    for (let i = 0; i < 200; ++i) {
      assert.ok(Math.abs(tones[i].frequency - tones[i].hz) < 0.01, `tone ${i} at ${tones[i].frequency} Hz`);
      assert.ok(Math.abs(tones[i].audioEnd - tones[i].audioStart - tones[i].ms / 1000) < 1e-6);
      assert.equal(tones[i + 1].audioStart, tones[i].audioEnd, `no gap after tone ${i}`);
    }
    // The pause above hearing takes its time on the audio clock with no oscillator.
    const pause = tones[200];
    assert.equal(pause.frequency, null);
    assert.ok(Math.abs(pause.audioEnd - pause.audioStart - pause.ms / 1000) < 1e-6);
  });
});

// One tap, read back only through the DevTools protocol (playwright's own
// calls into the page count as user gestures): chromium's default autoplay
// policy lets sound start at the end of that tap, and the whole ring plays.
describe('the ring after one tap on a page opened directly', { concurrency: true }, () => {
  for (const [where, selector] of [['the key row', '#keys button[data-key="Y"]'], ['the screen', '#program']]) {
    test(`one tap on ${where}`, async () => {
      const page = await openPage(browser, 'mindcards.html', { context: devices.phonePortrait });
      const cdp = await page.context().newCDPSession(page);
      const read = async (expression) =>
        (await cdp.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true })).result.value;
      const until = async (expression, timeout) => {
        for (const end = Date.now() + timeout; Date.now() < end; await new Promise((r) => setTimeout(r, 50))) {
          if (await read(expression)) return;
        }
        assert.fail(`not within ${timeout} ms: ${expression}`);
      };
      await until('window.__suite.rowText(7).includes("T H I N K   O F")', 5000);
      assert.equal(await read('window.__suite.tones.length'), 0, 'the tap comes before the ring');
      assert.equal(await read('navigator.userActivation.hasBeenActive'), false);
      const box = await read(`JSON.stringify(document.querySelector('${selector}').getBoundingClientRect())`);
      const { left, top, width, height } = JSON.parse(box);
      const point = { x: left + width / 2, y: top + height / 2 };
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await until('window.__suite.audioState() === "running"', 2000);
      await until('window.__suite.tones.length >= 201', 15000);
      const tones = JSON.parse(await read('JSON.stringify(window.__suite.tones)'));
      assert.deepEqual(tones.map((t) => t.divisor), ringTones.map(([divisor]) => divisor));
      tones.forEach((t, i) => {
        assert.notEqual(t.audioStart, null, `tone ${i} scheduled`);
        if (i < 200) assert.ok(Math.abs(t.frequency - t.hz) < 0.01, `tone ${i} sounds at ${t.frequency} Hz`);
      });
      await page.context().close();
    });
  }
});
