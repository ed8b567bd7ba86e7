// The notebook kept in the browser's storage: a storage found full when the
// page opens still gives back the rows it keeps (then the page warns), and
// two tabs on one bench noting in the same instant lose no row.
//
//   ARDEMIX_WEB_BUILD=build/web node --test tests/web/storage.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { BENCH, message, openStudentPage, readyBench, rowCount, setSlider } from './studentpage.mjs';

const KEY = `ardemix.releve.${BENCH}`;
const NOT_KEPT = 'Le navigateur n\'a pas gardé le relevé : exportez-le en CSV avant de fermer la page.';
const FULL = 'La mémoire du navigateur est pleine : le relevé gardé est affiché, mais les mesures notées désormais ne seront pas gardées. Exportez le relevé en CSV avant de fermer la page.';
const keptCount = page => page.evaluate(k => JSON.parse(localStorage.getItem(k) ?? '[]').length, KEY);

test('a storage full at load: the rows kept are shown first, then the page warns; nothing kept is overwritten', async () => {
  const { browser, page, errors } = await openStudentPage();
  try {
    await readyBench(page);
    await page.keyboard.press('Control+m');
    await setSlider(page, 'tension-gros', 40);
    await page.keyboard.press('Control+m');
    assert.equal(await keptCount(page), 2);
    const cells = await page.$$eval('#tableau tbody td', tds => tds.map(td => td.textContent));

    // The same bench in a tab whose storage takes no more writes.
    const full = await browser.newPage();
    full.on('pageerror', error => errors.push(String(error)));
    await full.addInitScript(() => {
      Storage.prototype.setItem = function () {
        throw new DOMException('plein', 'QuotaExceededError');
      };
    });
    await full.goto(page.url());
    await full.waitForSelector('body[data-pret="1"]');
    assert.equal(await rowCount(full), 2);
    assert.deepEqual(await full.$$eval('#tableau tbody td', tds => tds.map(td => td.textContent)), cells);
    assert.equal(await message(full), FULL);
    await readyBench(full);
    await full.keyboard.press('Control+m');
    assert.equal(await rowCount(full), 3);
    assert.equal(await message(full), `Mesure n° 3 notée. ${NOT_KEPT}`);
    assert.equal(await keptCount(full), 2, 'the rows kept are as they were');
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

// Notes `count` rows in a burst, a few milliseconds apart, in the page itself.
function burst(page, count) {
  return page.evaluate(async n => {
    for (let i = 0; i < n; i += 1) {
      document.getElementById('noter')?.click();
      await new Promise(resolve => setTimeout(resolve, i % 3));
    }
  }, count);
}

const tableText = page => page.$$eval('#tableau tbody tr', trs => trs.map(tr => tr.textContent));

test('two tabs on one bench noting in the same instant keep every row, in the same order', async () => {
  const { browser, page, errors } = await openStudentPage();
  try {
    const second = await browser.newPage();
    second.on('pageerror', error => errors.push(String(error)));
    await second.goto(page.url());
    await second.waitForSelector('body[data-pret="1"]');
    await readyBench(page);
    await readyBench(second, 'stabilisee', 2);
    for (const [p, v] of [[page, 50], [second, 70]]) await setSlider(p, 'tension-gros', v);
    // Rounds of bursts from both tabs at once, and a sweep during a burst.
    let expected = 0;
    for (const [n, m] of [[1, 1], [5, 5], [12, 3]]) {
      await Promise.all([burst(page, n), burst(second, m)]);
      expected += n + m;
    }
    await Promise.all([
      second.evaluate(() => {
        document.getElementById('ouvrir-balayage')?.click();
        document.getElementById('balayage')?.requestSubmit();
      }),
      burst(page, 4),
    ]);
    expected += 4;
    const swept = await second.evaluate(() => Number(/(\d+) mesures/.exec(document.getElementById('message-releve')?.textContent ?? '')?.[1] ?? NaN));
    assert.ok(swept > 1, 'the sweep noted rows');
    expected += swept;
    for (const p of [page, second]) {
      await p.waitForFunction(n => document.querySelectorAll('#tableau tbody tr').length === n, expected);
    }
    assert.equal(await keptCount(page), expected);
    assert.deepEqual(await tableText(second), await tableText(page));
    // Both motors' rows are there, each tab's.
    assert.deepEqual(await page.$$eval('#tableau tbody tr td:first-child', tds => [...new Set(tds.map(td => td.textContent))].length), 2);
    // A reload reads back what the two tabs kept.
    await page.reload();
    await page.waitForSelector('body[data-pret="1"]');
    assert.equal(await rowCount(page), expected);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});
