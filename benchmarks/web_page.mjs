// The students' page in Debian's chromium, headless, opened from the disk:
// prints the time from slider input to the instruments updated (median and
// 99th percentile over many inputs), the time until the page is interactive,
// and the size of the folder handed out. Figures only; nothing is asserted.
//
//   node benchmarks/web_page.mjs [build/web]
// (playwright-core from tests/web: cd tests/web && npm ci)
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch } from '../tests/web/browser.mjs';

const build = path.resolve(process.argv[2] ?? 'build/web');
const address = `${pathToFileURL(path.join(build, 'index.html')).href}?banc=4242`;

const browser = await launch();
try {
  const page = browser.pages()[0] ?? (await browser.newPage());
  await page.setViewportSize({ width: 1366, height: 768 });
  const opening = [];
  for (let i = 0; i < 5; i += 1) {
    const start = Date.now();
    await page.goto(address);
    await page.waitForSelector('body[data-pret="1"]');
    opening.push(Date.now() - start);
  }
  await page.click('summary:text-is("Choix de l\'alimentation")');
  await page.click('#cmd-stabilisee');
  await page.click('summary:text-is("Choix du moteur")');
  await page.click('#cmd-moteur-1');
  // Each input event runs the handler to the end (store, solve, texts) before
  // it returns; the time is taken around it, then the next frame lets the
  // page paint as a user's drag would.
  const times = await page.evaluate(async () => {
    const ids = ['tension-gros', 'tension-fin', 'frein-gros', 'frein-fin'];
    const out = [];
    for (let i = 0; i < 1200; i += 1) {
      const el = /** @type {HTMLInputElement} */ (document.getElementById(ids[i % 4]));
      el.value = String((i * 7) % (Number(el.max) + 1));
      const t0 = performance.now();
      el.dispatchEvent(new Event('input', { bubbles: true }));
      void document.getElementById('tours').textContent;
      out.push(performance.now() - t0);
      if (i % 20 === 0) await new Promise(r => requestAnimationFrame(() => r(null)));
    }
    return out;
  });
  times.sort((a, b) => a - b);
  const at = q => times[Math.min(times.length - 1, Math.floor(q * times.length))];
  opening.sort((a, b) => a - b);
  const size = execFileSync('du', ['-sb', build]).toString().split('\t')[0];
  // The folder handed out (ardemix-web/, as scripts/web.sh assembles it).
  const handedOut = execFileSync('du', ['-sb', path.join(build, 'ardemix-web')]).toString().split('\t')[0];
  console.log(`slider input to instruments updated: median ${at(0.5).toFixed(3)} ms, p99 ${at(0.99).toFixed(3)} ms (${times.length} inputs)`);
  console.log(`page interactive from disk: median ${opening[2]} ms (min ${opening[0]}, max ${opening[4]} ms, 5 openings)`);
  console.log(`folder handed out: ${handedOut} bytes (${(handedOut / 1048576).toFixed(2)} MiB); whole build folder ${size} bytes`);
} finally {
  await browser.close();
}
