// The README's pictures of the students' page, taken in Debian's chromium,
// headless: a phone (360 × 640, touch) and a laptop inside its browser's
// frame (1366 × 635), each in the light and the dark theme, on bench 4242
// with a few rows noted.
//
//   node scripts/web-screenshots.mjs [build/web] [docs/screenshots]
// (playwright-core from tests/web: cd tests/web && npm ci)
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { openPage } from '../tests/web/browser.mjs';

const build = path.resolve(process.argv[2] ?? 'build/web');
const out = path.resolve(process.argv[3] ?? 'docs/screenshots');
const address = `${pathToFileURL(path.join(build, 'ardemix-web', 'index.html')).href}?banc=4242`;

const shots = [
  ['page-phone-light.png', { width: 360, height: 640 }, 'light', 'bench'],
  ['page-phone-dark.png', { width: 360, height: 640 }, 'dark', 'notebook'],
  ['page-laptop-light.png', { width: 1366, height: 635 }, 'light', 'bench'],
  ['page-laptop-dark.png', { width: 1366, height: 635 }, 'dark', 'notebook'],
];

for (const [file, viewport, colorScheme, part] of shots) {
  const { browser, page } = await openPage(address, { viewport, colorScheme, hasTouch: viewport.width < 600 });
  try {
    await page.waitForSelector('body[data-pret="1"]');
    await page.click('summary:text-is("Choix de l\'alimentation")');
    await page.click('#cmd-stabilisee');
    await page.click('summary:text-is("Choix du moteur")');
    await page.click('#cmd-moteur-1');
    await page.$eval('#tension-gros', el => {
      /** @type {HTMLInputElement} */ (el).value = '60';
      el.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await page.click('#ouvrir-balayage');
    await page.fill('#balayage-de', '0');
    await page.fill('#balayage-a', '120');
    await page.fill('#balayage-pas', '40');
    await page.click('#balayage button[type=submit]');
    await page.$eval('#frein-gros', el => {
      /** @type {HTMLInputElement} */ (el).value = '50';
      el.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await page.click('#noter');
    const target = part === 'bench' ? (viewport.width < 600 ? '#panneau-stabilisee' : 'body') : '#tableau';
    await page.$eval(target, (el, top) => el.scrollIntoView({ block: top ? 'start' : 'center' }), target === 'body');
    await page.evaluate(() => document.activeElement instanceof HTMLElement && document.activeElement.blur());
    await page.screenshot({ path: path.join(out, file) });
    console.log(path.join(out, file));
  } finally {
    await browser.close();
  }
}
