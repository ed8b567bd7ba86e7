// The teacher's answer-key page (enseignant/corrige.html) in Debian's
// chromium: for a bench number, a motor and a supply, the page shows and
// saves `ardemix-bench report --bench N`'s page byte for byte; a number that
// is no bench's gives the command's reason and no key; nothing leaves the
// page and axe-core finds no fault.
//
//   ARDEMIX_WEB_BUILD=build/web node --test tests/web/corrige.test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { axeViolations, openPage } from './browser.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = path.resolve(process.env.ARDEMIX_WEB_BUILD ?? path.join(root, 'build/web'));
const benchJs = path.join(build, 'ardemix-bench.js');
const pagePath = path.join(build, 'ardemix-enseignant-web/enseignant/corrige.html');

test('the answer key of a bench is report --bench N\'s, shown and saved; a number that is no bench\'s gives none', async () => {
  const { browser, page, requests, errors } = await openPage(pagePath, { viewport: { width: 1366, height: 768 } });
  try {
    await page.waitForFunction(() => document.getElementById('etat').textContent.startsWith('Prêt'));
    assert.deepEqual(await axeViolations(page), [], 'before a key');
    // [bench as typed, motor, supply's option, the command's supply]
    const cases = [[' 4242 ', '1', 'stabilisee', 'stabilised'], ['0', '2', 'stabilisee', 'stabilised'], ['4294967295', '3', 'batterie', 'battery']];
    for (const [typed, motor, supply, commandSupply] of cases) {
      const bench = typed.trim();
      const want = spawnSync('node', [benchJs, 'report', '--motor', motor, '--supply', commandSupply, '--bench', bench], { encoding: 'buffer' });
      assert.equal(want.status, 0, want.stderr.toString());
      await page.fill('#banc', typed);
      await page.selectOption('#moteur', motor);
      await page.selectOption('#alimentation', supply);
      await page.evaluate(() => { document.getElementById('corrige').removeAttribute('srcdoc'); });
      await page.click('#afficher');
      await page.waitForFunction(() => document.getElementById('corrige').hasAttribute('srcdoc'));
      assert.equal(await page.evaluate(() => document.getElementById('corrige').srcdoc), want.stdout.toString('utf8'), typed);
      assert.match(await page.textContent('#etat'), new RegExp(`^Corrigé du banc n° ${bench} : `));
      const [download] = await Promise.all([page.waitForEvent('download'), page.click('#telecharger')]);
      assert.equal(download.suggestedFilename(), `corrige-banc-${bench}.html`);
      assert.deepEqual(readFileSync(await download.path()), want.stdout, typed);
    }
    assert.deepEqual(await axeViolations(page), [], 'with a key shown');

    for (const typed of ['4294967296', '-1', 'douze', '']) {
      const want = spawnSync('node', [benchJs, 'report', '--motor', '1', '--bench', typed], { encoding: 'utf8' });
      assert.notEqual(want.status, 0);
      await page.fill('#banc', typed);
      await page.evaluate(() => { document.getElementById('etat').textContent = ''; });
      await page.click('#afficher');
      const reason = /: (numéro de banc .*)\n/.exec(want.stderr)?.[1];
      assert.ok(reason, want.stderr);
      assert.equal(await page.textContent('#etat'), `Pas de corrigé : ${reason}.`, typed);
      assert.equal(await page.isVisible('#corrige'), false, typed);
    }
    assert.deepEqual(requests, []);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});
