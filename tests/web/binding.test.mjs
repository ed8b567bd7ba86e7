// The page's model (ardemix-model.js) against ardemix-bench.js, both built
// from the same sources by scripts/web.sh: the binding must give the command
// line's bytes for the same steps (and the command line the native build's,
// which scripts/crosscheck.sh wasm checks).
//
//   ARDEMIX_WEB_BUILD=build/web node --test tests/web/
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = path.resolve(process.env.ARDEMIX_WEB_BUILD ?? path.join(root, 'build/web'));
const benchJs = path.join(build, 'ardemix-bench.js');
const script = path.join(root, 'scripts/crosscheck/stabilised-motor1.bench');
const scriptLines = readFileSync(script, 'utf8').split('\n');

let model;
let work;
before(async () => {
  const createArdemixModel = createRequire(import.meta.url)(path.join(build, 'ardemix-model.js'));
  model = await createArdemixModel();
  work = mkdtempSync(path.join(tmpdir(), 'ardemix-web-'));
});
after(() => rmSync(work, { recursive: true, force: true }));

function cli(args, options = {}) {
  return execFileSync('node', [benchJs, ...args], { encoding: 'utf8', ...options });
}

// Runs the script's lines on a fresh bench as ardemix-bench does: each line
// that holds words is applied, then solved.
function runScript(bench, onStep) {
  let line = 0;
  for (const text of scriptLines) {
    line += 1;
    if (text.trim() === '' || text.trim().startsWith('#')) continue;
    assert.equal(bench.applyScriptLine(text), '', `line ${line}`);
    bench.solve();
    onStep(line);
  }
}

test('the table of a script is the command line\'s, row for row', () => {
  for (const [benchNumber, separator] of [[4242, ','], [0, '.']]) {
    const bench = new model.Bench(benchNumber, separator);
    const rows = [model.tableHeader(), bench.tableRow(0)];
    runScript(bench, line => rows.push(bench.tableRow(line)));
    bench.delete();
    const expected = cli(['--bench', String(benchNumber), '--decimal-separator', separator, script]);
    assert.equal(rows.join('\n') + '\n', expected);
  }
});

test('the notebook CSV of noted rows is the command line\'s, byte for byte', () => {
  for (const separator of [',', '.']) {
    const bench = new model.Bench(4242, separator);
    const rows = [];
    runScript(bench, () => rows.push(bench.currentRow()));
    bench.delete();
    const csv = Buffer.from(model.notebookCsv(rows, 4242, separator));
    assert.deepEqual(csv, cli(['--csv', '--bench', '4242', '--decimal-separator', separator, script], { encoding: 'buffer' }));
    // The table's cells are the CSV's first columns.
    const cells = model.measurementCells(rows[rows.length - 1], separator);
    assert.equal(cells.length, model.measurementHeaders().length);
    assert.ok(model.notebookCsvHeaders().slice(0, cells.length).every((h, i) => h === model.measurementHeaders()[i]));
  }
});

test('the class check gives the command line\'s report, messages and findings', () => {
  // Two students' notebooks, the second one altered in one reading cell.
  const files = {};
  for (const [name, number] of [['eleve1.csv', 101], ['eleve2.csv', 102]]) {
    const bench = new model.Bench(number, '.');
    const rows = [];
    runScript(bench, () => rows.push(bench.currentRow()));
    bench.delete();
    files[name] = Buffer.from(model.notebookCsv(rows, number, '.')).toString('utf8');
  }
  const lines = files['eleve2.csv'].split('\r\n');
  const cells = lines[4].split(',');
  cells[6] = String(Number(cells[6]) + 1);
  lines[4] = cells.join(',');
  files['eleve2.csv'] = lines.join('\r\n');

  const entries = [];
  for (const [name, text] of Object.entries(files)) {
    writeFileSync(path.join(work, name), text);
    const bytes = new Uint8Array(Buffer.from(text));
    entries.push({ path: name, size: bytes.length, bytes });
  }
  // A file the page could not read stands where the command line finds none.
  const cases = [
    [['eleve1.csv', 'eleve2.csv'], entries],
    [['absent.csv'], [{ path: 'absent.csv', size: 0 }]],
  ];
  for (const [args, given] of cases) {
    const report = model.checkNotebooks(given, null);
    for (const [html, written] of [[[], report.text], [['--html'], report.html]]) {
      const expected = spawnSync('node', [benchJs, 'check', ...html, ...args], { cwd: work, encoding: 'utf8' });
      const reason = /absent\.csv : (.*)\n/.exec(expected.stderr)?.[1];
      const browser = 'lecture impossible : le navigateur n\'a pas pu lire ce fichier';
      assert.equal(written, reason ? expected.stdout.replace(reason, browser) : expected.stdout, args.join(' '));
      assert.deepEqual(report.problems, expected.stderr.split('\n').filter(Boolean)
        .map(line => line.replace(/^ardemix-bench: /, '').replace(reason ?? '\0', browser)), args.join(' '));
    }
    // Flagged when a line of the report is: the command's "!" lines.
    assert.equal(report.flagged, /^! /m.test(report.text), args.join(' '));
  }
  // The altered row is found: not every row is its bench's.
  assert.equal(model.checkNotebooks(entries, null).flagged, true);
});

test('settings out of the bench\'s range are refused and change nothing', () => {
  const bench = new model.Bench(7, ',');
  bench.chooseStabilisedSupply();
  assert.equal(bench.chooseMotor(1), true);
  assert.equal(bench.storeVoltageCoarse(60), true);
  const before = bench.solve();
  const row = bench.tableRow(1);
  for (const refused of [
    () => bench.storeVoltageCoarse(model.coarseVoltageMax + 1),
    () => bench.storeVoltageFine(-1),
    () => bench.storeBrakeCoarse(model.coarseBrakeMax + 1),
    () => bench.storeBrakeFine(model.fineBrakeMax + 1),
    () => bench.chooseMotor(model.motorCount + 1),
    () => bench.setSupplyKind(3),
  ]) {
    assert.equal(refused(), false);
  }
  assert.deepEqual(bench.readout(), before);
  assert.equal(bench.tableRow(1), row);
  // A bad script word: the command line's message, the state as before it.
  const message = bench.applyScriptLine('coarse=76');
  const expected = spawnSync('node', [benchJs], { input: 'supply=stabilised\ncoarse=76\n', encoding: 'utf8' });
  assert.equal(expected.status, 2);
  assert.equal(expected.stderr, `ardemix-bench: ligne 2 : ${message}\n`);
  assert.equal(bench.solve().voltmeterText, before.voltmeterText);
  bench.delete();
});

test('the notebook: noted and swept rows are points of the bench, its CSV and constants the check\'s', () => {
  const bench = new model.Bench(4242, ',');
  assert.equal(bench.applyScriptLine('supply=stabilised motor=3 coarse=30'), '');
  bench.solveRunningPoint();
  const notebook = new model.Notebook();
  notebook.noteFrom(bench);
  // The Mabuchi at 6 V stalls before the brake's end: the sweep stops there,
  // having noted the stall point, and puts the brake back.
  const stalled = notebook.sweep(bench, 0, model.coarseBrakeMax, 20);
  assert.equal(stalled.ran, true);
  assert.notEqual(stalled.stalledAt, null);
  assert.equal(stalled.noted, stalled.stalledAt / 20 + 1);
  assert.equal(notebook.rows().at(-1).speed, 0);
  assert.equal(bench.coarseBrake(), 0);
  // The Crouzet at 12 V runs the whole range.
  assert.equal(bench.applyScriptLine('motor=1 coarse=60'), '');
  bench.solveRunningPoint();
  const whole = notebook.sweep(bench, 0, 100, 10);
  assert.deepEqual([whole.noted, whole.stalledAt], [11, null]);
  assert.equal(notebook.rowCount(), 1 + stalled.noted + whole.noted);
  const empty = notebook.sweep(bench, 50, 40, 10);
  assert.deepEqual([empty.ran, empty.noted], [false, 0]);

  const csv = Buffer.from(notebook.csv(4242, ','));
  assert.deepEqual(csv, Buffer.from(model.notebookCsv(notebook.rows(), 4242, ',')));
  const check = model.checkNotebooks([{ path: 'notebook.csv', size: csv.length, bytes: new Uint8Array(csv) }], null);
  // Every row is the bench's; the summary only says the locked rotor is missing.
  assert.equal(check.flagged, true, check.text);
  assert.deepEqual(check.problems, []);
  const rows = notebook.rowCount();
  assert.ok(check.text.includes(`${rows} lignes, ${rows} conformes`), check.text);
  assert.ok(check.text.includes('  incomplet : il manque : rotor bloqué\n'), check.text);

  // Without the teacher's choice the view holds the points only: no
  // constants, no fitted line, no model.
  assert.equal(notebook.constantsShown(), false);
  const hidden = notebook.view(',');
  assert.deepEqual([hidden.constants, hidden.constantsSummary, hidden.constantsSource], [[], '', '']);
  assert.ok(hidden.plots.every(plot => plot.points.length === whole.noted && plot.fit === null && plot.model.length === 0));
  notebook.showConstants(true);

  // The shown series is the last sweep's; its constants are the ones the
  // check derives from the same rows.
  const view = notebook.view(',');
  assert.equal(view.series.length, 2);
  assert.deepEqual(view.shown, view.series[1].key);
  assert.equal(view.plots.length, 4);
  assert.ok(view.plots.every(plot => plot.points.length === whole.noted));
  for (const constant of view.constants) {
    const line = check.text.split('\n').find(l => l.trimStart().startsWith(constant.label));
    assert.ok(line?.includes(` ${constant.text} `), `${constant.label}: ${line}`);
  }
  notebook.chooseSeries(view.series[0].key);
  assert.deepEqual(notebook.shownSeries(), view.series[0].key);
  assert.notDeepEqual(notebook.view(',').constants, view.constants);

  // Export, then clearing.
  assert.equal(notebook.unexportedRows(), notebook.rowCount());
  assert.notEqual(notebook.closeNote(), '');
  notebook.markExported();
  assert.deepEqual([notebook.unexportedRows(), notebook.closeNote()], [0, '']);
  notebook.clear();
  assert.deepEqual([notebook.rowCount(), notebook.shownSeries()], [0, null]);
  notebook.delete();
  bench.delete();
});

test('the page\'s supply and motor commands leave the settings the window\'s chains do', () => {
  // From a bench set away from rest, each command against the model's rule;
  // out-of-range commands are refused and change nothing.
  const cases = [
    ['supply', 2, b => model.afterSupplyCommand(b, 2)],
    ['supply', 1, b => model.afterSupplyCommand(b, 1)],
    ['motor', 3, b => model.afterMotorCommand(b, 3)],
    ['supply', 0, null],
    ['supply', 3, null],
    ['motor', 0, null],
    ['motor', model.motorCount + 1, null],
  ];
  for (const [command, value, rule] of cases) {
    const bench = new model.Bench(4242, ',');
    assert.equal(bench.applyScriptLine('supply=stabilised motor=1 coarse=50 fine=7 brake_coarse=30 brake_fine=4'), '');
    bench.solve();
    const before = bench.settings();
    const shown = bench.readout();
    const readout = command === 'supply' ? bench.supplyCommand(value) : bench.motorCommand(value);
    if (rule === null) {
      assert.equal(readout, null, `${command} ${value}`);
      assert.deepEqual(bench.settings(), before, `${command} ${value}`);
      assert.deepEqual(bench.readout(), shown, `${command} ${value}`);
    } else {
      assert.deepEqual(bench.settings(), { ...rule(before), start: model.StartFrom.AsItIs }, `${command} ${value}`);
      // The motor stands still after a command: the tachometer reads 0.
      assert.equal(readout.tachometerText, '0', `${command} ${value}`);
      assert.equal(bench.turning(), false);
    }
    bench.delete();
  }
});
