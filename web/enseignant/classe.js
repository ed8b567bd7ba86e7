// @ts-check
// Hands out the class's benches: the model reads the teacher's list and
// draws the missing numbers (the rule and its messages are the teacher's
// library's, as the check reads the list back), and the page shows the
// sheet to print and the "nom;banc" list to keep. Nothing leaves the page.
'use strict';

/**
 * @typedef {{ names: string[], bench: number, drawn: boolean, line: number }} HandOutGroup
 * @typedef {{ groups?: HandOutGroup[], classList?: string, error?: { message: string, line: number } }} HandOutResult
 * @typedef {{ handOutBenches: (bytes: Uint8Array, seedHigh: number, seedLow: number) => HandOutResult }} HandOutModel
 */

(() => {
  const { element } = /** @type {any} */ (window).ArdemixListe;

  const names = /** @type {HTMLTextAreaElement} */ (element('noms'));
  const fileInput = /** @type {HTMLInputElement} */ (element('fichier'));
  const address = /** @type {HTMLInputElement} */ (element('adresse'));
  const handOut = /** @type {HTMLButtonElement} */ (element('attribuer'));
  const state = element('etat');
  const result = element('resultat');
  const sheet = /** @type {HTMLTableSectionElement} */ (element('feuille').querySelector('tbody'));
  const save = /** @type {HTMLAnchorElement} */ (element('enregistrer'));
  const print = element('imprimer');

  /** @type {HandOutModel | null} */
  let model = null;
  let savedUrl = '';

  /** @type {any} */ (window).ArdemixListe.demarrer(state, handOut, 'Prêt : entrez ou chargez la liste, puis attribuez les numéros.')
    .then((/** @type {HandOutModel | null} */ started) => { model = started; });
  const list = /** @type {any} */ (window).ArdemixListe.liste(names, fileInput, state, 'Attribuez les numéros.');

  /** The address of a group's bench: the students' page with its number. */
  function benchAddress(/** @type {number} */ bench) {
    const page = address.value.trim() || 'index.html';
    return `${page.replace(/[?#].*$/, '')}?banc=${bench}`;
  }

  handOut.addEventListener('click', () => {
    if (!model) return;
    const bytes = list.bytes();
    const seed = new Uint32Array(2);
    crypto.getRandomValues(seed);
    const out = model.handOutBenches(bytes, seed[0], seed[1]);
    if (out.error || !out.groups || out.classList === undefined) {
      const where = out.error?.line ? `ligne ${out.error.line} : ` : '';
      state.textContent = `Numéros non attribués : ${where}${out.error?.message ?? 'erreur inconnue'}.`;
      names.focus();
      return;
    }
    sheet.replaceChildren();
    for (const group of out.groups) {
      const row = sheet.insertRow();
      row.insertCell().textContent = group.names.join(', ');
      row.insertCell().textContent = String(group.bench);
      row.insertCell().textContent = benchAddress(group.bench);
    }
    if (savedUrl) URL.revokeObjectURL(savedUrl);
    savedUrl = URL.createObjectURL(new Blob([out.classList], { type: 'text/csv;charset=utf-8' }));
    save.href = savedUrl;
    result.hidden = false;
    const drawn = out.groups.filter(group => group.drawn).length;
    const students = out.groups.reduce((sum, group) => sum + group.names.length, 0);
    state.textContent = `${out.groups.length} groupes, ${students} élèves : ${drawn} numéros tirés, ${out.groups.length - drawn} repris de la liste. Enregistrez la liste avant d'imprimer la feuille.`;
  });

  print.addEventListener('click', () => window.print());
})();
