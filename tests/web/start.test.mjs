// The students' page as it opens: nothing in the console (the model loads
// without any request the content security policy refuses), no broken
// picture before a state has one, and the constants shown only by the
// teacher's reglages.js, never by the address a student can type.
//
//   ARDEMIX_WEB_BUILD=build/web node --test tests/web/start.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import path from 'node:path';
import { openPage } from './browser.mjs';
import { BENCH, build, choose, folderWithSettings, openStudentPage, readyBench, sweep } from './studentpage.mjs';

test('the students\' and the teacher\'s pages load with nothing in the console', async () => {
  const pages = [
    ['index.html', () => document.body.dataset.pret === '1'],
    ['enseignant/controle.html', () => (document.getElementById('etat')?.textContent ?? '').startsWith('Prêt')],
  ];
  for (const [file, ready] of pages) {
    const { browser, page, errors } = await openPage('about:blank');
    try {
      const logged = [];
      page.on('console', m => { if (m.type() === 'error' || m.type() === 'warning') logged.push(`${m.type()}: ${m.text().slice(0, 200)}`); });
      await page.goto(`file://${path.join(build, file)}`);
      await page.waitForFunction(ready);
      assert.deepEqual(logged, [], file);
      assert.deepEqual(errors, [], file);
    } finally {
      await browser.close();
    }
  }
});

// Every picture on the page: shown and loaded, or not shown at all.
const pictures = page => page.$$eval('img', images => images.map(img => ({
  id: img.id,
  shown: img.getClientRects().length > 0,
  loaded: img.complete && img.naturalWidth > 0,
  src: img.getAttribute('src') ?? '',
})));

test('no picture is shown until a state has one, and each shown picture has loaded', async () => {
  const { browser, page, errors } = await openStudentPage();
  try {
    assert.deepEqual((await pictures(page)).filter(p => p.shown), [], 'nothing at start');
    await choose(page, 'Choix du moteur', 'cmd-moteur-1');
    assert.deepEqual((await pictures(page)).filter(p => p.shown), [], 'a motor alone has no picture');
    for (const [supply, contact, file] of [['stabilisee', null, 'image/moteur.jpg'], ['batterie', null, 'image/batO.jpg'], ['batterie', 'contact-ferme', 'image/batF.jpg']]) {
      if (contact) await page.click(`#${contact}`);
      else await choose(page, 'Choix de l\'alimentation', `cmd-${supply}`);
      await page.waitForFunction(() => /** @type {HTMLImageElement} */ (document.getElementById('image-banc')).complete);
      assert.deepEqual((await pictures(page)).filter(p => p.shown), [{ id: 'image-banc', shown: true, loaded: true, src: file }]);
    }
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

// What the page shows of the constants: their lines and the model's curves.
async function constantsShown(page) {
  return page.evaluate(() => ({
    lines: !(/** @type {HTMLElement} */ (document.getElementById('constantes')).hidden) &&
      (document.getElementById('constantes-resume')?.textContent ?? '') !== '',
    modelCurves: document.querySelectorAll('#courbes polyline').length,
  }));
}

test('the address cannot show the constants; the folder\'s reglages.js can', async () => {
  const shown = folderWithSettings({ constantes: true });
  try {
    const cases = [
      ['the address asks', undefined, `?banc=${BENCH}&constantes=1`, false],
      ['the address asks, with true', undefined, `?constantes=true&banc=${BENCH}`, false],
      ['reglages.js shows them', shown.folder, `?banc=${BENCH}`, true],
      ['reglages.js shows them, the address says no', shown.folder, `?banc=${BENCH}&constantes=0`, true],
    ];
    for (const [name, folder, query, expected] of cases) {
      const { browser, page, errors } = await openStudentPage({ folder, query });
      try {
        await readyBench(page);
        await page.focus('#tension-gros');
        for (let i = 0; i < 6; i += 1) await page.keyboard.press('PageUp');
        await sweep(page, 0, 120, 20);
        const seen = await constantsShown(page);
        assert.equal(seen.lines, expected, name);
        assert.equal(seen.modelCurves > 0, expected, name);
        assert.deepEqual(errors, [], name);
      } finally {
        await browser.close();
      }
    }
  } finally {
    shown.remove();
  }
});
