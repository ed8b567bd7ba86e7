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
    // Nothing in the console: the model loaded without any request refused.
    assert.deepEqual(tab.logs(), []);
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

test('Firefox: a vertical swipe on a slider leaves it, a sideways drag moves it from where it stands, and + and − step by one', async () => {
  const tab = await openFirefox(`${path.join(site, 'index.html')}?banc=${BENCH}`, { viewport: { width: 360, height: 640 } });
  try {
    await tab.waitFor(ready);
    await tab.evaluate(() => {
      document.getElementById('cmd-stabilisee').click();
      document.getElementById('cmd-moteur-1').click();
    });
    const value = () => tab.evaluate(() => Number(document.getElementById('tension-gros').value));
    const placed = () => tab.evaluate(() => {
      const input = document.getElementById('tension-gros');
      input.scrollIntoView({ block: 'center' });
      const box = input.getBoundingClientRect();
      const thumb = parseFloat(getComputedStyle(input).getPropertyValue('--pouce'));
      const ratio = (Number(input.value) - Number(input.min)) / (Number(input.max) - Number(input.min));
      const [minus, plus] = [...input.closest('.curseur').querySelectorAll('button.pas')].map(b => {
        const r = b.getBoundingClientRect();
        return { x: r.left + r.width / 2, y: r.top + r.height / 2, width: r.width, height: r.height };
      });
      return { left: box.left, width: box.width, y: box.top + box.height / 2, thumbX: box.left + thumb / 2 + ratio * (box.width - thumb),
        perStep: (box.width - thumb) / (Number(input.max) - Number(input.min)), minus, plus };
    });
    const drag = (x, y, dx, dy) => {
      const steps = [{ type: 'pointerMove', x, y }, { type: 'pointerDown', button: 0 }];
      for (let i = 1; i <= 10; i += 1) steps.push({ type: 'pointerMove', x: x + (dx * i) / 10, y: y + (dy * i) / 10, duration: 16 });
      steps.push({ type: 'pointerUp', button: 0 });
      return tab.pointer(steps, 'touch');
    };
    let at = await placed();
    await drag(at.left + at.width * 0.8, at.y, 0, -150);
    assert.equal(await value(), 0, 'a vertical swipe leaves the slider');
    at = await placed();
    await drag(at.thumbX, at.y, 12 * at.perStep, 0);
    const moved = await value();
    assert.ok(Math.abs(moved - 12) <= 2, `a drag of 12 steps' width moved ${moved}`);
    at = await placed();
    for (const button of [at.minus, at.plus]) assert.ok(button.width >= 44 && button.height >= 44, JSON.stringify(button));
    for (const [button, expected] of [[at.plus, moved + 1], [at.minus, moved]]) {
      await tab.pointer([{ type: 'pointerMove', x: button.x, y: button.y }, { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }]);
      assert.equal(await value(), expected);
    }
  } finally {
    await tab.close();
  }
});

test('Firefox: two tabs on one bench noting in the same instant keep every row, in the same order', async () => {
  const address = `${path.join(site, 'index.html')}?banc=${BENCH}`;
  const tab = await openFirefox(address);
  try {
    await tab.waitFor(ready);
    const second = await tab.newTab(address);
    await second.waitFor(ready);
    const tabs = [tab, second];
    for (const [t, motor] of [[tab, 1], [second, 2]]) {
      await t.evaluate(m => {
        document.getElementById('cmd-stabilisee').click();
        document.getElementById(`cmd-moteur-${m}`).click();
        const slider = document.getElementById('tension-gros');
        slider.value = '60';
        slider.dispatchEvent(new Event('input', { bubbles: true }));
      }, motor);
    }
    const burst = async n => {
      for (let i = 0; i < n; i += 1) {
        document.getElementById('noter').click();
        await new Promise(resolve => setTimeout(resolve, i % 3));
      }
    };
    let expected = 0;
    for (const [n, m] of [[1, 1], [6, 4], [10, 3]]) {
      await Promise.all([tab.evaluate(burst, n), second.evaluate(burst, m)]);
      expected += n + m;
    }
    for (const t of tabs) await t.waitFor(n => document.querySelectorAll('#tableau tbody tr').length === n, expected);
    const rows = () => [...document.querySelectorAll('#tableau tbody tr')].map(tr => tr.textContent);
    assert.deepEqual(await second.evaluate(rows), await tab.evaluate(rows));
    assert.equal(await tab.evaluate(k => JSON.parse(localStorage.getItem(k)).length, `ardemix.releve.${BENCH}`), expected);
    await second.close();
  } finally {
    await tab.close();
  }
});
