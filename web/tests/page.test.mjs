// The page around the programs: the grid's shape at any window size, cells
// on their columns, blinking text, the cursor, and an idle tab.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { cssColour, launchBrowser, learnPalette, openPage, waitForText } from './browser.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
  await learnPalette(browser);
});
after(() => browser.close());

const openMenu = async (viewport) => {
  const page = await openPage(browser, 'horoscope.html', { viewport });
  await waitForText(page, 14, ' ENTER CHOICE ==> ');
  return page;
};

// The grid's box, and every run of cells' offset from where its first
// column lies, in pixels.
const geometry = (page) =>
  page.evaluate(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    const rows = [...document.querySelectorAll('#screen .row')];
    const cellWidth = box.width / 80;
    const cellHeight = box.height / 25;
    let worst = 0;
    rows.forEach((row, r) => {
      let column = 0;
      for (const span of row.children) {
        const rect = span.getBoundingClientRect();
        worst = Math.max(worst, Math.abs(rect.left - box.left - column * cellWidth), Math.abs(rect.top - box.top - r * cellHeight));
        column += span.textContent.length;
      }
      const last = row.lastElementChild.getBoundingClientRect();
      worst = Math.max(worst, Math.abs(last.right - box.right));
    });
    return { width: box.width, height: box.height, left: box.left, top: box.top, worst, rows: rows.length };
  });

test('the grid keeps its shape, fills the window and keeps every cell on its column', async () => {
  const shapes = [];
  for (const viewport of [{ width: 1280, height: 800 }, { width: 800, height: 1000 }, { width: 1920, height: 1080 }, { width: 480, height: 300 }]) {
    const page = await openMenu(viewport);
    const g = await geometry(page);
    assert.equal(g.rows, 25);
    assert.ok(g.left >= 0 && g.top >= 0 && g.left + g.width <= viewport.width && g.top + g.height <= viewport.height,
      `grid inside ${viewport.width}x${viewport.height}`);
    // Rows are whole pixels high: up to a pixel a row is lost to that.
    assert.ok(Math.max(g.width / viewport.width, g.height / viewport.height) > 0.9, `grid fills ${viewport.width}x${viewport.height}`);
    assert.ok(g.worst < 0.5, `cells off their columns by ${g.worst} px at ${viewport.width}x${viewport.height}`);
    shapes.push(g.width / g.height);
    await page.context().close();
  }
  for (const shape of shapes) assert.ok(Math.abs(shape / shapes[0] - 1) < 0.01, `shapes ${shapes}`);

  // And after the window changes size.
  const page = await openMenu({ width: 1280, height: 800 });
  await page.setViewportSize({ width: 700, height: 700 });
  await page.waitForFunction(() => document.getElementById('screen').getBoundingClientRect().width <= 700);
  const g = await geometry(page);
  assert.ok(g.width / 700 > 0.9 && Math.abs(g.width / g.height / shapes[0] - 1) < 0.01);
});

test('blinking text blinks at 1.875 Hz in step with the cursor, on a steady background', async () => {
  const page = await openMenu({ width: 1280, height: 800 });
  const blink = await page.evaluate(async () => {
    const span = [...document.querySelectorAll('#screen .row')[13].children].find((s) => s.textContent.includes('ENTER CHOICE'));
    const characters = span.querySelector('.k');
    const [animation] = characters.getAnimations();
    const [cursor] = document.querySelector('#screen .cursor').getAnimations();
    const samples = [];
    const until = performance.now() + 1200;
    while (performance.now() < until) {
      samples.push([performance.now(), getComputedStyle(characters).opacity, getComputedStyle(span).color,
        getComputedStyle(span).backgroundColor]);
      await new Promise((r) => setTimeout(r, 10));
    }
    const timing = (a) => ({ duration: a.effect.getComputedTiming().duration, startTime: a.startTime });
    return { text: timing(animation), cursor: timing(cursor), samples };
  });
  assert.ok(Math.abs(blink.text.duration - 1000 / 1.875) < 1);
  assert.ok(Math.abs(blink.cursor.duration - 1000 / 3.75) < 1);
  assert.equal(blink.text.startTime, 0);
  assert.equal(blink.cursor.startTime, 0);
  // Each phase lasts about 267 ms, and the phase follows the page's clock.
  const changes = [];
  for (let i = 1; i < blink.samples.length; ++i) {
    const [t, opacity, color, background] = blink.samples[i];
    assert.ok(opacity === '1' || opacity === '0', opacity);
    assert.equal(color, cssColour(4));
    assert.equal(background, cssColour(0));
    if (opacity !== blink.samples[i - 1][1]) changes.push(t);
  }
  assert.ok(changes.length >= 3 && changes.length <= 6, `${changes.length} changes`);
  for (let i = 1; i < changes.length; ++i) {
    const phase = changes[i] - changes[i - 1];
    assert.ok(phase > 267 - 100 && phase < 267 + 100, `phase of ${phase} ms`);
  }
});

test('the cursor is an underline at its cell in the colour of the character there, hidden when the console hides it', async () => {
  const page = await openMenu({ width: 1280, height: 800 });
  const place = () =>
    page.evaluate(() => {
      const box = document.getElementById('screen').getBoundingClientRect();
      const c = document.querySelector('#screen .cursor');
      const r = c.getBoundingClientRect();
      return {
        visible: getComputedStyle(c).display !== 'none',
        column: (r.left - box.left) / (box.width / 80) + 1,
        row: (r.top - box.top) / (box.height / 25) + 1,
        height: r.height / (box.height / 25),
        colour: getComputedStyle(c).backgroundColor,
      };
    });
  const at = await place();
  assert.equal(at.visible, true);
  assert.ok(Math.abs(at.column - 50) < 0.01, `column ${at.column}`);
  assert.ok(at.row > 14.75 - 0.01 && at.row + at.height <= 15.01, `row ${at.row}`);
  assert.equal(at.colour, cssColour(0));  // a blank of the black-on-cyan clear
  await page.keyboard.type('1');
  await page.waitForFunction(() => window.__suite.cursor().column === 51);
  assert.ok(Math.abs((await place()).column - 51) < 0.01);
  // Backspace leaves a blank in the prompt's red under the cursor.
  await page.keyboard.press('Backspace');
  await page.waitForFunction(() => window.__suite.cursor().column === 50);
  assert.equal((await place()).colour, cssColour(4));
  await page.keyboard.type('1\r');
  await waitForText(page, 23, 'Hit any key for Next Page');
  assert.equal((await place()).visible, false);
});

test('a program waiting for a key leaves the tab idle', async () => {
  const page = await openMenu({ width: 1280, height: 800 });
  const before = await page.evaluate(() => window.__suite.waits);
  await page.waitForTimeout(2000);
  const waits = (await page.evaluate(() => window.__suite.waits)) - before;
  // The console polls every 250 ms: 8 waits in 2 s.
  assert.ok(waits >= 6 && waits <= 10, `${waits} waits in 2 s`);
});
