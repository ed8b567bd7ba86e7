// The students' page in Debian's chromium, headless, opened from the disk:
// prints the time from slider input to the instruments updated (median and
// 99th percentile over many inputs), the time until the page is interactive
// (with the processor as it is, and slowed 4 and 6 times),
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
  // The processor slowed as on a school's low-end laptop or a phone
  // (Chromium's CPU throttling): 1 is this machine as it is.
  const openings = new Map();
  for (const rate of [1, 4, 6]) {
    const times = [];
    for (let i = 0; i < 7; i += 1) {
      // Each opening in a tab of its own, as a student opens the page: the
      // time from the navigation's start to the page ready for a click, by
      // the page's own clock, and the whole of it seen from outside.
      const tab = await browser.newPage();
      await tab.setViewportSize({ width: 1366, height: 768 });
      const tabCdp = await tab.context().newCDPSession(tab);
      await tabCdp.send('Emulation.setCPUThrottlingRate', { rate });
      await tab.addInitScript(() => {
        new MutationObserver((_, observer) => {
          if (document.body?.dataset.pret !== '1') return;
          /** @type {any} */ (window).pretA = performance.now();
          observer.disconnect();
        }).observe(document, { attributes: true, subtree: true, attributeFilter: ['data-pret'] });
      });
      const start = Date.now();
      await tab.goto(address);
      await tab.waitForSelector('body[data-pret="1"]');
      const outside = Date.now() - start;
      times.push({ inside: await tab.evaluate(() => Math.round(/** @type {any} */ (window).pretA)), outside });
      await tab.close();
    }
    openings.set(rate, times);
  }
  await page.goto(address);
  await page.waitForSelector('body[data-pret="1"]');
  const cdp = await page.context().newCDPSession(page);
  const walks = new Map();
  for (const rate of [1, 4]) {
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    walks.set(rate, (await sliderWalk(page)).sort((x, y) => x - y));
  }
  const at = (times, q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
  const size = execFileSync('du', ['-sb', build]).toString().split('\t')[0];
  // The folder handed out (ardemix-web/, as scripts/web.sh assembles it).
  const handedOut = execFileSync('du', ['-sb', path.join(build, 'ardemix-web')]).toString().split('\t')[0];
  for (const [rate, times] of walks)
    console.log(`slider input to instruments updated, processor ${rate}x slower: median ${at(times, 0.5).toFixed(3)} ms, p99 ${at(times, 0.99).toFixed(3)} ms (${times.length} inputs)`);
  const spread = values => {
    const v = values.slice().sort((a, b) => a - b);
    return `median ${v[Math.floor(v.length / 2)]} ms (min ${v[0]}, max ${v.at(-1)})`;
  };
  for (const [rate, times] of openings)
    console.log(`page interactive from disk, processor ${rate}x slower: ${spread(times.map(t => t.inside))} from the navigation's start; ` +
      `${spread(times.map(t => t.outside))} seen from outside (${times.length} openings)`);
  console.log(`folder handed out: ${handedOut} bytes (${(handedOut / 1048576).toFixed(2)} MiB); whole build folder ${size} bytes`);
} finally {
  await browser.close();
}

// The slider walk: each input's time to the instruments updated.
async function sliderWalk(page) {
  await page.click('summary:text-is("Choix de l\'alimentation")');
  await page.click('#cmd-stabilisee');
  await page.click('summary:text-is("Choix du moteur")');
  await page.click('#cmd-moteur-1');
  // Each input event runs the handler to the end (store, solve, texts) before
  // it returns; the time is taken around it, then the next frame lets the
  // page paint as a user's drag would.
  return page.evaluate(async () => {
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
}
