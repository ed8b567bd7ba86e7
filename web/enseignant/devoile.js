// @ts-check
// Reveals the class's benches after hand-in: the model reads the list or
// the numbers and says each instrument's error and the motors' true
// constants, as `ardemix-bench reveal` does; the page lays them out to
// project or print. Nothing leaves the page.
'use strict';

/**
 * @typedef {{ instrument: string, text: string }} RevealedError
 * @typedef {{ bench: number, names: string[], errors: RevealedError[] }} RevealedBench
 * @typedef {{ name: string, resistance: string, ke: string, k: string, kt: string }} RevealedMotor
 * @typedef {{ benches?: RevealedBench[], motors?: RevealedMotor[], error?: { message: string, line: number } }} RevealResult
 * @typedef {{ revealBenches: (bytes: Uint8Array, separator: string) => RevealResult }} RevealModel
 */

(() => {
  const { element } = /** @type {any} */ (window).ArdemixListe;

  const input = /** @type {HTMLTextAreaElement} */ (element('bancs'));
  const fileInput = /** @type {HTMLInputElement} */ (element('fichier'));
  const reveal = /** @type {HTMLButtonElement} */ (element('devoiler'));
  const state = element('etat');
  const result = element('resultat');
  const benchTable = /** @type {HTMLTableElement} */ (element('erreurs-bancs'));
  const motorTable = /** @type {HTMLTableElement} */ (element('moteurs'));

  /** @type {RevealModel | null} */
  let model = null;
  /** @type {any} */ (window).ArdemixListe.demarrer(state, reveal, 'Prêt : chargez la liste de la classe ou entrez les numéros des bancs.')
    .then((/** @type {RevealModel | null} */ started) => { model = started; });
  const list = /** @type {any} */ (window).ArdemixListe.liste(input, fileInput, state, 'Dévoilez les bancs.');

  /** @param {HTMLTableSectionElement} body @param {string[]} cells */
  function addRow(body, cells) {
    const row = body.insertRow();
    for (const [i, text] of cells.entries()) {
      const cell = i === 0 ? document.createElement('th') : row.insertCell();
      if (i === 0) { cell.setAttribute('scope', 'row'); row.append(cell); }
      cell.textContent = text;
    }
  }

  reveal.addEventListener('click', () => {
    if (!model) return;
    const shown = model.revealBenches(list.bytes(), ',');
    if (shown.error || !shown.benches || !shown.motors) {
      const where = shown.error?.line ? `ligne ${shown.error.line} : ` : '';
      state.textContent = `Rien à dévoiler : ${where}${shown.error?.message ?? 'erreur inconnue'}.`;
      input.focus();
      return;
    }
    // The instruments' columns, in the model's order and words.
    const head = /** @type {HTMLTableRowElement} */ (benchTable.tHead?.rows[0]);
    while (head.cells.length > 2) head.deleteCell(2);
    for (const { instrument } of shown.benches[0].errors) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = instrument;
      head.append(th);
    }
    const benchBody = benchTable.tBodies[0];
    benchBody.replaceChildren();
    for (const bench of shown.benches)
      addRow(benchBody, [String(bench.bench), bench.names.join(', ') || '—', ...bench.errors.map(e => e.text)]);
    const motorBody = motorTable.tBodies[0];
    motorBody.replaceChildren();
    for (const motor of shown.motors) addRow(motorBody, [motor.name, motor.resistance, motor.ke, motor.k, motor.kt]);
    result.hidden = false;
    state.textContent = `${shown.benches.length} bancs dévoilés.`;
  });

  element('imprimer').addEventListener('click', () => window.print());
})();
