// Offline and installable: after one visit the service worker keeps the
// whole site, so that with the network gone a reload plays every program and
// hands over to the index page; a new version replaces the old cache; and
// chromium finds the site installable.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { keysTaken, launchBrowser, launchPersistent, openPage, siteUrl, touchTyping, waitForText } from './browser.mjs';
import { flows } from './flows.mjs';

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser.close());

// The service worker has kept the site and controls the page.
const kept = (page) =>
  page.waitForFunction(async () => {
    const registration = await navigator.serviceWorker.ready;
    return registration.active && registration.active.state === 'activated' && navigator.serviceWorker.controller !== null;
  }, null, { timeout: 15000 });

test('after one visit every program plays offline, and hands over to the index page', async () => {
  const page = await openPage(browser, 'index.html');
  await kept(page);
  const context = page.context();
  await context.setOffline(true);
  assert.equal(await page.evaluate(() => navigator.onLine), false);
  await page.reload();
  assert.match(await page.textContent('main'), /HOROSCOPE/);
  const keys = await touchTyping(page, 'keyboard');
  for (const program of Object.keys(flows)) {
    await page.goto(new URL(`${program}.html`, siteUrl).href);
    await page.waitForFunction(() => window.__suite.firstScreenAt !== null);
    await page.reload();
    const { expected, last } = await flows[program](page, keys);
    assert.deepEqual(await keysTaken(page), expected, program);
    await last();
    await page.waitForURL('**/index.html', { timeout: 12000 });
    assert.match(await page.textContent('main'), /MIND CARDS/);
  }
  // The index page's own keys, and the folder itself as the index page.
  await page.keyboard.press('2');
  await waitForText(page, 23, 'TOUCH  SPACEBAR');
  await page.goto(siteUrl);
  assert.match(await page.textContent('main'), /TABLETS/);
  assert.deepEqual(page.problems, []);
  await context.close();
});

test('the cache is the version\'s: a new version replaces it', async () => {
  const page = await openPage(browser, 'horoscope.html');
  await kept(page);
  const names = () => page.evaluate(() => caches.keys());
  const [first] = await names();
  assert.match(first, /^fortune-suite-\d+\.\d+\.\d+$/);
  const files = await page.evaluate(async (name) => (await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname.slice(1)), first);
  for (const file of ['index.html', 'horoscope.html', 'horoscope.wasm', 'tablets.js', 'mindcards.wasm', 'suite.mjs', 'reading.mjs', 'index.mjs', 'suite.css', 'manifest.webmanifest', 'icon-192.png']) {
    assert.ok(files.includes(file), `${file} kept`);
  }
  // The same site as the next version: its worker takes over, its cache alone is left.
  await page.context().route('**/sw.js', async (route) => {
    const response = await route.fetch();
    await route.fulfill({ response, body: (await response.text()).replace(/const version = '[^']*'/, "const version = '99.0.0'") });
  });
  await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  await page.waitForFunction(async () => {
    const keys = await caches.keys();
    return keys.length === 1 && keys[0] === 'fortune-suite-99.0.0';
  }, null, { timeout: 15000 });
  await page.context().close();
});

// Installability needs a profile of its own: a fresh context is incognito.
test('chromium finds the site installable, from the index page and from a program', async () => {
  const profile = mkdtempSync(join(tmpdir(), 'suite-profile-'));
  const context = await launchPersistent(profile);
  try {
    for (const path of ['index.html', 'tablets.html']) {
      const page = await context.newPage();
      await page.goto(new URL(path, siteUrl).href);
      await kept(page);
      const cdp = await context.newCDPSession(page);
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, [], path);
      await page.close();
    }
    const manifest = await (await context.request.get(new URL('manifest.webmanifest', siteUrl).href)).json();
    assert.equal(manifest.display, 'standalone');
    assert.deepEqual(manifest.icons.map((i) => i.sizes), ['192x192', '512x512', '512x512']);
    assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
});
