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
// The teacher's pages' model: the students' with the teacher's library.
let teacherModel;
let work;
before(async () => {
  const createArdemixModel = createRequire(import.meta.url)(path.join(build, 'ardemix-model.js'));
  model = await createArdemixModel();
  teacherModel = await createRequire(import.meta.url)(path.join(build, 'ardemix-enseignant-model.js'))();
  work = mkdtempSync(path.join(tmpdir(), 'ardemix-web-'));
});
after(() => rmSync(work, { recursive: true, force: true }));

function cli(args, options = {}) {
  return execFileSync('node', [benchJs, ...args], { encoding: 'utf8', ...options });
}

// The settings a script line leaves, read as ardemix-bench reads its words:
// each word changes only what it names. The binding has no script words;
// this is the test's own reading, to drive it by the same steps.
function settingsAfter(before, line) {
  const s = { ...before, start: model.StartFrom.AsItIs };
  for (const word of line.trim().split(/\s+/)) {
    const [name, value] = word.split('=');
    if (name === 'motor') s.motor = Number(value);
    else if (name === 'supply') Object.assign(s, value === 'battery' ? { supply: 2, contactOpen: true } : { supply: 1 });
    else if (name === 'coarse') s.voltageCoarse = Number(value);
    else if (name === 'fine') s.voltageFine = Number(value);
    else if (name === 'brake_coarse') s.brakeCoarse = Number(value);
    else if (name === 'brake_fine') s.brakeFine = Number(value);
    else if (name === 'contact') s.contactOpen = value === 'open';
    else if (name === 'mode') s.lockedRotor = value === 'bloque';
    else if (name === 'rest') s.start = model.StartFrom.Rest;
    else throw new Error(`word ${word}`);
  }
  return s;
}

/** One script line on the bench, one solve: the readout, or the refusal. */
const apply = (bench, line) => bench.applyAndSolve(settingsAfter(bench.settings(), line));

// Runs the script's lines on a fresh bench as ardemix-bench does: each line
// that holds words is applied, then solved.
function runScript(bench, onStep) {
  let line = 0;
  for (const text of scriptLines) {
    line += 1;
    if (text.trim() === '' || text.trim().startsWith('#')) continue;
    assert.equal(typeof apply(bench, text), 'object', `line ${line}`);
    onStep(line);
  }
}

/** ardemix-bench's table, one object a row (the start-up row first). */
function table(text) {
  const [header, ...rows] = text.trimEnd().split('\n');
  const names = header.split('\t');
  return rows.map(r => Object.fromEntries(r.split('\t').map((v, i) => [names[i], v])));
}

test('the readings and texts of a script are the command line\'s, bit for bit', () => {
  for (const [benchNumber, separator] of [[4242, ','], [0, '.']]) {
    const bench = new model.Bench(benchNumber, separator);
    const shown = [{ readout: bench.readout(), readings: bench.readings() }];
    runScript(bench, () => shown.push({ readout: bench.readout(), readings: bench.readings() }));
    bench.delete();
    const expected = table(cli(['--bench', String(benchNumber), '--decimal-separator', separator, script]));
    assert.equal(shown.length, expected.length);
    shown.forEach(({ readout, readings }, i) => {
      const row = expected[i];
      assert.deepEqual(readings, { tachometer: row.tachometer, ammeter: row.ammeter, voltmeter: row.voltmeter, torque: row.torque }, `row ${i}`);
      assert.deepEqual(readout, {
        tachometerText: row.tachometer_text, brakePercentText: row.brake_percent_text, ammeterText: row.ammeter_text,
        voltmeterText: row.voltmeter_text, supplyPanelText: row.supply_panel_text, torqueText: row.torque_text,
        brakeModeEnabled: row.brake_mode_enabled === '1',
      }, `row ${i}`);
    });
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
    const report = teacherModel.checkNotebooks(given, null);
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
  assert.equal(teacherModel.checkNotebooks(entries, null).flagged, true);
});

/** The catalogue's slider of that slug. */
const slider = slug => model.catalogue().sliders.find(s => s.slug === slug);

test('what the bench cannot take is refused in the model\'s words and changes nothing', () => {
  const bench = new model.Bench(7, ',');
  assert.equal(typeof bench.supplyCommand(1), 'object');
  assert.equal(typeof bench.motorCommand(1), 'object');
  const before = bench.moveSlider(slider('tension-gros').control, 60);
  const readings = bench.readings();
  const coarseBrake = slider('frein-gros');
  const motors = model.catalogue().motors.length;
  for (const [refused, said] of [
    [() => bench.moveSlider(slider('tension-gros').control, slider('tension-gros').max + 1), `position hors de l'intervalle 0..${slider('tension-gros').max}`],
    [() => bench.moveSlider(slider('tension-fin').control, -1), `position hors de l'intervalle 0..${slider('tension-fin').max}`],
    [() => bench.moveSlider(coarseBrake.control, coarseBrake.max + 1), `position hors de l'intervalle 0..${coarseBrake.max}`],
    [() => bench.selectContact(false), 'demande la batterie'],
    [() => bench.motorCommand(motors + 1), `moteur hors de l'intervalle 0..${motors}`],
    [() => bench.motorCommand(0), `moteur hors de l'intervalle 1..${motors}`],
    [() => bench.supplyCommand(3), 'alimentation hors de l\'intervalle 0..2'],
    [() => bench.applyAndSolve({ ...bench.settings(), brakeFine: 99 }), `position hors de l'intervalle 0..${slider('frein-fin').max}`],
  ]) {
    assert.equal(refused(), said);
  }
  assert.deepEqual(bench.readout(), before);
  assert.deepEqual(bench.readings(), readings);
  // The same words as ardemix-bench's for the same refusal.
  const expected = spawnSync('node', [benchJs], { input: `supply=stabilised\ncoarse=${slider('tension-gros').max + 1}\n`, encoding: 'utf8' });
  assert.equal(expected.status, 2);
  assert.equal(expected.stderr, `ardemix-bench: ligne 2 : coarse=${slider('tension-gros').max + 1} : position hors de l'intervalle 0..${slider('tension-gros').max}\n`);
  bench.delete();
});

test('the notebook: noted and swept rows are points of the bench, its CSV and constants the check\'s', () => {
  const bench = new model.Bench(4242, ',');
  apply(bench, 'supply=stabilised motor=3 coarse=30');
  bench.solveRunningPoint();
  const notebook = new model.Notebook();
  notebook.noteFrom(bench);
  // The Mabuchi at 6 V stalls before the brake's end: the sweep stops there,
  // having noted the stall point, and puts the brake back.
  const stalled = notebook.sweep(bench, 0, slider('frein-gros').max, 20);
  assert.equal(stalled.ran, true);
  assert.notEqual(stalled.stalledAt, null);
  assert.equal(stalled.noted, stalled.stalledAt / 20 + 1);
  assert.equal(notebook.rows().at(-1).speed, 0);
  assert.equal(bench.coarseBrake(), 0);
  // The Crouzet at 12 V runs the whole range.
  apply(bench, 'motor=1 coarse=60');
  bench.solveRunningPoint();
  const whole = notebook.sweep(bench, 0, 100, 10);
  assert.deepEqual([whole.noted, whole.stalledAt], [11, null]);
  assert.equal(notebook.rowCount(), 1 + stalled.noted + whole.noted);
  const empty = notebook.sweep(bench, 50, 40, 10);
  assert.deepEqual([empty.ran, empty.noted], [false, 0]);

  const csv = Buffer.from(notebook.csv(4242, ','));
  assert.deepEqual(csv, Buffer.from(model.notebookCsv(notebook.rows(), 4242, ',')));
  const check = teacherModel.checkNotebooks([{ path: 'notebook.csv', size: csv.length, bytes: new Uint8Array(csv) }], null);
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
    ['motor', model.catalogue().motors.length + 1, null],
  ];
  for (const [command, value, rule] of cases) {
    const bench = new model.Bench(4242, ',');
    apply(bench, 'supply=stabilised motor=1 coarse=50 fine=7 brake_coarse=30 brake_fine=4');
    const before = bench.settings();
    const shown = bench.readout();
    const readout = command === 'supply' ? bench.supplyCommand(value) : bench.motorCommand(value);
    if (rule === null) {
      assert.equal(typeof readout, 'string', `${command} ${value}`);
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

test('the series are named as the student set them, never by the supply\'s true voltage', () => {
  const bench = new model.Bench(4242, ',');
  const notebook = new model.Notebook();
  for (const line of ['supply=stabilised motor=1 coarse=60', 'supply=battery contact=closed motor=2']) {
    apply(bench, line);
    bench.solveRunningPoint();
    notebook.noteFrom(bench);
  }
  const labels = notebook.view(',').series.map(s => s.label);
  assert.deepEqual(labels, [
    'Crouzet 82 830 501 — Alimentation stabilisée, tension gros 60 fin 0 — Couple frein',
    'Maxon RE30 268 193 — Batterie, contact fermé — Couple frein',
  ]);
  notebook.delete();
  bench.delete();
});

test('a motor added to the catalogue is offered by the binding, with its data sheet, and turns', async () => {
  const createFixture = createRequire(import.meta.url)(path.join(build, 'ardemix-model-fourthmotor.js'));
  const fixture = await createFixture();
  assert.equal(fixture.catalogue().motors.length, 3);
  fixture.installFourthMotor();
  const catalogue = fixture.catalogue();
  assert.deepEqual(catalogue.motors.map(m => m.caption), [
    ...model.catalogue().motors.map(m => m.caption), 'Moteur Essai FX 12']);
  assert.ok(catalogue.documents.some(d => d.caption === 'Moteur Essai FX 12' && d.path === 'aide/essai/moteur essai.htm'));
  const bench = new fixture.Bench(4242, ',');
  bench.supplyCommand(1);
  assert.equal(typeof bench.motorCommand(4), 'object');
  const coarse = catalogue.sliders.find(s => s.slug === 'tension-gros');
  assert.ok(Number(bench.moveSlider(coarse.control, 60).tachometerText) > 100);
  assert.equal(bench.motorCommand(5), 'moteur hors de l\'intervalle 0..4');
  bench.delete();
});
