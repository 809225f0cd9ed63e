// The page around the programs: the layout on every screen (grid, key row,
// the screen's text on portrait phones), cells on their columns, no seams,
// blinking text (and none where less motion is asked for), the cursor, and
// an idle tab.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { cssColour, devices, launchBrowser, learnPalette, openPage, waitForText } from './browser.mjs';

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

// The grid, the key row and the screen's text panel in CSS px.
const boxes = (page) =>
  page.evaluate(() => {
    const box = (id) => {
      const e = document.getElementById(id);
      if (e.hidden) return null;
      const r = e.getBoundingClientRect();
      return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
    };
    const buttons = [...document.querySelectorAll('#keys button')].map((b) => b.getBoundingClientRect());
    return {
      grid: box('screen'), keys: box('keys'), text: box('text'), layout: window.__suite.layout,
      lowestButton: Math.min(...buttons.map((b) => b.height)), narrowestButton: Math.min(...buttons.map((b) => b.width)),
      textFont: parseFloat(getComputedStyle(document.getElementById('text')).fontSize),
    };
  });

const inside = (inner, outer) => inner.left >= outer.left - 0.01 && inner.top >= outer.top - 0.01 &&
  inner.right <= outer.right + 0.01 && inner.bottom <= outer.bottom + 0.01;
const apart = (a, b) => a.right <= b.left + 0.01 || b.right <= a.left + 0.01 || a.bottom <= b.top + 0.01 || b.bottom <= a.top + 0.01;

const screens = [
  ['desktop', devices.desktop, 'below'], ['a tall window', { viewport: { width: 800, height: 1000 } }, 'below'],
  ['a wide window', { viewport: { width: 1920, height: 1080 } }, null], ['a small window', { viewport: { width: 480, height: 300 } }, null],
  ['a portrait phone', devices.phonePortrait, 'portrait'], ['a landscape phone', devices.phoneLandscape, 'beside'],
  ['a tablet', devices.tablet, 'below'], ['a portrait tablet', { ...devices.tablet, viewport: { width: 768, height: 1024 } }, 'below'],
];

test('on every screen the whole grid is as large as fits beside or above the key row, every cell on its column', async () => {
  const shapes = [];
  for (const [name, device, layout] of screens) {
    const page = await openPage(browser, 'horoscope.html', { context: device });
    await waitForText(page, 14, ' ENTER CHOICE ==> ');
    const { viewport } = device;
    const window = { left: 0, top: 0, right: viewport.width, bottom: viewport.height };
    const b = await boxes(page);
    if (layout) assert.equal(b.layout.name, layout, `layout on ${name}`);
    assert.ok(inside(b.grid, window) && inside(b.keys, window) && apart(b.grid, b.keys), `${name}: grid and key row apart, in the window`);
    assert.ok(b.lowestButton >= 44 && b.narrowestButton >= 44, `${name}: buttons of ${b.narrowestButton} x ${b.lowestButton} px`);
    // The grid fills the room the key row leaves in one direction (rows are
    // whole device pixels high: up to one of those a row is lost).
    const room = b.layout.name === 'beside' ? { width: b.keys.left, height: viewport.height }
      : { width: viewport.width, height: b.layout.name === 'portrait' ? b.grid.height : b.keys.top };
    assert.ok(Math.max(b.grid.width / room.width, b.grid.height / room.height) > 0.95, `${name}: grid fills ${JSON.stringify(room)}`);
    if (b.layout.name === 'portrait') {
      assert.ok(b.text && inside(b.text, window) && apart(b.text, b.grid) && apart(b.text, b.keys), `${name}: text panel`);
      assert.ok(b.textFont >= 12, `${name}: text at ${b.textFont} px`);
      // The console's reading, a paragraph a line: the table's rows as
      // rows, the prompt last, prose in whole paragraphs.
      const paragraphs = () => page.$$eval('#text p', (ps) => ps.map((p) => p.textContent));
      const menu = await paragraphs();
      assert.ok(menu.includes('1.> CAPRICORN 7.> CANCER'), menu.join('|'));
      assert.ok(menu.includes('AQUARIUS (Jan.20 to Feb.18) LEO (July 23 to Aug.22)'), menu.join('|'));
      assert.equal(menu.at(-1), 'ENTER CHOICE');
      await page.keyboard.type('5');
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => [...document.querySelectorAll('#text p')].some((p) => p.textContent.startsWith('GENERAL')));
      assert.ok((await paragraphs()).some((p) => p.includes('the good things of life: a deep armchair, a well-laid table')),
        'the rows of a page read as one paragraph');
    } else {
      assert.equal(b.text, null);
    }
    if (name === 'a landscape phone') assert.ok(b.layout.font >= 10, `font ${b.layout.font} px on a 390 px high phone`);
    const g = await geometry(page);
    assert.equal(g.rows, 25);
    assert.ok(g.worst < 0.5, `cells off their columns by ${g.worst} px on ${name}`);
    shapes.push(g.width / g.height);
    await page.context().close();
  }
  for (const shape of shapes) assert.ok(Math.abs(shape / shapes[0] - 1) < 0.02, `shapes ${shapes}`);

  // The window changes size, as when an on-screen keyboard comes up (the
  // page follows the visual viewport): grid and row stay in view.
  const page = await openPage(browser, 'horoscope.html', { context: devices.phoneLandscape });
  await waitForText(page, 14, ' ENTER CHOICE ==> ');
  await page.setViewportSize({ width: 844, height: 200 });
  await page.waitForFunction(() => document.getElementById('keys').getBoundingClientRect().bottom <= 200);
  const b = await boxes(page);
  const window = { left: 0, top: 0, right: 844, bottom: 200 };
  assert.ok(inside(b.grid, window) && inside(b.keys, window) && apart(b.grid, b.keys), JSON.stringify(b));

  // Pinched to twice the size, the layout stays as it was: the browser
  // magnifies the grid.
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForFunction(() => document.getElementById('keys').getBoundingClientRect().bottom > 300);
  const unzoomed = (await boxes(page)).layout;
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setPageScaleFactor', { pageScaleFactor: 2 });
  await page.waitForFunction(() => window.visualViewport.scale === 2);
  await page.waitForTimeout(100);
  assert.deepEqual((await boxes(page)).layout, unzoomed);
});

test('no seams between rows at device pixel ratios 2.25 and 2.75', async () => {
  for (const deviceScaleFactor of [2.25, 2.75]) {
    const page = await openPage(browser, 'horoscope.html', { context: { ...devices.phoneLandscape, deviceScaleFactor } });
    await waitForText(page, 14, ' ENTER CHOICE ==> ');
    // Every row starts on a device pixel (as near as layout units of 1/64 px come).
    const tops = await page.evaluate(() => [...document.querySelectorAll('#screen .row')].map((r) => r.getBoundingClientRect().top));
    for (const top of tops) assert.ok(Math.abs(top * deviceScaleFactor - Math.round(top * deviceScaleFactor)) < 0.1, `row at ${top} px`);
    // A column of blanks on one background all the way down: every device
    // pixel of it in that colour.
    const column = await page.evaluate(() => {
      for (let c = 1; c <= 80; ++c) {
        const cells = Array.from({ length: 25 }, (_, r) => window.__suite.cell(r + 1, c));
        if (cells.every((x) => x.ch === ' ' && x.bg === cells[0].bg)) return { c, background: cells[0].background };
      }
      return null;
    });
    assert.ok(column, 'a column of blanks');
    const grid = await page.evaluate(() => document.getElementById('screen').getBoundingClientRect().toJSON());
    const cellWidth = grid.width / 80;
    // The whole page as the device shows it, one image pixel a device pixel.
    const shot = await page.screenshot();
    const x = Math.floor((grid.left + (column.c - 0.5) * cellWidth) * deviceScaleFactor);
    const [top, bottom] = [Math.ceil(grid.top * deviceScaleFactor), Math.floor(grid.bottom * deviceScaleFactor)];
    const pixels = await page.evaluate(async ([png, x, top, bottom]) => {
      const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${png}`)).blob());
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      const data = context.getImageData(x, top, 1, bottom - top).data;
      const seen = [];
      for (let y = 0; y < bottom - top; ++y) seen.push(`rgb(${data[y * 4]}, ${data[y * 4 + 1]}, ${data[y * 4 + 2]})`);
      return seen;
    }, [shot.toString('base64'), x, top, bottom]);
    const odd = pixels.filter((p) => p !== column.background);
    assert.deepEqual(odd, [], `at ${deviceScaleFactor}: ${odd.length} of ${pixels.length} device pixels off ${column.background}`);
    await page.context().close();
  }
});

test('asked for reduced motion, blinking text and the cursor are shown steadily', async () => {
  const page = await openPage(browser, 'horoscope.html', { context: { reducedMotion: 'reduce' } });
  await waitForText(page, 14, ' ENTER CHOICE ==> ');
  const samples = await page.evaluate(async () => {
    const characters = document.querySelector('#screen .k');
    const cursor = document.querySelector('#screen .cursor');
    const seen = [];
    for (let i = 0; i < 40; ++i) {
      seen.push([getComputedStyle(characters).opacity, getComputedStyle(cursor).opacity, characters.getAnimations().length + cursor.getAnimations().length]);
      await new Promise((r) => setTimeout(r, 20));
    }
    return seen;
  });
  for (const sample of samples) assert.deepEqual(sample, ['1', '1', 0]);
  assert.equal(await page.evaluate(() => window.__suite.cell(14, 33).blink), true, 'still blinking text on the screen');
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
  // One wait, with no timer, until a key comes: none begins meanwhile (the
  // one under way may have begun just after the count was taken).
  assert.ok(waits <= 1, `${waits} waits in 2 s`);
});

// The seven devices of the keyboard tests: phones both ways, a tablet both
// ways, and a desktop window, each with the view an on-screen keyboard
// leaves (55 % of its height).
const keyboardDevices = [
  ['a small phone', { viewport: { width: 360, height: 740 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true }],
  ['a large phone', { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true }],
  ['a large phone held sideways', { viewport: { width: 915, height: 412 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true }],
  ['an iPhone-sized phone', devices.phonePortrait],
  ['a tablet', devices.tablet],
  ['a tablet held upright', { ...devices.tablet, viewport: { width: 768, height: 1024 } }],
  ['a desktop window', devices.desktop],
];

test('with the on-screen keyboard up, the grid and its prompt row stay in view, as large as the room allows, and no key covers them', async () => {
  for (const [name, device] of keyboardDevices) {
    const page = await openPage(browser, 'tablets.html', { context: device });
    await waitForText(page, 23, 'TOUCH  SPACEBAR');
    await page.keyboard.press(' ');
    await waitForText(page, 23, 'ENTER SELECTION');
    const { width, height } = device.viewport;
    const up = { width, height: Math.round(height * 0.55) };
    if (device.hasTouch) await page.tap('#program');
    else await page.click('#program');
    await page.setViewportSize(up);
    await page.waitForFunction((h) => window.__suite.layout && document.getElementById('main').getBoundingClientRect().height === h, up.height);
    const b = await boxes(page);
    const view = { left: 0, top: 0, right: up.width, bottom: up.height };
    const shown = await page.locator('#keys button:not([hidden])').evaluateAll((bs) => bs.map((x) => {
      const r = x.getBoundingClientRect();
      return { label: x.textContent, left: r.left, top: r.top, right: r.right, bottom: r.bottom };
    }));
    assert.ok(inside(b.grid, view), `${name}: the whole grid in view, ${JSON.stringify(b.grid)}`);
    for (const button of shown) {
      assert.ok(inside(button, view) && apart(button, b.grid), `${name}: ${button.label} in view, off the grid`);
      if (b.text) assert.ok(apart(button, b.text), `${name}: ${button.label} off the text panel`);
    }
    if (device.hasTouch) {
      assert.equal(b.layout.keyboardUp, true, name);
      assert.deepEqual(shown.map((x) => x.label), ['Esc', 'Enter', 'Break'], `${name}: the keys the keyboard lacks`);
      assert.ok(shown.every((x) => x.top === shown[0].top), `${name}: in one row`);
    } else {
      assert.equal(b.layout.keyboardUp, false, name);
    }
    // As large as the room the key row and the text panel leave.
    const room = {
      below: { width: up.width, height: b.keys.top }, beside: { width: b.keys.left, height: up.height },
      portrait: { width: up.width, height: b.grid.height }, aside: { width: up.width * 0.6, height: up.height },
    }[b.layout.name];
    assert.ok(Math.max(b.grid.width / room.width, b.grid.height / room.height) > 0.95, `${name}: grid fills ${JSON.stringify(room)} (${b.layout.name})`);
    if (b.layout.font < 12) {
      // Too small to read: the text panel beside or under it, with the prompt in view.
      assert.ok(b.text && inside(b.text, view) && apart(b.text, b.grid), `${name}: a text panel`);
      const prompt = await page.locator('#text .prompt').boundingBox();
      assert.ok(inside({ ...prompt, right: prompt.x + prompt.width, bottom: prompt.y + prompt.height, left: prompt.x, top: prompt.y }, b.text), `${name}: the prompt in the panel's view`);
      assert.equal(await page.textContent('#text .prompt'), 'ENTER SELECTION');
    }
    if (width > height && device.hasTouch && height < 500) assert.equal(b.layout.name, 'aside', name);
    await page.context().close();
  }
});

test('the text panel: the screen in paragraphs, the prompt pinned under them, a cue while more is below, and a tap on it keeps the keyboard', async () => {
  const page = await openPage(browser, 'horoscope.html', { context: devices.phonePortrait });
  await waitForText(page, 14, ' ENTER CHOICE ==> ');
  await page.tap('#program');
  await page.keyboard.type('5\n');
  await waitForText(page, 23, 'Hit any key');
  await page.waitForFunction(() => document.querySelector('#text .prompt').textContent === 'Hit any key');
  const paragraphs = await page.locator('#text .body p').allTextContents();
  assert.equal(paragraphs[0], 'TAURUS');
  assert.match(paragraphs[1], /^GENERAL CHARACTERISTICS:- You are a lover of comfort and of the good things of life: a deep armchair, .* forgive them everything\.$/);
  assert.match(paragraphs[2], /^OCCUPATIONS:- .* trusted with money\.$/);
  assert.equal(paragraphs.length, 4);

  // The panel as high as a short view leaves it: the prompt stays, the
  // paragraphs scroll, and the cue shows until the end is in view.
  await page.setViewportSize({ width: 390, height: 420 });
  await page.waitForFunction(() => document.getElementById('text').classList.contains('more'));
  const cue = await page.evaluate(() => getComputedStyle(document.querySelector('#text .prompt'), '::before').content);
  assert.match(cue, /more/);
  const panel = await page.locator('#text').boundingBox();
  const prompt = await page.locator('#text .prompt').boundingBox();
  assert.ok(prompt.y >= panel.y && prompt.y + prompt.height <= panel.y + panel.height + 0.5, 'the prompt in view');
  await page.evaluate(() => { const body = document.querySelector('#text .body'); body.scrollTop = body.scrollHeight; });
  await page.waitForFunction(() => !document.getElementById('text').classList.contains('more'));

  await page.tap('#text');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'keyboard');
  await page.context().close();

  // Justified prose in a frame joins up; centred lines and a table's rows do not.
  const tablets = await openPage(browser, 'tablets.html', { context: devices.phonePortrait });
  await waitForText(tablets, 23, 'TOUCH  SPACEBAR');
  await tablets.waitForFunction(() => document.querySelectorAll('#text .body p').length > 0);
  const title = await tablets.locator('#text .body p').allTextContents();
  assert.ok(title.includes('RULES:- The person whose fortune is to be told is to close your eyes and touch the screen with your finger. ' +
    'You can also use Shift Prtsc. to get a print out to your printer. On the print-out you do the same. What-ever the letter that you ' +
    'touch (with eyes closed) ENTER it on the Keyboard, and your Fortune will be told.'), title.join('\n'));
  assert.ok(title.includes('A METHOD OF TELLING FORTUNES SUPERIOR TO ALL.') && title.includes('USED BY THE EGYPTIAN MAGI'), title.join('\n'));
  await tablets.keyboard.press(' ');
  await waitForText(tablets, 23, 'ENTER SELECTION');
  await tablets.keyboard.press('a');
  await waitForText(tablets, 22, 'Touch <E> Exit');
  await tablets.keyboard.press('e');
  await waitForText(tablets, 3, 'D O C U M E N T A T I O N');
  await tablets.waitForFunction(() => document.querySelector('#text .prompt').textContent === 'Touch any Key');
  const notes = await tablets.locator('#text .body p').allTextContents();
  assert.ok(notes.includes('No. 7 Inkpot Lane, Quillsbury-on-the-Muddle') && notes.includes('1887'), notes.join('\n'));
  assert.ok(notes.includes('Ambrose Q. Fiddlewick'), notes.join('\n'));
  await tablets.context().close();
});

test('the key row reads row by row in every layout', async () => {
  for (const device of [devices.phonePortrait, devices.phoneLandscape, devices.tablet, devices.desktop]) {
    const page = await openPage(browser, 'horoscope.html', { context: device });
    await waitForText(page, 14, ' ENTER CHOICE ==> ');
    const places = await page.locator('#keys button').evaluateAll((bs) => bs.map((b) => b.getBoundingClientRect().toJSON()));
    // In the order of the page (the order a screen reader reads), each
    // button is right of the one before it on its row, or on a row below.
    for (let i = 1; i < places.length; ++i) {
      const [a, b] = [places[i - 1], places[i]];
      assert.ok((Math.abs(b.top - a.top) < 1 && b.left > a.left) || b.top >= a.bottom - 1, `button ${i} of ${JSON.stringify(device.viewport)}`);
    }
    await page.context().close();
  }
});

test('the page\'s own colours are the console\'s palette', async () => {
  const index = await openPage(browser, 'index.html');
  const style = (page, selector, property) => page.$eval(selector, (e, p) => getComputedStyle(e)[p], property);
  assert.equal(await style(index, 'main.index', 'backgroundColor'), cssColour(1));
  assert.equal(await style(index, 'main.index h1', 'color'), cssColour(14));
  assert.equal(await style(index, 'main.index a', 'color'), cssColour(15));
  await index.context().close();
  const page = await openMenu({ width: 1280, height: 800 });
  assert.equal(await style(page, '#keys button', 'color'), cssColour(15));
  assert.equal(await style(page, '#keys button', 'borderTopColor'), cssColour(7));
  assert.equal(await style(page, 'body', 'backgroundColor'), cssColour(0));
  await page.context().close();
});
