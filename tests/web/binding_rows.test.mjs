// The notebook's row commands as the page's model gives them (binding_rows.cpp):
// one row removed and put back at its place, the rows exported counted
// through both, and the question before a change of bench.
//
//   ARDEMIX_WEB_BUILD=build/web node --test tests/web/binding_rows.test.mjs
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import path from 'node:path';
import { before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = path.resolve(process.env.ARDEMIX_WEB_BUILD ?? path.join(root, 'build/web'));

let model;
before(async () => {
  model = await createRequire(import.meta.url)(path.join(build, 'ardemix-model.js'))();
});

test('a row removed goes back to its place; the rows exported are counted through both', () => {
  const bench = new model.Bench(4242, ',');
  const notebook = new model.Notebook();
  try {
    bench.supplyCommand(1);
    bench.motorCommand(1);
    const coarseVoltage = model.catalogue().sliders.find(s => s.slug === 'tension-gros').control;
    for (const position of [20, 40, 60]) {
      bench.moveSlider(coarseVoltage, position);
      notebook.noteFrom(bench);
    }
    notebook.markExported();
    const rows = notebook.rows();
    assert.equal(model.canUndoRemoval(notebook), false);
    for (const outside of [-1, 3]) assert.equal(model.removeRow(notebook, outside), '', `index ${outside}`);
    assert.equal(model.removeRow(notebook, 1), 'Mesure n° 2 supprimée (Ctrl+Z pour la remettre).');
    assert.deepEqual(notebook.rows(), [rows[0], rows[2]]);
    assert.equal(notebook.unexportedRows(), 0);
    assert.equal(model.canUndoRemoval(notebook), true);
    assert.equal(model.undoRemoval(notebook), 'Mesure n° 2 remise.');
    assert.deepEqual(notebook.rows(), rows);
    assert.equal(notebook.unexportedRows(), 0);
    assert.equal(model.undoRemoval(notebook), '', 'one undo only');
    notebook.noteFrom(bench);
    assert.equal(model.changeBenchQuestion(notebook), 'Changer de banc et effacer le relevé ?\nLe relevé d\'une mesure n\'a pas été exporté.');
  } finally {
    notebook.delete();
    bench.delete();
  }
});
