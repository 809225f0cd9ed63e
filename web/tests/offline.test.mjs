// Offline and installable: after one visit the service worker keeps the
// whole site, so that with the network gone a reload plays every program and
// hands over to the index page; a new build is taken only whole, and only
// when a page is reloaded; and chromium finds the site installable.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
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

// A copy of the site served on a port of its own, so that a test can
// rebuild it under the pages: SUITE_SITE names the site's folder (default:
// build-web/site).
async function servedCopy() {
  const folder = mkdtempSync(join(tmpdir(), 'suite-site-'));
  cpSync(process.env.SUITE_SITE || join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'build-web', 'site'), folder, { recursive: true });
  const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', folder, '0'], { stdio: ['ignore', 'pipe', 'ignore'] });
  const port = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const m = / port (\d+)/.exec(text);
      if (m) resolve(m[1]);
    });
    server.on('exit', () => reject(new Error('the web server did not start')));
  });
  return {
    folder, url: `http://127.0.0.1:${port}/`,
    stop: () => { server.kill(); rmSync(folder, { recursive: true, force: true }); },
  };
}

// The next build of the same version, written over the copy: another
// digest in the worker, tablets.js and suite.css changed, and `missing`
// left out.
const mark = '\n/* the next build */\n';
function nextBuild(site, { missing = null } = {}) {
  const worker = join(site.folder, 'sw.js');
  writeFileSync(worker, readFileSync(worker, 'utf8').replace(/const build = '[^']*'/, "const build = '0123456789abcdef'"));
  for (const file of ['tablets.js', 'suite.css']) appendFileSync(join(site.folder, file), mark);
  if (missing) rmSync(join(site.folder, missing));
  // Later by the second, as the server's Last-Modified counts: else the
  // browser's check of the worker may be told it has not changed.
  const later = Date.now() / 1000 + 60;
  for (const file of ['sw.js', 'tablets.js', 'suite.css']) utimesSync(join(site.folder, file), later, later);
}

// Which build each of the page's files comes from, as the page gets them now.
const builds = (page) => page.evaluate(async (m) => {
  const of = async (file) => ((await (await fetch(file)).text()).includes(m) ? 'next' : 'first');
  return { js: await of('tablets.js'), css: await of('suite.css') };
}, mark);
const checkForUpdate = (page) => page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update().catch(() => {}));

test('a new build of the same version: open pages play on and say so in one line, a page loading meanwhile is all the old build, a reload takes the new one whole', async (t) => {
  const site = await servedCopy();
  t.after(site.stop);
  const page = await openPage(browser, new URL('tablets.html', site.url).href);
  await kept(page);
  const context = page.context();
  const [first] = await page.evaluate(() => caches.keys());
  assert.match(first, /^fortune-suite-\d+\.\d+\.\d+-[0-9a-f]{16}$/);
  const files = await page.evaluate(async (name) => (await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname.slice(1)), first);
  for (const file of ['index.html', 'horoscope.html', 'horoscope.wasm', 'tablets.js', 'mindcards.wasm', 'suite.mjs', 'reading.mjs', 'index.mjs', 'suite.css', 'manifest.webmanifest', 'icon-192.png']) {
    assert.ok(files.includes(file), `${file} kept`);
  }
  await waitForText(page, 23, 'TOUCH  SPACEBAR');

  nextBuild(site);
  await checkForUpdate(page);
  await page.waitForSelector('#update', { timeout: 15000 });
  assert.equal(await page.textContent('#update'), 'A new version is ready: reload');
  const line = await page.locator('#update').boundingBox();
  const grid = await page.locator('#screen').boundingBox();
  assert.ok(line.y + line.height <= grid.y + 0.01, 'the line above the grid');
  // The program goes on as it was.
  await page.keyboard.press(' ');
  await waitForText(page, 23, 'ENTER SELECTION');
  assert.deepEqual(await builds(page), { js: 'first', css: 'first' });

  // A page opened now is the old build whole, and says so too.
  const other = await context.newPage();
  await other.goto(new URL('tablets.html', site.url).href);
  await waitForText(other, 23, 'TOUCH  SPACEBAR');
  assert.deepEqual(await builds(other), { js: 'first', css: 'first' });
  await other.waitForSelector('#update');
  await other.evaluate(() => { window.notReloaded = true; });

  // The reload takes the new build whole; the old cache goes.
  await Promise.all([page.waitForNavigation(), page.click('#update a')]);
  await waitForText(page, 23, 'TOUCH  SPACEBAR');
  assert.deepEqual(await builds(page), { js: 'next', css: 'next' });
  await page.waitForFunction(async (old) => {
    const names = await caches.keys();
    return names.length === 1 && names[0] !== old;
  }, first, { timeout: 15000 });
  assert.equal(await page.locator('#update').count(), 0);
  // The other page was not reloaded under its player.
  assert.equal(await other.evaluate(() => window.notReloaded), true);
  await context.close();
});

test('a new build that cannot be fetched whole is not taken: the old one stays, and no page hears of it', async (t) => {
  const site = await servedCopy();
  t.after(site.stop);
  const page = await openPage(browser, new URL('horoscope.html', site.url).href);
  await kept(page);
  const names = () => page.evaluate(() => caches.keys());
  const [first] = await names();
  nextBuild(site, { missing: 'mindcards.wasm' });
  // The new worker tries, and gives up.
  const state = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    const found = new Promise((resolve) => registration.addEventListener('updatefound', () => resolve(registration.installing), { once: true }));
    await registration.update().catch(() => {});
    const worker = registration.installing || await found;
    while (worker.state !== 'redundant' && worker.state !== 'installed') await new Promise((resolve) => worker.addEventListener('statechange', resolve, { once: true }));
    return worker.state;
  });
  assert.equal(state, 'redundant');
  assert.deepEqual(await names(), [first]);
  assert.equal(await page.locator('#update').count(), 0);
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
