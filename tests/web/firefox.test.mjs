// The students' page and the teacher's check page in Debian's Firefox ESR,
// headless, opened from the disk: the second engine a school's machines
// run. The instruments after real key presses are ardemix-bench's, a noted
// point survives a reload, a phone's width needs no horizontal scroll, and
// the check page's report is `check --html`'s.
//
//   ARDEMIX_WEB_BUILD=build/web node --test tests/web/firefox.test.mjs
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { cliRows, INSTRUMENT_IDS } from './benchcli.mjs';
import { openFirefox } from './firefox.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = path.resolve(process.env.ARDEMIX_WEB_BUILD ?? path.join(root, 'build/web'));
const site = path.join(build, 'ardemix-web');
const benchJs = path.join(build, 'ardemix-bench.js');
const BENCH = 4242;

let work;
before(() => {
  work = mkdtempSync(path.join(tmpdir(), 'ardemix-firefox-test-'));
});
after(() => rmSync(work, { recursive: true, force: true }));

const ready = () => document.body.dataset.pret === '1';
const instruments = ids => Object.fromEntries(Object.entries(ids).map(([k, id]) => [k, document.getElementById(id).textContent]));

test('Firefox: the instruments after key presses are ardemix-bench\'s, a noted point survives a reload, a phone needs no horizontal scroll', async () => {
  const tab = await openFirefox(`${path.join(site, 'index.html')}?banc=${BENCH}`);
  try {
    await tab.waitFor(ready);
    await tab.evaluate(() => {
      document.getElementById('cmd-stabilisee').click();
      document.getElementById('cmd-moteur-1').click();
    });
    const lines = [];
    const shown = [];
    let pending = ['supply=stabilised', 'motor=1'];
    // The coarse voltage up, the brake on, the fine voltage down: each key
    // press that moves a slider is one step of the script.
    const presses = [
      ['tension-gros', 'coarse', ['ArrowRight', 'PageUp', 'PageUp', 'ArrowRight', 'End', 'PageDown']],
      ['frein-gros', 'brake_coarse', ['PageUp', 'ArrowRight', 'PageUp']],
      ['tension-fin', 'fine', ['ArrowRight', 'ArrowRight', 'Home']],
    ];
    for (const [id, word, keys] of presses) {
      await tab.evaluate(id => document.getElementById(id).focus(), id);
      for (const key of keys) {
        const before = await tab.evaluate(id => document.getElementById(id).value, id);
        await tab.press(key);
        const now = await tab.evaluate(id => document.getElementById(id).value, id);
        if (now === before) continue;
        lines.push([...pending, `${word}=${now}`].join(' '));
        pending = [];
        shown.push(await tab.evaluate(instruments, INSTRUMENT_IDS));
      }
    }
    assert.ok(shown.length >= 8, 'the keys moved the sliders');
    const expected = cliRows(benchJs, BENCH, lines).slice(1);
    shown.forEach((texts, i) => {
      assert.deepEqual(texts, Object.fromEntries(Object.keys(texts).map(k => [k, expected[i][k]])), lines[i]);
    });

    await tab.press('m', { control: true });
    assert.equal(await tab.evaluate(() => document.getElementById('message-releve').textContent), 'Mesure n° 1 notée.');
    await tab.reload();
    await tab.waitFor(ready);
    assert.equal(await tab.evaluate(() => document.querySelectorAll('#tableau tbody tr').length), 1);

    await tab.setViewport({ width: 360, height: 740 });
    const widths = await tab.evaluate(() => ({ scroll: document.documentElement.scrollWidth, client: document.documentElement.clientWidth }));
    assert.ok(widths.scroll <= widths.client, `no horizontal scroll at 360 px: ${JSON.stringify(widths)}`);
  } finally {
    await tab.close();
  }
});

test('Firefox: the check page gives check --html\'s report for the files chosen', async () => {
  const script = 'supply=stabilised motor=1 coarse=60\nbrake_coarse=20\nbrake_coarse=40\n';
  const notebook = bench => execFileSync('node', [benchJs, '--csv', '--bench', String(bench)], { input: script, encoding: 'utf8' });
  const honest = notebook(101);
  writeFileSync(path.join(work, 'honnete.csv'), honest);
  writeFileSync(path.join(work, 'copie.csv'), honest.replace('Banc n° 101', 'Banc n° 103'));
  const want = spawnSync('node', [benchJs, 'check', '--html', 'copie.csv', 'honnete.csv'], { cwd: work, encoding: 'utf8' });
  assert.equal(want.status, 3, 'the copy is flagged');

  const tab = await openFirefox(path.join(build, 'ardemix-enseignant-web/enseignant/controle.html'));
  try {
    await tab.waitFor(() => document.getElementById('etat').textContent.startsWith('Prêt'));
    await tab.setFiles('#fichiers', [path.join(work, 'honnete.csv'), path.join(work, 'copie.csv')]);
    await tab.waitFor(() => /contrôlé/.test(document.getElementById('etat').textContent));
    assert.equal(await tab.evaluate(() => document.getElementById('rapport').srcdoc), want.stdout);
  } finally {
    await tab.close();
  }
});
