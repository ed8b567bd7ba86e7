// The students' page in Debian's chromium, headless, opened from the disk as
// a student opens the handed-out folder: its instruments and its notebook
// CSV against ardemix-bench.js for the same steps, the notebook kept over a
// reload, no horizontal scroll on a phone or a laptop, no accessibility
// violation, and no request leaving the machine.
//
//   ARDEMIX_WEB_BUILD=build/web node --test tests/web/page.test.mjs
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { cliRows, INSTRUMENT_IDS } from './benchcli.mjs';
import { axeViolations, openPage } from './browser.mjs';
import { folderWithSettings, openStudentPage } from './studentpage.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = path.resolve(process.env.ARDEMIX_WEB_BUILD ?? path.join(root, 'build/web'));
const benchJs = path.join(build, 'ardemix-bench.js');
const BENCH = 4242;

let work;
before(() => {
  work = mkdtempSync(path.join(tmpdir(), 'ardemix-page-'));
});
after(() => rmSync(work, { recursive: true, force: true }));

async function open(query = `?banc=${BENCH}`, viewport) {
  const opened = await openPage(`${path.join(build, 'index.html')}`, viewport ? { viewport } : {});
  if (query) await opened.page.goto(`${opened.page.url()}${query}`);
  await opened.page.waitForSelector('body[data-pret="1"]');
  return opened;
}

async function instruments(page) {
  return page.evaluate(ids => Object.fromEntries(Object.entries(ids).map(([k, id]) => [k, document.getElementById(id).textContent])), INSTRUMENT_IDS);
}

// A small deterministic generator, so that a failing walk can be replayed.
function generator(seed) {
  let s = seed >>> 0;
  return n => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s % n;
  };
}

async function choose(page, menu, button) {
  await page.click(`summary:text-is("${menu}")`);
  await page.click(`#${button}`);
}

const SLIDERS = [
  ['tension-fin', 'fine', 'stabilisee'],
  ['tension-gros', 'coarse', 'stabilisee'],
  ['frein-fin', 'brake_fine'],
  ['frein-gros', 'brake_coarse'],
];
const KEYS = ['ArrowRight', 'ArrowLeft', 'ArrowUp', 'PageUp', 'PageDown', 'End', 'Home', 'ArrowRight', 'PageUp'];

test('a random walk of clicks and keys shows the instruments ardemix-bench prints', async () => {
  for (const [seed, supply, motor] of [[1, 'stabilisee', 1], [2, 'batterie', 3], [3, 'stabilisee', 2]]) {
    const { browser, page, requests, errors } = await open();
    try {
      const random = generator(seed);
      await choose(page, 'Choix de l\'alimentation', `cmd-${supply}`);
      await choose(page, 'Choix du moteur', `cmd-moteur-${motor}`);
      // The commands on a fresh bench are the script's words for them.
      let pending = [`supply=${supply === 'stabilisee' ? 'stabilised' : 'battery'}`, `motor=${motor}`];
      const lines = [];
      const shown = [];
      for (let step = 0; step < 40; step += 1) {
        const kind = random(10);
        let word = null;
        if (kind < 7) {
          const [id, name, needs] = SLIDERS[random(SLIDERS.length)];
          if (needs && needs !== supply) continue;
          const before = await page.inputValue(`#${id}`);
          await page.focus(`#${id}`);
          await page.keyboard.press(KEYS[random(KEYS.length)]);
          const now = await page.inputValue(`#${id}`);
          if (now !== before) word = `${name}=${now}`;
        } else {
          const radios = supply === 'batterie'
            ? [['contact-ouvert', 'contact=open'], ['contact-ferme', 'contact=closed'], ['mode-couple-frein', 'mode=frein'], ['mode-couple-bloque', 'mode=bloque']]
            : [['mode-couple-frein', 'mode=frein'], ['mode-couple-bloque', 'mode=bloque']];
          const [id, w] = radios[random(radios.length)];
          const state = await page.$eval(`#${id}`, el => ({ checked: el.checked, disabled: el.disabled }));
          if (state.checked || state.disabled) continue;
          await page.click(`#${id}`);
          word = w;
        }
        if (word === null) continue;
        lines.push([...pending, word].join(' '));
        pending = [];
        shown.push(await instruments(page));
      }
      assert.ok(shown.length > 10, `seed ${seed}: the walk moved the bench`);
      const expected = cliRows(benchJs, BENCH, lines).slice(1);
      assert.equal(expected.length, shown.length);
      shown.forEach((texts, i) => {
        const row = expected[i];
        assert.deepEqual(texts, Object.fromEntries(Object.keys(texts).map(k => [k, row[k]])), `seed ${seed}, step ${i + 1}: ${lines[i]}`);
      });
      assert.deepEqual(errors, []);
      assert.deepEqual(requests, []);
    } finally {
      await browser.close();
    }
  }
});

// What a command can change on the page, besides the instruments.
async function controls(page) {
  return page.evaluate(() => {
    const byId = id => /** @type {HTMLInputElement} */ (document.getElementById(id));
    return {
      sliders: ['tension-fin', 'tension-gros', 'frein-fin', 'frein-gros'].map(id => byId(id).value),
      brakeMode: byId('mode-couple-bloque').checked ? 'bloque' : byId('mode-couple-frein').checked ? 'frein' : 'aucun',
      lockHint: !byId('conseil-verrou').hidden,
      lockWarning: !byId('alerte-verrou').hidden,
      motor: byId('titre-moteur').textContent,
    };
  });
}

test('before any supply a motor command changes only the motor headline; the first supply resets the controls', async () => {
  const { browser, page, errors } = await open();
  try {
    await page.focus('#frein-gros');
    for (let i = 0; i < 3; i += 1) await page.keyboard.press('ArrowRight');
    await page.click('#mode-couple-bloque');
    const set = await controls(page);
    assert.deepEqual({ ...set, motor: undefined }, {
      sliders: ['0', '0', '0', '3'], brakeMode: 'bloque', lockHint: false, lockWarning: true, motor: undefined,
    });
    const readings = await instruments(page);
    await choose(page, 'Choix du moteur', 'cmd-moteur-2');
    const afterMotor = await controls(page);
    assert.deepEqual({ ...afterMotor, motor: set.motor }, set, 'only the headline changed');
    assert.notEqual(afterMotor.motor, set.motor);
    assert.deepEqual(await instruments(page), readings);
    // The notebook's refusal, in the model's words, names the page's menus.
    await page.click('#noter');
    assert.equal(await page.textContent('#message-releve'),
      'Rien n\'a été noté : choisissez d\'abord une alimentation (menu « Choix de l\'alimentation »).');
    assert.equal(await page.locator('#tableau tbody tr').count(), 0);
    await choose(page, 'Choix de l\'alimentation', 'cmd-stabilisee');
    assert.deepEqual({ ...(await controls(page)), motor: undefined }, {
      sliders: ['0', '0', '0', '0'], brakeMode: 'frein', lockHint: true, lockWarning: false, motor: undefined,
    });
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

async function downloadCsv(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#exporter-csv')]);
  return readFileSync(await download.path());
}

async function sweep(page, from, to, stepSize) {
  await page.click('#ouvrir-balayage');
  await page.fill('#balayage-de', String(from));
  await page.fill('#balayage-a', String(to));
  await page.fill('#balayage-pas', String(stepSize));
  await page.click('#balayage button[type=submit]');
}

test('the CSV after a sweep is ardemix-bench --csv\'s, byte for byte, and a reload keeps the rows', async () => {
  const { browser, page, requests, errors } = await open();
  try {
    // Noting before a supply and a motor is refused.
    await page.keyboard.press('Control+m');
    assert.equal(await page.textContent('#message-releve'),
      'Rien n\'a été noté : choisissez d\'abord une alimentation (menu « Choix de l\'alimentation ») et un moteur (menu « Choix du moteur »).');
    assert.equal(await page.locator('#tableau tbody tr').count(), 0);

    await choose(page, 'Choix de l\'alimentation', 'cmd-stabilisee');
    await choose(page, 'Choix du moteur', 'cmd-moteur-1');
    await page.$eval('#tension-gros', el => {
      el.value = '60';
      el.dispatchEvent(new Event('input', { bubbles: true }));
    });
    // The point shown, noted, then a sweep from the next brake position on:
    // each row one solve, as each line of the script is.
    await page.keyboard.press('Control+m');
    await sweep(page, 20, 120, 20);
    const noted = await page.locator('#tableau tbody tr').count();
    assert.ok(noted >= 3, 'the sweep noted rows');
    const lines = ['supply=stabilised motor=1 coarse=60'];
    for (let i = 1; i < noted; i += 1) lines.push(`brake_coarse=${20 * i}`);
    const file = path.join(work, 'sweep.bench');
    writeFileSync(file, lines.join('\n') + '\n');
    const expected = execFileSync('node', [benchJs, '--csv', '--bench', String(BENCH), '--decimal-separator', ',', file]);
    assert.deepEqual(await downloadCsv(page), expected);

    // A point noted with Ctrl+M, then a reload: the rows and the CSV stay.
    await page.focus('#frein-fin');
    await page.keyboard.press('Control+m');
    assert.equal(await page.textContent('#message-releve'), `Mesure n° ${noted + 1} notée.`);
    const before = await downloadCsv(page);
    await page.reload();
    await page.waitForSelector('body[data-pret="1"]');
    assert.equal(await page.locator('#tableau tbody tr').count(), noted + 1);
    assert.deepEqual(await downloadCsv(page), before);
    assert.equal(await page.textContent('#banc'), `Banc n° ${BENCH}`);
    // Opened again without a number, the page goes on with the last bench and its rows.
    await page.goto(page.url().replace(/\?.*$/, ''));
    await page.waitForSelector('body[data-pret="1"]');
    assert.equal(await page.textContent('#banc'), `Banc n° ${BENCH}`);
    assert.deepEqual(await downloadCsv(page), before);

    // "Effacer le relevé" asks first: refused, the rows stay; accepted, they go.
    page.once('dialog', d => d.dismiss());
    await page.click('#effacer');
    assert.equal(await page.locator('#tableau tbody tr').count(), noted + 1);
    page.once('dialog', d => d.accept());
    await page.click('#effacer');
    assert.equal(await page.locator('#tableau tbody tr').count(), 0);
    assert.deepEqual(errors, []);
    assert.deepEqual(requests, []);
  } finally {
    await browser.close();
  }
});

test('the printed report (Imprimer → PDF) has the title, students, class, date, bench, series, table and curves, and no controls', async () => {
  const { browser, page, errors } = await open();
  try {
    await choose(page, 'Choix de l\'alimentation', 'cmd-stabilisee');
    await choose(page, 'Choix du moteur', 'cmd-moteur-1');
    await page.fill('#noms', 'Alice Martin, Bob Durand');
    await page.fill('#classe', '1re STI2D');
    await page.focus('#tension-gros');
    for (let i = 0; i < 6; i += 1) await page.keyboard.press('PageUp');
    await sweep(page, 0, 120, 20);
    const rows = await page.locator('#tableau tbody tr').count();
    const firstRow = await page.$$eval('#tableau tbody tr:first-child td', cells => cells.map(c => c.textContent));
    const series = await page.$eval('#serie', el => /** @type {HTMLSelectElement} */ (el).selectedOptions[0].textContent);
    // Named by the sliders as set: the supply's true voltage would give the
    // voltmeter's error away.
    assert.match(series, /^Crouzet 82 830 501 — Alimentation stabilisée, tension gros \d+ fin 0 — Couple frein$/);
    // Nowhere a series named by its readings: no voltage beside a supply's name.
    const named = [...await page.$$eval('#serie option, #tableau tbody td', all => all.map(e => e.textContent ?? ''))];
    for (const text of named) assert.doesNotMatch(text, /(stabilisée|Batterie)\s+\d+,\d+\s*V/, text);
    const file = path.join(work, 'compte-rendu.pdf');
    // As the browser's "Imprimer → PDF" does: the print media, after beforeprint.
    await page.pdf({ path: file, format: 'A4' });
    const text = execFileSync('pdftotext', ['-raw', file, '-'], { encoding: 'utf8' });
    const today = new Date().toLocaleDateString('fr-FR');
    for (const part of ['compte rendu de mesures', `Banc n° ${BENCH} — Alice Martin, Bob Durand — classe 1re STI2D — ${today}`,
      `Série tracée : ${series}`, 'Vitesse (tr/min)', 'Courant (A)', 'Puissance utile (W)', 'Rendement (%)', firstRow.slice(1).join(' ')]) {
      assert.ok(text.includes(part), `the report holds « ${part} »:\n${text}`);
    }
    assert.equal(text.split('\n').filter(line => line.includes('Crouzet 82 830 501 Alimentation stabilisée')).length, rows);

    // The curves as files: an SVG with the four charts, a PNG picture of them.
    const saved = async button => {
      const [download] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
      return { name: download.suggestedFilename(), bytes: readFileSync(await download.path()) };
    };
    // Named as the desktop names its exports: what, the bench, the day.
    const now = new Date();
    const day = `${now.getFullYear()}-${String(now.getMonth() + 1).padStart(2, '0')}-${String(now.getDate()).padStart(2, '0')}`;
    const svg = await saved('#exporter-svg');
    assert.equal(svg.name, `courbes-banc-${BENCH}-${day}.svg`);
    const svgText = svg.bytes.toString('utf8');
    assert.match(svgText, /^(<\?xml[^>]*>\s*)?<svg[^>]*xmlns="http:\/\/www\.w3\.org\/2000\/svg"/);
    for (const title of ['Vitesse (tr/min)', 'Courant (A)', 'Puissance utile (W)', 'Rendement (%)']) assert.ok(svgText.includes(title), title);
    const png = await saved('#exporter-png');
    assert.equal(png.name, `courbes-banc-${BENCH}-${day}.png`);
    assert.deepEqual([...png.bytes.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    const [width, height] = [png.bytes.readUInt32BE(16), png.bytes.readUInt32BE(20)];
    assert.ok(width >= 600 && height >= 400, `a readable picture: ${width} × ${height}`);
    for (const control of ['Noter la mesure', 'Choix du moteur', 'Exporter', 'Série tracée :\n'])
      assert.ok(!text.includes(control), `no control in the report: « ${control} »`);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

test('a storage the browser refuses, or that does not read back, stops nothing and loses nothing', async () => {
  const key = `ardemix.releve.${BENCH}`;
  const rows = page => page.locator('#tableau tbody tr').count();
  const message = page => page.textContent('#message-releve');
  {
    const { browser, page, errors } = await open();
    try {
      await choose(page, 'Choix de l\'alimentation', 'cmd-stabilisee');
      await choose(page, 'Choix du moteur', 'cmd-moteur-1');
      await page.keyboard.press('Control+m');
      await page.keyboard.press('Control+m');
      // Two rows of the model's, then what another version or a hand could leave.
      const tampered = await page.evaluate(k => {
        const kept = JSON.parse(/** @type {string} */ (localStorage.getItem(k)));
        kept.push({}, { ...kept[0], voltage: 'douze' }, { ...kept[0], motorIndex: 0 });
        const text = JSON.stringify(kept);
        localStorage.setItem(k, text);
        return text;
      }, key);
      // A second tab on the same bench reads them back, and sets aside what it cannot.
      const second = await browser.newPage();
      await second.goto(page.url());
      await second.waitForSelector('body[data-pret="1"]');
      assert.equal(await rows(second), 2);
      assert.equal(await message(second),
        'Le relevé gardé dans le navigateur n\'a pas pu être relu (3 lignes sur 5) : il est mis de côté, rien n\'est effacé.');
      assert.equal(await second.evaluate(k => localStorage.getItem(`${k}.illisible`), key), tampered);

      // Points noted in either tab are kept with the other's.
      await choose(second, 'Choix de l\'alimentation', 'cmd-stabilisee');
      await choose(second, 'Choix du moteur', 'cmd-moteur-1');
      await second.keyboard.press('Control+m');
      await page.waitForFunction(() => document.querySelectorAll('#tableau tbody tr').length === 3);
      await page.keyboard.press('Control+m');
      await second.waitForFunction(() => document.querySelectorAll('#tableau tbody tr').length === 4);
      assert.equal(await page.evaluate(k => JSON.parse(/** @type {string} */ (localStorage.getItem(k))).length, key), 4);
      await second.close();

      await page.evaluate(k => localStorage.setItem(k, '{pas du JSON'), key);
      const third = await browser.newPage();
      await third.goto(page.url());
      await third.waitForSelector('body[data-pret="1"]');
      assert.equal(await rows(third), 0);
      assert.match(await message(third), /\(le relevé entier\)/);
      // Set aside beside what was set aside before, which stays.
      const asides = await third.evaluate(k => Object.keys(localStorage).filter(name => name.startsWith(`${k}.illisible`)).sort()
        .map(name => localStorage.getItem(name)), key);
      assert.deepEqual(asides, [tampered, '{pas du JSON']);
      assert.deepEqual(errors, []);
    } finally {
      await browser.close();
    }
  }
  {
    // Cookies blocked: the browser throws on the storage itself.
    const { browser, page, errors } = await openPage(path.join(build, 'index.html'));
    try {
      await page.addInitScript(() => Object.defineProperty(window, 'localStorage', {
        get() { throw new DOMException('refusé', 'SecurityError'); },
      }));
      await page.goto(`${page.url()}?banc=${BENCH}`);
      await page.waitForSelector('body[data-pret="1"]');
      const notKept = 'Le navigateur n\'a pas gardé le relevé : exportez-le en CSV avant de fermer la page.';
      assert.equal(await message(page), notKept);
      await choose(page, 'Choix de l\'alimentation', 'cmd-stabilisee');
      await choose(page, 'Choix du moteur', 'cmd-moteur-1');
      await page.keyboard.press('Control+m');
      assert.equal(await rows(page), 1);
      assert.equal(await message(page), `Mesure n° 1 notée. ${notKept}`);
      assert.deepEqual(errors, []);
    } finally {
      await browser.close();
    }
  }
});

test('a bench number the address gets wrong is said, and the page runs on a bench of its own', async () => {
  // The program gives bench numbers from 0 to 999999 only: one past it is
  // refused as any other bad number is, not taken and then failed by the check.
  for (const [query, shown] of [['?banc=abc', 'abc'], ['?banc=1000000', '1000000'], ['?banc=4294967296', '4294967296'],
    ['?banc=-1', '-1']]) {
    const { browser, page, errors } = await open(query);
    try {
      const bench = Number((await page.textContent('#banc')).replace('Banc n° ', ''));
      assert.ok(Number.isInteger(bench) && bench >= 0 && bench <= 999999, query);
      assert.equal(await page.textContent('#message-releve'),
        `« ${shown} » n'est pas un numéro de banc (de 0 à 999999) : ce banc-ci est le n° ${bench}. Demandez l'adresse exacte à votre professeur.`);
      assert.deepEqual(errors, []);
    } finally {
      await browser.close();
    }
  }
});

test('where the model cannot start, both pages say why in French', async () => {
  // Each folder handed out, copied without its model, as a hurried copy might.
  const noWasm = 'ce navigateur n\'exécute pas WebAssembly (trop ancien, ou WebAssembly y est désactivé) : ouvrez la page dans un navigateur récent, Firefox, Chrome, Edge ou Safari';
  const noModel = (/** @type {string} */ folder, /** @type {string} */ model) => `le fichier ${model} manque à côté de la page : copiez le dossier ${folder} en entier`;
  const pages = [
    ['ardemix-web', 'ardemix-model.js', 'index.html', '.rouge', 'Le banc n\'a pas pu démarrer'],
    ['ardemix-enseignant-web', 'ardemix-enseignant-model.js', 'enseignant/controle.html', '#etat', 'Le contrôle n\'a pas pu être chargé'],
  ];
  for (const [folder, model, file, said, failed] of pages) {
    const partial = path.join(work, `${folder}-sans-modele`);
    cpSync(path.join(build, folder), partial, { recursive: true });
    rmSync(path.join(partial, model));
    const cases = [
      ['no WebAssembly', path.join(build, folder), true, noWasm],
      ['no model file', partial, false, noModel(folder, model)],
    ];
    for (const [how, where, withoutWasm, reason] of cases) {
      const { browser, page } = await openPage(path.join(/** @type {string} */ (where), file));
      try {
        if (withoutWasm) {
          await page.addInitScript(() => { delete (/** @type {any} */ (globalThis)).WebAssembly; });
          await page.reload();
        }
        await page.waitForFunction(
          selector => /pas pu/.test(document.querySelector(selector)?.textContent ?? ''), said);
        assert.equal(await page.textContent(said), `${failed} : ${reason}`, `${how}, ${folder}/${file}`);
      } finally {
        await browser.close();
      }
    }
  }
});

test('a phone and a laptop show the page without horizontal scroll or accessibility violation', async () => {
  // With everything the page can show: the constants too, as a teacher's reglages.js allows.
  const shown = folderWithSettings({ constantes: true });
  try {
    for (const viewport of [{ width: 360, height: 740 }, { width: 1366, height: 768 }]) {
      const { browser, page, requests, errors } = await openStudentPage({ folder: shown.folder, viewport });
      try {
        const overflow = () => page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
        assert.equal(await overflow(), 0, `${viewport.width} px, fresh bench`);
        assert.deepEqual(await axeViolations(page), [], `${viewport.width} px, fresh bench`);
        await choose(page, 'Choix de l\'alimentation', 'cmd-batterie');
        await choose(page, 'Choix du moteur', 'cmd-moteur-2');
        await page.click('#contact-ferme');
        await sweep(page, 0, 60, 10);
        assert.ok((await page.locator('#courbes svg').count()) === 4, 'four curves');
        assert.equal(await overflow(), 0, `${viewport.width} px, with the notebook`);
        assert.deepEqual(await axeViolations(page), [], `${viewport.width} px, with the notebook`);
        assert.deepEqual(errors, []);
        assert.deepEqual(requests, []);
      } finally {
        await browser.close();
      }
    }
  } finally {
    shown.remove();
  }
});
