// The teacher's class-list page (enseignant/classe.html) in Debian's
// chromium: a class's names get distinct benches drawn by the model, the
// sheet gives each group its number and the address of its bench, the list
// saved reads back in the check as handed out, and a list at fault is said
// with its line. Nothing leaves the page; axe-core finds no fault.
//
//   ARDEMIX_WEB_BUILD=build/web node --test tests/web/classe.test.mjs
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { axeViolations, openPage } from './browser.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = path.resolve(process.env.ARDEMIX_WEB_BUILD ?? path.join(root, 'build/web'));
const benchJs = path.join(build, 'ardemix-bench.js');
const pagePath = path.join(build, 'ardemix-enseignant-web/enseignant/classe.html');

test('the class-list page hands out distinct benches, prints each group\'s address and saves the list the check reads', async () => {
  const work = mkdtempSync(path.join(tmpdir(), 'ardemix-classe-'));
  const { browser, page, requests, errors } = await openPage(pagePath);
  try {
    await page.waitForFunction(() => document.getElementById('etat')?.textContent?.startsWith('Prêt'));
    assert.deepEqual(await axeViolations(page), [], 'before a list');

    // A list at fault is said with its line, and nothing is handed out.
    await page.fill('#noms', 'Léa Martin\nléa martin\n');
    await page.click('#attribuer');
    assert.equal(await page.textContent('#etat'),
      'Numéros non attribués : ligne 2 : l\'élève « léa martin » est déjà à la ligne 1.');
    assert.equal(await page.isHidden('#resultat'), true);

    const names = ['Léa Martin + Jean Dupont', 'Émile Müller;4242', ...Array.from({ length: 28 }, (_, i) => `Élève ${i + 1}`)];
    await page.fill('#noms', names.join('\n'));
    await page.fill('#adresse', 'https://ent.exemple.fr/ardemix/index.html');
    await page.click('#attribuer');
    await page.waitForSelector('#resultat:not([hidden])');
    assert.equal(await page.textContent('#etat'),
      '30 groupes, 31 élèves : 29 numéros tirés, 1 repris de la liste. Enregistrez la liste avant d\'imprimer la feuille.');
    const rows = await page.$$eval('#feuille tbody tr', trs => trs.map(tr => [...tr.cells].map(td => td.textContent)));
    assert.equal(rows.length, 30);
    assert.deepEqual(rows[0][0], 'Léa Martin, Jean Dupont');
    assert.deepEqual(rows[1], ['Émile Müller', '4242', 'https://ent.exemple.fr/ardemix/index.html?banc=4242']);
    const benches = rows.map(row => Number(row[1]));
    assert.equal(new Set(benches).size, 30, 'every group has a bench of its own');
    for (const [i, row] of rows.entries()) {
      assert.ok(Number.isInteger(benches[i]) && benches[i] >= 0 && benches[i] <= 999999, row[1]);
      assert.equal(row[2], `https://ent.exemple.fr/ardemix/index.html?banc=${row[1]}`);
    }
    assert.deepEqual(await axeViolations(page), [], 'with the sheet');

    // The list saved: a student a line, a pair's two on their group's bench.
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#enregistrer')]);
    const saved = path.join(work, 'liste-classe.csv');
    await download.saveAs(saved);
    const lines = readFileSync(saved, 'utf8').replace(/^\uFEFF/, '').split('\r\n');
    assert.deepEqual(lines.slice(0, 4), ['nom;banc', `Léa Martin;${benches[0]}`, `Jean Dupont;${benches[0]}`, 'Émile Müller;4242']);
    assert.equal(lines.length, 31 + 2);

    // The check reads it back: Émile's notebook, from his bench, is his.
    const script = readFileSync(path.join(root, 'scripts/crosscheck/stabilised-motor1.bench'));
    const notebook = path.join(work, 'Émile Müller.csv');
    writeFileSync(notebook, execFileSync('node', [benchJs, '--csv', '--bench', '4242'], { input: script }));
    const check = spawnSync('node', [benchJs, 'check', '--classe', path.basename(saved), path.basename(notebook)], { cwd: work, encoding: 'utf8' });
    assert.equal(check.stderr, '');
    assert.match(check.stdout, /\n  Émile Müller +4242 +Émile Müller\.csv +4242 /);
    assert.match(check.stdout, /\n! Léa Martin +\d+ +— /);

    // Printed, the sheet alone: no list to edit, no buttons.
    await page.emulateMedia({ media: 'print' });
    assert.equal(await page.isVisible('#feuille'), true);
    for (const hidden of ['#noms', '#attribuer', '#imprimer', 'header']) assert.equal(await page.isVisible(hidden), false, hidden);

    assert.deepEqual(requests, []);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    rmSync(work, { recursive: true, force: true });
  }
});

test('the reveal page shows each bench\'s errors as ardemix-bench reveal says them, and the motors\' true constants', async () => {
  const { browser, page, requests, errors } = await openPage(path.join(build, 'ardemix-enseignant-web/enseignant/devoile.html'));
  try {
    await page.waitForFunction(() => document.getElementById('etat')?.textContent?.startsWith('Prêt'));
    await page.fill('#bancs', '17 banc');
    await page.click('#devoiler');
    assert.equal(await page.textContent('#etat'), 'Rien à dévoiler : ligne 1 : « banc » n\'est pas un numéro de banc : pas un nombre entier.');

    await page.fill('#bancs', 'nom;banc\nLéa Martin;81517\nJean Dupont;81517\nZoé;4242\n');
    await page.click('#devoiler');
    await page.waitForSelector('#resultat:not([hidden])');
    const rows = await page.$$eval('#erreurs-bancs tbody tr', trs => trs.map(tr => [...tr.cells].map(td => td.textContent)));
    const head = await page.$$eval('#erreurs-bancs thead th', ths => ths.map(th => th.textContent));
    assert.deepEqual(head, ['Banc', 'Élèves', 'Ampèremètre', 'Compte-tours', 'Voltmètre', 'Mesure de couple']);
    // The command line's rows: "  81517  +0,84 %  …", the same texts in the same order.
    const cli = execFileSync('node', [benchJs, 'reveal', '--decimal-separator', ',', '81517', '4242'], { encoding: 'utf8' }).split('\n');
    const cliRow = (/** @type {string} */ bench) => cli.find(line => line.startsWith(`  ${bench} `))?.trim().split(/ {2,}/);
    assert.deepEqual(rows, [
      ['81517', 'Léa Martin, Jean Dupont', ...cliRow('81517').slice(1)],
      ['4242', 'Zoé', ...cliRow('4242').slice(1)],
    ]);
    const motors = await page.$$eval('#moteurs tbody tr', trs => trs.map(tr => [...tr.cells].map(td => td.textContent)));
    assert.deepEqual(motors[0], ['Crouzet 82 830 501', '0,5195', '3,369', '32,17', '33,7']);
    assert.equal(motors.length, 3);
    assert.deepEqual(await axeViolations(page), []);
    assert.deepEqual(requests, []);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});
