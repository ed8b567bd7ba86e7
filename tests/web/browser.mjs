// Opens a page of the web edition in Debian's chromium, headless, through
// playwright-core (which never downloads a browser here): the same browser a
// teacher's or student's machine runs, with nothing of the user's profile.
//
//   const { browser, page, requests } = await openPage('build/web/index.html', { viewport: { width: 360, height: 740 } });
//   ... assert.deepEqual(requests, []);   // nothing left the machine
//   assert.deepEqual(await axeViolations(page), []);
//   await browser.close();
//
// `requests` records every request whose address is not file:, data: or
// blob:, so that a test can assert that the page loads nothing from the
// network; such requests are refused, so none reaches it. Set ARDEMIX_CHROMIUM to try another chromium build.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const require = createRequire(import.meta.url);

export const chromiumPath = process.env.ARDEMIX_CHROMIUM ?? '/usr/bin/chromium';

const localSchemes = new Set(['file:', 'data:', 'blob:', 'about:']);

function isLocal(url) {
  try {
    return localSchemes.has(new URL(url).protocol);
  } catch {
    return false;
  }
}

// A file path (relative to the working folder) or a file:/http: address.
function addressOf(fileUrlOrPath) {
  return /^[a-z][a-z0-9+.-]*:/i.test(fileUrlOrPath) ? fileUrlOrPath : pathToFileURL(path.resolve(fileUrlOrPath)).href;
}

// `hasTouch` makes a touch screen (a phone, a tablet); `colorScheme` the
// system's light or dark preference.
export async function launch({ hasTouch = false, colorScheme = 'light' } = {}) {
  const profile = mkdtempSync(path.join(tmpdir(), 'ardemix-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    hasTouch,
    colorScheme,
    // Nothing of the browser's own traffic (updates, sync, safe browsing)
    // may mix with the page's; --no-sandbox because CI runs as root.
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  // Where its processes keep their profile: what names them among the machine's.
  context.profile = profile;
  const close = context.close.bind(context);
  context.close = async () => {
    try {
      await close();
    } finally {
      rmSync(profile, { recursive: true, force: true });
    }
  };
  return context;
}

// Opens `fileUrlOrPath` in a fresh headless chromium. `browser.close()`
// closes it and removes its profile.
// `allow` lists origins (a test's own local server) whose requests are
// let through and not recorded.
export async function openPage(fileUrlOrPath, { viewport = { width: 1366, height: 768 }, hasTouch, colorScheme, allow = [] } = {}) {
  const browser = await launch({ hasTouch, colorScheme });
  try {
    const page = browser.pages()[0] ?? (await browser.newPage());
    await page.setViewportSize(viewport);
    // A shared, busy machine may take long to compile the WebAssembly: the
    // tests wait for states, never for a time, so a long limit costs nothing.
    page.setDefaultTimeout(180_000);
    const requests = [];
    const allowed = url => isLocal(url) || allow.includes(new URL(url).origin);
    browser.on('request', request => {
      if (!allowed(request.url())) requests.push(request.url());
    });
    // Recorded, then refused: a test never waits on, nor reaches, the network.
    await browser.route(url => !allowed(url.href), route => route.abort('blockedbyclient'));
    const errors = [];
    page.on('pageerror', error => errors.push(String(error)));
    await page.goto(addressOf(fileUrlOrPath));
    return { browser, page, requests, errors };
  } catch (error) {
    await browser.close();
    throw error;
  }
}

// axe-core's violations on the page as it is now (WCAG 2.x A and AA rules
// and best practices), each as { id, help, targets } so that a failing
// assertion says where.
export async function axeViolations(page) {
  const source = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
  await page.evaluate(source);
  const results = await page.evaluate(() =>
    // @ts-ignore: axe is the script just injected.
    globalThis.axe.run(document, { resultTypes: ['violations'] }),
  );
  return results.violations.map(v => ({ id: v.id, help: v.help, targets: v.nodes.map(n => n.target.join(' ')) }));
}
