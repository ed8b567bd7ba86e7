// The students' folder served over http, as a school's server or the ENT
// serves it: the page can be installed (its manifest, chromium's own
// installability check) and, once opened, works with the server gone, every
// file of the folder kept in a cache named after the folder's contents; a
// new build's folder replaces that cache. From file:// it asks for neither.
//
//   ARDEMIX_WEB_BUILD=build/web node --test tests/web/offline.test.mjs
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { openPage } from './browser.mjs';
import { BENCH, readyBench, site } from './studentpage.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.htm': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml',
  '.png': 'image/png', '.jpg': 'image/jpeg', '.csv': 'text/csv; charset=utf-8',
};

/** A static server of `folder` on 127.0.0.1 (at `port`, or any); resolves with its origin, port and close(). */
function serve(folder, port = 0) {
  const server = createServer((request, response) => {
    const rel = decodeURIComponent(new URL(request.url ?? '/', 'http://x').pathname).replace(/\/$/, '/index.html');
    const file = path.join(folder, rel);
    try {
      if (!file.startsWith(folder) || !statSync(file).isFile()) throw new Error('not found');
      response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream' });
      response.end(readFileSync(file));
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  return new Promise(resolve => server.listen(port, '127.0.0.1', () => {
    const at = /** @type {import('node:net').AddressInfo} */ (server.address()).port;
    let open = true;
    const close = () => new Promise(done => {
      if (!open) return done(undefined);
      open = false;
      server.closeAllConnections();
      server.close(() => done(undefined));
    });
    resolve({ origin: `http://127.0.0.1:${at}`, port: at, close });
  }));
}

/** Every file of a folder, relative to it. */
function files(folder, prefix = '') {
  return readdirSync(path.join(folder, prefix)).sort().flatMap(name => {
    const rel = prefix ? `${prefix}/${name}` : name;
    return statSync(path.join(folder, rel)).isDirectory() ? files(folder, rel) : [rel];
  });
}

// The cache's name the folder's contents call for: their SHA-256, as the
// list's writer takes it (every file but the worker and the list).
function cacheNameOf(folder) {
  const hash = createHash('sha256');
  for (const rel of files(folder).filter(rel => rel !== 'sw.js' && rel !== 'sw-fichiers.js'))
    hash.update(`${rel}\0`).update(readFileSync(path.join(folder, rel))).update('\0');
  return `ardemix-${hash.digest('hex').slice(0, 16)}`;
}

const cacheNames = page => page.evaluate(() => caches.keys());
const keptFiles = (page, name) => page.evaluate(async n => (await (await caches.open(n)).keys()).length, name);

test('over http the page is installable and, once opened, works without the server; a new build\'s folder replaces the cache', async () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'ardemix-serveur-'));
  cpSync(site, folder, { recursive: true });
  let server = await serve(folder);
  const { browser, page, errors, requests } = await openPage('about:blank', { allow: [server.origin] });
  try {
    const address = `${server.origin}/index.html?banc=${BENCH}`;
    await page.goto(address);
    await page.waitForSelector('body[data-pret="1"]');
    await page.evaluate(() => navigator.serviceWorker.ready);
    const cache = cacheNameOf(folder);
    await page.waitForFunction(n => caches.has(n), cache);
    assert.deepEqual(await cacheNames(page), [cache]);
    assert.equal(await keptFiles(page, cache), files(folder).length - 2, 'every file of the folder is kept');

    // Chromium's own checks: the manifest read, nothing keeping the page from being installed.
    const cdp = await page.context().newCDPSession(page);
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    assert.equal(new URL(manifest.url).pathname, '/manifest.webmanifest');
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    await cdp.detach();

    // The server gone: the page, its model, its pictures and documents still open.
    await page.evaluate(() => localStorage.clear());
    await server.close();
    await page.goto(address);
    await page.waitForSelector('body[data-pret="1"]');
    await readyBench(page);
    await page.waitForFunction(() => /** @type {HTMLImageElement} */ (document.getElementById('image-banc')).complete);
    assert.ok(await page.$eval('#image-banc', img => /** @type {HTMLImageElement} */ (img).naturalWidth > 0), 'the picture, from the cache');
    await page.click('#noter');
    assert.equal(await page.locator('#tableau tbody tr').count(), 1);
    const documentPage = await page.context().newPage();
    const shown = await documentPage.goto(`${server.origin}/aide/cours/cours.htm`);
    assert.equal(shown?.status(), 200);
    await documentPage.close();

    // A new build: a file changed, the list written again; the old cache goes.
    writeFileSync(path.join(folder, 'reglages.js'), `${readFileSync(path.join(folder, 'reglages.js'), 'utf8')}// autre version\n`);
    execFileSync('node', [path.join(root, 'scripts/web-offline.mjs'), folder]);
    const next = cacheNameOf(folder);
    assert.notEqual(next, cache);
    // The same origin as before: the browser keeps workers per origin.
    server = await serve(folder, server.port);
    await page.close();
    const reloaded = await browser.newPage();
    await reloaded.goto(`${server.origin}/index.html`);
    await reloaded.evaluate(() => navigator.serviceWorker.getRegistration().then(r => r?.update()));
    await reloaded.waitForFunction(n => caches.keys().then(k => k.length === 1 && k[0] === n), next);
    assert.deepEqual(errors, []);
    assert.deepEqual(requests, []);
  } finally {
    await browser.close();
    await server.close();
    rmSync(folder, { recursive: true, force: true });
  }
});

test('from file:// the page asks for no manifest and no service worker, and logs nothing', async () => {
  const { browser, page, errors } = await openPage('about:blank');
  try {
    const logged = [];
    page.on('console', m => { if (m.type() === 'error' || m.type() === 'warning') logged.push(m.text()); });
    await page.goto(`file://${path.join(site, 'index.html')}`);
    await page.waitForSelector('body[data-pret="1"]');
    assert.equal(await page.$('link[rel=manifest]'), null);
    assert.deepEqual(logged, []);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});
