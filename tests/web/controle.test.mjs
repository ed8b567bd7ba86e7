// The teacher's check page (enseignant/controle.html) in Debian's chromium:
// for a class with an honest, an edited and a copied notebook, and a file
// that is no notebook, the page's report is `ardemix-bench check --html`'s
// byte for byte, and its list of files not checked the command's messages
// (without the program's name), whether the teacher chooses the folder, the
// files or drops them; nothing leaves the page and axe-core finds no fault.
//
//   ARDEMIX_WEB_BUILD=build/web node --test tests/web/controle.test.mjs
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { axeViolations, openPage } from './browser.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = path.resolve(process.env.ARDEMIX_WEB_BUILD ?? path.join(root, 'build/web'));
const benchJs = path.join(build, 'ardemix-bench.js');
// In the folder handed out, as the teacher opens it from the disk.
const pagePath = path.join(build, 'ardemix-enseignant-web/enseignant/controle.html');
const script = readFileSync(path.join(root, 'scripts/crosscheck/stabilised-motor1.bench'));

let work;
let classFolder;
const names = ['copie.csv', 'honnete.csv', 'modifie.csv', 'notes.txt'];

function notebook(benchNumber) {
  return execFileSync('node', [benchJs, '--csv', '--bench', String(benchNumber)], { input: script, encoding: 'utf8' });
}

before(() => {
  work = mkdtempSync(path.join(tmpdir(), 'ardemix-controle-'));
  // The class's folder; its name has an accent, as a teacher's might.
  classFolder = path.join(work, 'rendus 2de é');
  mkdirSync(classFolder);
  const honest = notebook(101);
  // Edited: one reading of the fifth line changed.
  const lines = notebook(102).split('\r\n');
  const cells = lines[4].split(',');
  cells[5] = (Number(cells[5]) + 0.5).toFixed(2);
  lines[4] = cells.join(',');
  // Copied: the honest student's rows under another bench number.
  const copied = honest.replace('Banc n° 101', 'Banc n° 103');
  assert.notEqual(copied, honest);
  writeFileSync(path.join(classFolder, 'honnete.csv'), honest);
  writeFileSync(path.join(classFolder, 'modifie.csv'), lines.join('\r\n'));
  writeFileSync(path.join(classFolder, 'copie.csv'), copied);
  writeFileSync(path.join(classFolder, 'notes.txt'), 'Ceci n\'est pas un relevé.\n');
});
after(() => rmSync(work, { recursive: true, force: true }));

// The command's messages as the page lists them: without the program's name.
function withoutProgram(messages) {
  return messages.replaceAll(/^ardemix-bench: /gm, '');
}

function expected(args) {
  const run = spawnSync('node', [benchJs, 'check', '--html', ...args], { cwd: args.length === 1 ? work : classFolder, encoding: 'buffer' });
  return { status: run.status, report: run.stdout, errors: withoutProgram(run.stderr.toString('utf8')) };
}

// Drops the class's files on the page as a drag from the file manager does
// (files only: a synthetic drag carries no folder).
async function dropFiles(page) {
  const files = names.map(name => ({ name, bytes: [...readFileSync(path.join(classFolder, name))] }));
  await page.evaluate(files => {
    const transfer = new DataTransfer();
    for (const { name, bytes } of files) transfer.items.add(new File([new Uint8Array(bytes)], name));
    const zone = document.getElementById('depot');
    zone.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    zone.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, files);
}

test('the check page gives check --html\'s report, with nothing sent, for a folder, files or a drop', async () => {
  const { browser, page, requests, errors } = await openPage(pagePath, { viewport: { width: 1366, height: 768 } });
  try {
    await page.waitForFunction(() => document.getElementById('etat').textContent.startsWith('Prêt'));
    assert.deepEqual(await axeViolations(page), [], 'before a check');

    const cases = [
      ['the folder chosen', [path.basename(classFolder)], () => page.setInputFiles('#dossier', classFolder)],
      ['the files chosen', names, () => page.setInputFiles('#fichiers', names.map(n => path.join(classFolder, n)))],
      ['the files dropped', names, () => dropFiles(page)],
    ];
    const reports = new Map();
    for (const [how, args, choose] of cases) {
      const want = expected(args);
      // Every kind of row is in the report, and a file is refused.
      assert.equal(want.status, 2, how);
      for (const verdict of ['conforme', 'copiée', 'aucun point du banc'])
        assert.ok(want.report.toString('utf8').includes(verdict), `${how}: ${verdict}`);
      assert.match(want.errors, /notes\.txt/);

      await page.evaluate(() => { document.getElementById('etat').textContent = ''; });
      await choose();
      await page.waitForFunction(() => /contrôlé|relevés/.test(document.getElementById('etat').textContent));
      const shown = await page.evaluate(() => ({
        srcdoc: document.getElementById('rapport').srcdoc,
        messages: document.getElementById('messages').textContent,
        state: document.getElementById('etat').textContent,
      }));
      assert.equal(shown.srcdoc, want.report.toString('utf8'), how);
      assert.equal(shown.messages, want.errors, how);
      assert.match(shown.state, /n'ont pas pu être lus comme des relevés/, how);

      // The download is the report's bytes.
      const [download] = await Promise.all([page.waitForEvent('download'), page.click('#telecharger')]);
      assert.equal(download.suggestedFilename(), 'controle.html');
      const saved = readFileSync(await download.path());
      assert.deepEqual(saved, want.report, how);
      if (reports.has(args)) assert.deepEqual(saved, reports.get(args), `${how}: the same files give the same report`);
      reports.set(args, saved);
    }
    assert.deepEqual(await axeViolations(page), [], 'with a report shown');
    assert.deepEqual(requests, []);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

test('a file over the check\'s limit is refused unread, and one the browser cannot read is named in the report; the rest is checked', async () => {
  const folder = path.join(work, 'avec gros');
  mkdirSync(folder);
  writeFileSync(path.join(folder, 'honnete.csv'), readFileSync(path.join(classFolder, 'honnete.csv')));
  // A video left in the folder, say: past the 16 MiB limit.
  writeFileSync(path.join(folder, 'video.csv'), Buffer.alloc(17 * 1024 * 1024, 'x'));
  const { browser, page, requests, errors } = await openPage(pagePath, { viewport: { width: 1366, height: 768 } });
  const shown = () => page.evaluate(() => ({
    srcdoc: document.getElementById('rapport').srcdoc,
    messages: document.getElementById('messages').textContent,
    state: document.getElementById('etat').textContent,
  }));
  try {
    await page.waitForFunction(() => document.getElementById('etat').textContent.startsWith('Prêt'));
    const want = spawnSync('node', [benchJs, 'check', '--html', 'avec gros'], { cwd: work, encoding: 'utf8' });
    assert.equal(want.status, 2);
    assert.match(want.stderr, /video\.csv : plus de 16 Mio/);
    await page.setInputFiles('#dossier', folder);
    await page.waitForFunction(() => /contrôlé|relevés/.test(document.getElementById('etat').textContent));
    let now = await shown();
    assert.equal(now.srcdoc, want.stdout);
    assert.equal(now.messages, withoutProgram(want.stderr));

    // Dropped with a file that has gone since it was chosen.
    const honest = [...readFileSync(path.join(folder, 'honnete.csv'))];
    await page.evaluate(() => { document.getElementById('etat').textContent = ''; });
    await page.evaluate(bytes => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(bytes)], 'honnete.csv'));
      transfer.items.add(new File(['x'], 'perdu.csv'));
      const files = [...transfer.files];
      // The browser's refusal of a file removed from the disk.
      files[1].arrayBuffer = () => Promise.reject(new DOMException('disparu', 'NotReadableError'));
      const drop = new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true });
      Object.defineProperty(drop, 'dataTransfer', {
        value: { items: files.map(file => ({ kind: 'file', webkitGetAsEntry: () => null, getAsFile: () => file })) },
      });
      document.getElementById('depot').dispatchEvent(drop);
    }, honest);
    await page.waitForFunction(() => /contrôlé|relevés/.test(document.getElementById('etat').textContent));
    now = await shown();
    // The command's report with a file it cannot open in the place of the
    // one the browser could not read: the same but for the reason.
    const missing = spawnSync('node', [benchJs, 'check', '--html', 'honnete.csv', 'perdu.csv'], { cwd: folder, encoding: 'utf8' });
    assert.equal(missing.status, 2);
    const reason = /perdu\.csv : (.*)\n/.exec(missing.stderr)[1];
    const browserReason = 'lecture impossible : le navigateur n\'a pas pu lire ce fichier';
    assert.equal(now.srcdoc, missing.stdout.replace(reason, browserReason));
    assert.equal(now.messages, `perdu.csv : ${browserReason}\n`);
    assert.match(now.state, /n'ont pas pu être lus comme des relevés/);
    assert.deepEqual(requests, []);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

// The work sheet's series on the Crouzet: the locked rotor by 0.4 V to 2 V,
// no load by 2 V to 14 V, the brake sweep at 12 V from 0 to 110 by 10.
const workSheet = [
  'supply=stabilised motor=1', 'mode=bloque',
  ...[2, 4, 6, 8, 10].map(c => `coarse=${c}`), 'coarse=0', 'mode=frein',
  ...[10, 20, 30, 40, 50, 60, 70].map(c => `coarse=${c}`),
  ...[10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110].map(b => `coarse=60 brake_coarse=${b}`),
].join('\n') + '\n';

function workSheetNotebook(benchNumber) {
  return execFileSync('node', [benchJs, '--csv', '--bench', String(benchNumber), '--decimal-separator', ','], { input: workSheet, encoding: 'utf8' });
}

// What the page shows once its status line says what the check found.
async function reportShown(page) {
  await page.waitForFunction(() => /contrôlé|relevés/.test(document.getElementById('etat').textContent));
  return page.evaluate(() => document.getElementById('rapport').srcdoc);
}

test('each notebook\'s own answer key is in the page\'s report, and the benches revealed once asked, as check --html [--devoiler] gives them', async () => {
  const folder = path.join(work, 'corriges');
  mkdirSync(folder);
  const files = ['groupe-a.csv', 'groupe-b.csv'];
  writeFileSync(path.join(folder, files[0]), workSheetNotebook(101));
  writeFileSync(path.join(folder, files[1]), workSheetNotebook(202));
  const command = extra => spawnSync('node', [benchJs, 'check', '--html', ...extra, ...files], { cwd: folder, encoding: 'utf8' });
  const { browser, page, requests, errors } = await openPage(pagePath, { viewport: { width: 1366, height: 768 } });
  try {
    await page.waitForFunction(() => document.getElementById('etat').textContent.startsWith('Prêt'));
    const plain = command([]);
    assert.equal(plain.status, 0, plain.stderr);
    for (const bench of [101, 202]) assert.ok(plain.stdout.includes(`corrigé de son banc (n° ${bench})`), String(bench));
    assert.ok(!plain.stdout.includes('Bancs dévoilés'));
    await page.setInputFiles('#fichiers', files.map(n => path.join(folder, n)));
    assert.equal(await reportShown(page), plain.stdout);

    // Asked for after the check: the same files checked again, the benches revealed.
    const revealed = command(['--devoiler']);
    assert.equal(revealed.status, 0, revealed.stderr);
    assert.ok(revealed.stdout.includes('Bancs dévoilés'));
    await page.evaluate(() => { document.getElementById('etat').textContent = ''; });
    await page.check('#devoiler');
    assert.equal(await reportShown(page), revealed.stdout);
    assert.deepEqual(await axeViolations(page), []);
    assert.deepEqual(requests, []);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

test('the check says how far it has gone and can be cancelled; the next check runs whole', async () => {
  const folder = path.join(work, 'lourds');
  mkdirSync(folder);
  // Notebooks near the size limit: the sweep's rows over and over.
  const honest = workSheetNotebook(4242);
  const [head, ...rows] = honest.split('\r\n');
  const body = rows.slice(1).filter(Boolean).join('\r\n') + '\r\n';
  const big = [head, rows[0], body.repeat(Math.floor(15 * 1024 * 1024 / body.length))].join('\r\n');
  const heavy = ['a.csv', 'b.csv', 'c.csv', 'd.csv'];
  for (const name of heavy) writeFileSync(path.join(folder, name), big);
  const { browser, page, requests, errors } = await openPage(pagePath, { viewport: { width: 1366, height: 768 } });
  try {
    await page.waitForFunction(() => document.getElementById('etat').textContent.startsWith('Prêt'));
    // Every status the page shows, in order.
    await page.evaluate(() => {
      const seen = [];
      /** @type {any} */ (window).seen = seen;
      const state = document.getElementById('etat');
      new MutationObserver(() => seen.push(state.textContent)).observe(state, { childList: true, characterData: true, subtree: true });
    });
    await page.setInputFiles('#fichiers', heavy.map(n => path.join(folder, n)));
    await page.waitForFunction(() => /lecture du fichier 2 sur 4/.test(document.getElementById('etat').textContent));
    assert.equal(await page.isVisible('#avancement'), true);
    assert.deepEqual(await axeViolations(page), [], 'during a check');
    await page.click('#annuler');
    assert.equal(await page.textContent('#etat'), 'Contrôle annulé : aucun rapport.');
    assert.equal(await page.isVisible('#annuler'), false);
    assert.equal(await page.isVisible('#rapport'), false);
    const seen = await page.evaluate(() => /** @type {any} */ (window).seen);
    assert.ok(seen.includes('Contrôle en cours : lecture du fichier 1 sur 4…'), seen.join('\n'));

    // The next check, of files a worker can finish: read, then each notebook replayed, then the report.
    const small = ['x.csv', 'y.csv', 'z.csv'];
    small.forEach((name, i) => writeFileSync(path.join(folder, name), workSheetNotebook(300 + i)));
    await page.evaluate(() => { /** @type {any} */ (window).seen.length = 0; });
    await page.setInputFiles('#fichiers', small.map(n => path.join(folder, n)));
    const report = await reportShown(page);
    assert.equal(report, spawnSync('node', [benchJs, 'check', '--html', ...small], { cwd: folder, encoding: 'utf8' }).stdout);
    const after = await page.evaluate(() => /** @type {any} */ (window).seen);
    const expectedOrder = [
      'Contrôle en cours : lecture du fichier 1 sur 3…', 'Contrôle en cours : lecture du fichier 3 sur 3…',
      'Contrôle en cours : carnet 1 sur 3 rejoué sur son banc…', 'Contrôle en cours : carnet 3 sur 3 rejoué sur son banc…',
    ];
    const at = expectedOrder.map(text => after.indexOf(text));
    assert.ok(at.every((i, k) => i >= 0 && (k === 0 || i > at[k - 1])), after.join('\n'));
    assert.equal(await page.isVisible('#avancement'), false);
    assert.deepEqual(requests, []);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});
