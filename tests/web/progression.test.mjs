// "Où en suis-je ?" on the students' page, in Debian's chromium, headless:
// beside the notebook it says which series the lab still needs and whether
// rows repeat, as the teacher's check (ardemix-bench check, the same code in
// the teacher's pages' model) finds the notebook's CSV, and shows no value of
// any row.
//
//   ARDEMIX_WEB_BUILD=build/web node --test tests/web/progression.test.mjs
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { axeViolations, openPage } from './browser.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = path.resolve(process.env.ARDEMIX_WEB_BUILD ?? path.join(root, 'build/web'));
const BENCH = 4242;
// The teacher's check, as the check page runs it.
const teacherModel = await createRequire(import.meta.url)(path.join(build, 'ardemix-enseignant-model.js'))();

async function choose(page, menu, button) {
  await page.click(`summary:text-is("${menu}")`);
  await page.click(`#${button}`);
}

// A slider moved to `position` as a drag would leave it.
async function slide(page, id, position) {
  await page.$eval(`#${id}`, (el, value) => {
    el.value = String(value);
    el.dispatchEvent(new Event('input', { bubbles: true }));
  }, position);
}

async function progress(page) {
  return page.evaluate(() => ({
    summary: document.querySelector('#progression .progression-resume').textContent,
    lines: [...document.querySelectorAll('#progression li')].map(li => ({ done: li.className === 'fait', text: li.textContent })),
  }));
}

// What the teacher's check says of the rows the page keeps, once exported:
// the page's model writes their CSV, the model the check page uses checks it.
async function checkSays(page) {
  const { csv, cells } = await page.evaluate(async bench => {
    const model = await window.ArdemixModele.demarrer();
    const notebook = new model.Notebook();
    for (const row of JSON.parse(localStorage.getItem(`ardemix.releve.${bench}`) ?? '[]')) notebook.note(row);
    const written = [...new Uint8Array(notebook.csv(bench, ','))];
    const shown = notebook.rows().flatMap(row => model.measurementCells(row, ','));
    notebook.delete();
    return { csv: written, cells: shown };
  }, BENCH);
  const bytes = new Uint8Array(csv);
  const check = teacherModel.checkNotebooks([{ path: 'remis.csv', size: bytes.length, bytes }], null);
  // An empty notebook is "aucune ligne" to the check: incomplete too.
  return { incomplete: /incomplet|aucune ligne/.test(check.text), output: check.text, cells };
}

// Agrees with the check, and quotes none of the table's values.
async function assertAgrees(page) {
  const shown = await progress(page);
  const check = await checkSays(page);
  assert.equal(shown.summary.startsWith('Incomplet'), check.incomplete, `${shown.summary}\n${check.output}`);
  assert.equal(shown.lines.length, 4);
  const texts = [shown.summary, ...shown.lines.map(line => line.text)].join('\n');
  for (const cell of check.cells)
    if (/\d/.test(cell) && cell.length > 1) assert.ok(!texts.includes(cell), `${cell} shown in:\n${texts}`);
  return shown;
}

test('the checklist says what the check would find, as the lab goes on', async () => {
  const { browser, page, requests, errors } = await openPage(path.join(build, 'index.html'));
  try {
    await page.goto(`${page.url()}?banc=${BENCH}`);
    await page.waitForSelector('body[data-pret="1"]');
    let shown = await assertAgrees(page);
    assert.equal(shown.summary, 'Incomplet pour le contrôle du professeur : il manque rotor bloqué, marche à vide, balayage du frein.');
    assert.deepEqual(shown.lines.map(line => line.done), [false, false, false, true]);
    assert.equal(await page.getAttribute('#progression', 'aria-labelledby'), 'titre-progression');
    assert.equal(await page.textContent('#titre-progression'), 'Où en suis-je ?');

    // The locked rotor at 0.4 V.
    await choose(page, 'Choix de l\'alimentation', 'cmd-stabilisee');
    await choose(page, 'Choix du moteur', 'cmd-moteur-1');
    await page.check('#mode-couple-bloque');
    await slide(page, 'tension-gros', 2);
    await page.click('#noter');
    shown = await assertAgrees(page);
    assert.equal(shown.lines[0].text, 'Rotor bloqué : fait');
    assert.ok(shown.lines[1].text.startsWith('Marche à vide : à faire, '), shown.lines[1].text);

    // No load at 12 V, then the brake from 10 to 20.
    await slide(page, 'tension-gros', 0);
    await page.check('#mode-couple-frein');
    await slide(page, 'tension-gros', 60);
    await page.click('#noter');
    await page.click('#ouvrir-balayage');
    await page.fill('#balayage-de', '10');
    await page.fill('#balayage-a', '20');
    await page.fill('#balayage-pas', '10');
    await page.click('#balayage button[type=submit]');
    shown = await assertAgrees(page);
    assert.equal(shown.summary, 'Complet pour le contrôle du professeur.');
    assert.ok(shown.lines.every(line => line.done));

    // One point noted four times.
    await slide(page, 'frein-gros', 30);
    for (let i = 0; i < 4; i += 1) await page.click('#noter');
    shown = await assertAgrees(page);
    assert.ok(shown.summary.startsWith('Incomplet'), shown.summary);
    assert.equal(shown.lines[3].text, 'Lignes répétées : une ligne notée plus de 3 fois, à supprimer');

    // Kept over a reload, as the rows are.
    await page.reload();
    await page.waitForSelector('body[data-pret="1"]');
    assert.deepEqual(await progress(page), shown);

    assert.deepEqual(await axeViolations(page), []);
    assert.deepEqual(requests, []);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});
