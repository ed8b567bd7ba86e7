// What the web tests ask of ardemix-bench.js (the command line compiled to
// WebAssembly, under node) and how the pages show the same readings.
import { execFileSync } from 'node:child_process';

// The instruments' elements of the students' page, by the table's column names.
export const INSTRUMENT_IDS = {
  tachometer_text: 'tours',
  ammeter_text: 'ampere',
  voltmeter_text: 'volt',
  torque_text: 'couple',
  brake_percent_text: 'lecture-frein',
  supply_panel_text: 'lecture-alim',
};

// ardemix-bench.js on the script lines, with the page's decimal comma: its
// table, one object a row (the start-up row first).
export function cliRows(benchJs, bench, lines) {
  const out = execFileSync('node', [benchJs, '--bench', String(bench), '--decimal-separator', ','], {
    input: lines.join('\n') + '\n',
    encoding: 'utf8',
  });
  const [header, ...rows] = out.trimEnd().split('\n');
  const names = header.split('\t');
  return rows.map(r => Object.fromEntries(r.split('\t').map((v, i) => [names[i], v])));
}
