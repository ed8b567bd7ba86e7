// The teacher's check page (enseignant/controle.html) in Debian's chromium,
// headless, opened from the disk: for each class, the time from the files
// chosen to the report shown, and the peak memory of the whole browser (the
// proportional set size of all its processes, page, worker and GPU, so that
// shared pages count once; sampled every 50 ms) and of its largest process
// (the page's, which runs the worker). Figures only; nothing is asserted.
//
//   node benchmarks/check_page.mjs [build/web] [MOT]
// (playwright-core from tests/web: cd tests/web && npm ci; with a second
// word, only the classes whose name holds it)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { launch } from '../tests/web/browser.mjs';

const build = path.resolve(process.argv[2] ?? 'build/web');
const only = process.argv[3] ?? '';
const benchJs = path.join(build, 'ardemix-bench.js');
const pagePath = path.join(build, 'ardemix-enseignant-web/enseignant/controle.html');

// A notebook of the bench `bench` from the script `lines`, with decimal commas.
function notebook(bench, lines) {
  return execFileSync('node', [benchJs, '--csv', '--bench', String(bench), '--decimal-separator', ','], {
    input: lines.join('\n') + '\n',
    encoding: 'utf8',
    maxBuffer: 64 * 1024 * 1024,
  });
}

// The work sheet's series on the Crouzet: 27 rows.
const workSheet = [
  'supply=stabilised motor=1', 'mode=bloque',
  ...[2, 4, 6, 8, 10].map(c => `coarse=${c}`), 'coarse=0', 'mode=frein',
  ...[10, 20, 30, 40, 50, 60, 70].map(c => `coarse=${c}`),
  ...[10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110].map(b => `coarse=60 brake_coarse=${b}`),
];
// As many rows as the check reads of a file, all different.
const longest = ['supply=stabilised motor=1'];
for (let i = 0; longest.length < 10000; i += 1)
  longest.push(`coarse=${40 + Math.floor(i / 4221) % 36} brake_coarse=${i % 201} brake_fine=${Math.floor(i / 201) % 21}`);

const classes = [
  ['30 carnets du travail (27 lignes)', b => notebook(b, workSheet)],
  ['30 carnets de 10 000 lignes', b => notebook(b, longest)],
  ['30 fichiers de 16 Mio', b => {
    const [head, headers, ...rows] = notebook(b, workSheet).split('\r\n');
    const body = rows.filter(Boolean).join('\r\n') + '\r\n';
    return [head, headers, body.repeat(Math.floor((16 * 1024 * 1024 - 1024) / Buffer.byteLength(body)))].join('\r\n');
  }],
];

// The memory of every process of the browser started with `profile` (their PSS), in MiB.
function browserMemory(profile) {
  let kib = 0;
  let largest = 0;
  for (const pid of readdirSync('/proc').filter(name => /^\d+$/.test(name))) {
    try {
      if (!readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes(profile)) continue;
      const rss = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
      if (rss) {
        kib += Number(rss[1]);
        largest = Math.max(largest, Number(rss[1]));
      }
    } catch {
      // A process that ended meanwhile.
    }
  }
  return { all: kib / 1024, largest: largest / 1024 };
}

console.log(`${'classe'.padEnd(36)} ${'temps (s)'.padStart(10)} ${'mémoire (Mio)'.padStart(14)} ${'processus (Mio)'.padStart(14)}`);
for (const [name, make] of classes) {
  if (!name.includes(only)) continue;
  const folder = mkdtempSync(path.join(tmpdir(), 'ardemix-check-page-'));
  const files = [];
  for (let i = 0; i < 30; i += 1) {
    const file = path.join(folder, `groupe-${i}.csv`);
    writeFileSync(file, make(1000 + i));
    files.push(file);
  }
  const browser = await launch();
  try {
    const profile = browser.profile;
    const page = browser.pages()[0] ?? (await browser.newPage());
    page.setDefaultTimeout(600_000);
    await page.goto(`file://${pagePath}`);
    await page.waitForFunction(() => document.getElementById('etat')?.textContent?.startsWith('Prêt'));
    const idle = browserMemory(profile).all;
    let peak = idle;
    let process = 0;
    const sample = () => {
      const now = browserMemory(profile);
      peak = Math.max(peak, now.all);
      process = Math.max(process, now.largest);
    };
    const sampler = setInterval(sample, 50);
    const start = Date.now();
    await page.setInputFiles('#fichiers', files);
    // Done once the progress bar is gone and the status line says what was found.
    await page.waitForFunction(() => document.getElementById('avancement')?.hidden
      && !document.getElementById('etat')?.textContent?.startsWith('Contrôle en cours'));
    const seconds = (Date.now() - start) / 1000;
    clearInterval(sampler);
    sample();
    const said = await page.textContent('#etat');
    console.log(`${name.padEnd(36)} ${seconds.toFixed(2).padStart(10)} ${peak.toFixed(0).padStart(14)} ${process.toFixed(0).padStart(14)}   (au repos ${idle.toFixed(0)} Mio) ${said}`);
  } finally {
    await browser.close();
    rmSync(folder, { recursive: true, force: true });
  }
}
