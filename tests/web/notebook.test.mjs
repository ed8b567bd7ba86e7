// The students' notebook commands the desktop has: one row removed with
// Suppr and put back with Ctrl+Z (in every tab open on the bench), exports
// that say what they wrote and refuse to write nothing, and "Changer de
// banc…" in the page's menu, asking first for the rows not exported.
//
//   ARDEMIX_WEB_BUILD=build/web node --test tests/web/notebook.test.mjs
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { cliRows, INSTRUMENT_IDS } from './benchcli.mjs';
import { BENCH, build, choose, message, openStudentPage, readyBench, rowCount, setSlider } from './studentpage.mjs';

const tableText = page => page.$$eval('#tableau tbody tr', trs => trs.map(tr => tr.textContent));
const focusedRow = page => page.evaluate(() => {
  const el = document.activeElement;
  return el instanceof HTMLTableRowElement ? el.sectionRowIndex : -1;
});

async function noteAt(page, positions) {
  for (const position of positions) {
    await setSlider(page, 'tension-gros', position);
    await page.click('#noter');
  }
}

async function csv(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#exporter-csv')]);
  return { name: download.suggestedFilename(), bytes: readFileSync(await download.path()) };
}

test('Suppr removes the row chosen and Ctrl+Z puts it back, in this tab and the other', async () => {
  const { browser, page, errors } = await openStudentPage();
  try {
    const other = await browser.newPage();
    other.on('pageerror', error => errors.push(String(error)));
    await other.goto(page.url());
    await other.waitForSelector('body[data-pret="1"]');
    await readyBench(page);
    await noteAt(page, [20, 40, 60, 80]);
    const all = await tableText(page);
    const before = await csv(page);
    await other.waitForFunction(() => document.querySelectorAll('#tableau tbody tr').length === 4);

    // The button before any row is chosen says what to do.
    await page.click('#supprimer', { force: true });
    assert.equal(await message(page), 'Choisissez d\'abord la ligne à supprimer dans le tableau.');
    assert.equal(await rowCount(page), 4);

    // A click chooses a row; arrows move; Suppr removes; the focus stays in the table.
    await page.click('#tableau tbody tr:nth-child(1)');
    await page.keyboard.press('ArrowDown');
    assert.equal(await focusedRow(page), 1);
    await page.keyboard.press('Delete');
    assert.equal(await message(page), 'Mesure n° 2 supprimée (Ctrl+Z pour la remettre).');
    assert.deepEqual(await tableText(page), [all[0], all[2], all[3]]);
    assert.equal(await focusedRow(page), 1, 'the next row is chosen');
    await other.waitForFunction(() => document.querySelectorAll('#tableau tbody tr').length === 3);
    assert.deepEqual(await tableText(other), [all[0], all[2], all[3]]);

    // Ctrl+Z in a text field undoes the typing, not the removal.
    await page.fill('#noms', 'Alice');
    await page.focus('#noms');
    await page.keyboard.press('Control+z');
    assert.equal(await rowCount(page), 3);
    await page.focus('#frein-fin');
    await page.keyboard.press('Control+z');
    assert.equal(await message(page), 'Mesure n° 2 remise.');
    assert.deepEqual(await tableText(page), all);
    assert.deepEqual((await csv(page)).bytes, before.bytes, 'the CSV as before the removal');
    await other.waitForFunction(() => document.querySelectorAll('#tableau tbody tr').length === 4);
    assert.deepEqual(await tableText(other), all);
    await page.keyboard.press('Control+z');
    assert.equal(await message(page), 'Aucune suppression à annuler.');

    // The last row, by the keyboard alone, then the button, from the other tab.
    await other.focus('#tableau tbody tr:first-child');
    await other.keyboard.press('End');
    await other.keyboard.press('Delete');
    assert.deepEqual(await tableText(other), all.slice(0, 3));
    await other.click('#annuler-suppression');
    assert.deepEqual(await tableText(other), all);
    await page.reload();
    await page.waitForSelector('body[data-pret="1"]');
    assert.deepEqual(await tableText(page), all);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

const NOTHING = 'Aucune mesure notée : il n\'y a rien à exporter. Notez d\'abord des mesures.';

test('an export says what it wrote, and with no row writes nothing and says so', async () => {
  const { browser, page, errors } = await openStudentPage();
  try {
    let downloads = 0;
    page.on('download', () => { downloads += 1; });
    for (const button of ['#exporter-csv', '#exporter-svg', '#exporter-png']) {
      await page.click(button);
      await page.waitForFunction(() => document.getElementById('message-releve')?.textContent !== '');
      assert.equal(await message(page), NOTHING, button);
      await page.evaluate(() => { document.getElementById('message-releve').textContent = ''; });
    }
    await page.click('#imprimer');
    assert.equal(await message(page), 'Aucune mesure notée : il n\'y a rien à imprimer. Notez d\'abord des mesures.');
    assert.equal(downloads, 0);

    await readyBench(page);
    await noteAt(page, [30, 50, 70]);
    const file = await csv(page);
    // Named as the desktop names its exports: what, the bench, the day.
    const now = new Date();
    const day = `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}-${String(now.getDate()).padStart(2, '0')}`;
    assert.equal(file.name, `releve-banc-${BENCH}-${day}.csv`);
    assert.equal(await message(page), `Relevé exporté en CSV : releve-banc-${BENCH}-${day}.csv, 3 mesures, dans le dossier des téléchargements du navigateur.`);
    const series = await page.$eval('#serie', el => /** @type {HTMLSelectElement} */ (el).selectedOptions[0].textContent);
    for (const kind of ['svg', 'png']) {
      const [download] = await Promise.all([page.waitForEvent('download'), page.click(`#exporter-${kind}`)]);
      assert.equal(download.suggestedFilename(), `courbes-banc-${BENCH}-${day}.${kind}`);
      await page.waitForFunction(k => document.getElementById('message-releve')?.textContent?.includes(k.toUpperCase()), kind);
      assert.equal(await message(page),
        `Courbes exportées en ${kind.toUpperCase()} : courbes-banc-${BENCH}-${day}.${kind} (série ${series}), dans le dossier des téléchargements du navigateur.`);
    }
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

test('"Changer de banc…" in the menu: a wrong number is said, rows not exported are asked for, the new bench reads as ardemix-bench\'s', async () => {
  const { browser, page, errors } = await openStudentPage();
  try {
    await readyBench(page);
    await noteAt(page, [40, 60]);
    const change = async typed => {
      await choose(page, 'Relevés', 'cmd-changer-banc');
      assert.ok(await page.isVisible('#changer-banc'));
      await page.fill('#banc-nouveau', typed);
      await page.keyboard.press('Enter');
    };
    // Past the program's largest bench number as any other wrong number.
    for (const typed of ['12a', '1000000']) {
      await change(typed);
      assert.equal(await page.textContent('#banc-erreur'), `« ${typed} » n'est pas un numéro de banc : tapez le numéro que votre professeur vous a donné.`);
      assert.ok(await page.isVisible('#changer-banc'), 'the dialog stays open');
      if (typed !== '1000000') await page.keyboard.press('Escape');
    }
    await page.keyboard.press('Escape');
    assert.equal(await page.isVisible('#changer-banc'), false);
    // A dialog says it closed in a task of its own, after the key press:
    // the focus comes back when that event has run.
    await page.waitForFunction(() => document.activeElement?.textContent === 'Relevés', null, { timeout: 5000 })
      .catch(async () => assert.equal(await page.evaluate(() => document.activeElement?.textContent), 'Relevés', 'the focus is back on the menu'));

    // Refused at the question: nothing changes.
    let asked = '';
    page.once('dialog', d => { asked = d.message(); d.dismiss(); });
    await change('101');
    assert.equal(asked, 'Changer de banc et effacer le relevé ?\nLe relevé de 2 mesures n\'a pas été exporté.');
    assert.equal(await page.textContent('#banc'), `Banc n° ${BENCH}`);
    assert.equal(await rowCount(page), 2);

    page.once('dialog', d => d.accept());
    await change('101');
    assert.equal(await page.textContent('#banc'), 'Banc n° 101');
    assert.equal(await message(page), 'Banc n° 101.');
    assert.equal(await rowCount(page), 0);
    // The controls as they were (the motor turning), the instruments with bench 101's errors.
    const shown = await page.evaluate(ids => Object.fromEntries(Object.entries(ids).map(([k, id]) => [k, document.getElementById(id)?.textContent])), INSTRUMENT_IDS);
    const expected = cliRows(path.join(build, 'ardemix-bench.js'), 101, ['supply=stabilised motor=1 coarse=40', 'coarse=60']).at(-1);
    assert.deepEqual(shown, Object.fromEntries(Object.keys(shown).map(k => [k, expected[k]])));

    // Rows all exported: no question. A reload stays on the new bench.
    await noteAt(page, [50]);
    await csv(page);
    page.once('dialog', d => { asked = 'asked'; d.dismiss(); });
    asked = '';
    await change('102');
    assert.equal(asked, '');
    assert.equal(await page.textContent('#banc'), 'Banc n° 102');
    await page.reload();
    await page.waitForSelector('body[data-pret="1"]');
    assert.equal(await page.textContent('#banc'), 'Banc n° 102');
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});
