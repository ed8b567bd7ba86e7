// The students' documents in the folder handed out: the work sheet, the
// course, the data sheets and the resources reach the browser edition as the
// desktop's run folder holds them, byte for byte, and nothing of the
// teacher's guide comes with them.
//   ARDEMIX_WEB_BUILD=build/web node --test tests/web/documents.test.mjs
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = path.resolve(process.env.ARDEMIX_WEB_BUILD ?? path.join(root, 'build/web'));
const site = path.join(build, 'ardemix-web');
const teacherSite = path.join(build, 'ardemix-enseignant-web');

/** Every file under a folder, as paths relative to it, in name order. */
function files(folder) {
  /** @type {string[]} */
  const found = [];
  const walk = (/** @type {string} */ rel) => {
    for (const name of readdirSync(path.join(folder, rel)).sort()) {
      const child = path.join(rel, name);
      if (statSync(path.join(folder, child)).isDirectory()) walk(child);
      else found.push(child);
    }
  };
  walk('');
  return found;
}

for (const top of ['aide', 'Ressources']) {
  test(`the folder handed out holds run/${top} unchanged`, () => {
    const source = path.join(root, 'run', top);
    const copy = path.join(site, top);
    const expected = files(source);
    assert.ok(expected.length > 0);
    assert.deepEqual(files(copy), expected);
    for (const rel of expected) {
      assert.ok(readFileSync(path.join(copy, rel)).equals(readFileSync(path.join(source, rel))), `${top}/${rel} differs`);
    }
  });
}

test('the teacher\'s guide is not in the folder handed out', () => {
  const guide = readFileSync(path.join(root, 'docs/enseignant/guide.htm'));
  for (const rel of files(site)) {
    assert.notEqual(path.basename(rel), 'guide.htm', rel);
    assert.ok(!readFileSync(path.join(site, rel)).equals(guide), `${rel} is the teacher's guide`);
  }
});

test('the students\' folder holds nothing of the teacher\'s: no check, no teacher\'s page', () => {
  const teacherPages = files(path.join(root, 'web/enseignant'));
  assert.ok(teacherPages.length > 0);
  for (const rel of files(site)) {
    assert.ok(!rel.split(path.sep).includes('enseignant'), rel);
    assert.ok(!/controle|corrige|enseignant/i.test(path.basename(rel)), rel);
  }
  // The teacher's own folder has them, with the model they run.
  for (const rel of teacherPages) assert.ok(statSync(path.join(teacherSite, 'enseignant', rel)).isFile(), rel);
  for (const rel of ['ardemix-enseignant-model.js', 'app/modele.js']) assert.ok(statSync(path.join(teacherSite, rel)).isFile(), rel);
});

test('the students\' model offers none of the teacher\'s calls, which the teacher\'s model has', async () => {
  // Anything the page's model offers, a student can call from the console.
  const teacherCalls = ['checkNotebooks', 'revealBenches', 'handOutBenches', 'answerKeyPage'];
  const load = async file => createRequire(import.meta.url)(file)();
  const students = await load(path.join(site, 'ardemix-model.js'));
  const teacher = await load(path.join(teacherSite, 'ardemix-enseignant-model.js'));
  for (const call of teacherCalls) {
    assert.equal(typeof students[call], 'undefined', call);
    assert.equal(typeof teacher[call], 'function', call);
  }
  // What the students' page runs is in both.
  for (const call of ['Bench', 'Notebook', 'notebookProgress']) {
    assert.equal(typeof students[call], 'function', call);
    assert.equal(typeof teacher[call], 'function', call);
  }
  // Nor does the text of the teacher's report or answer key lie in the
  // students' module, as it does in the teacher's.
  const moduleText = file => {
    const embedded = /data:application\/octet-stream;base64,([A-Za-z0-9+/=]+)/.exec(readFileSync(file, 'latin1'));
    assert.ok(embedded, file);
    return Buffer.from(embedded[1], 'base64').toString('utf8');
  };
  for (const text of ['Dispersion de la classe', 'Bancs dévoilés : ', 'Corrigé : ']) {
    assert.equal(moduleText(path.join(site, 'ardemix-model.js')).includes(text), false, text);
    assert.equal(moduleText(path.join(teacherSite, 'ardemix-enseignant-model.js')).includes(text), true, text);
  }
});
