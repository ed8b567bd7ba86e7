// @ts-check
// Hands out the class's benches: the model reads the teacher's list and
// draws the missing numbers (the rule and its messages are the teacher's
// library's, as the check reads the list back), and the page shows the
// sheet to print and the "nom;banc" list to keep. Nothing leaves the page.
'use strict';

/**
 * @typedef {{ names: string[], bench: number, drawn: boolean, line: number }} Group
 * @typedef {{ groups?: Group[], classList?: string, error?: { message: string, line: number } }} HandOut
 * @typedef {{ handOutBenches: (bytes: Uint8Array, seedHigh: number, seedLow: number) => HandOut }} Model
 */

(() => {
  /** @param {string} id */
  function element(id) {
    const found = document.getElementById(id);
    if (!found) throw new Error(`élément ${id} absent de la page`);
    return found;
  }

  const names = /** @type {HTMLTextAreaElement} */ (element('noms'));
  const fileInput = /** @type {HTMLInputElement} */ (element('fichier'));
  const address = /** @type {HTMLInputElement} */ (element('adresse'));
  const handOut = /** @type {HTMLButtonElement} */ (element('attribuer'));
  const state = element('etat');
  const result = element('resultat');
  const sheet = /** @type {HTMLTableSectionElement} */ (element('feuille').querySelector('tbody'));
  const save = /** @type {HTMLAnchorElement} */ (element('enregistrer'));
  const print = element('imprimer');

  /** @type {Model | null} */
  let model = null;
  /** @type {Uint8Array | null} */
  let loaded = null;  // a list loaded from a file, as its bytes, until edited
  let savedUrl = '';

  /** @type {Promise<Model>} */ (/** @type {any} */ (globalThis).ArdemixModele.demarrer()).then(
    started => {
      model = started;
      handOut.disabled = false;
      state.textContent = 'Prêt : entrez ou chargez la liste, puis attribuez les numéros.';
    },
    (/** @type {Error} */ error) => { state.textContent = `La page n'a pas pu être chargée : ${error.message}`; });

  fileInput.addEventListener('change', async () => {
    const file = fileInput.files?.[0];
    if (!file) return;
    try {
      loaded = new Uint8Array(await file.arrayBuffer());
    } catch {
      state.textContent = `Lecture impossible : le navigateur n'a pas pu lire ${file.name}.`;
      return;
    }
    // Shown as text for the teacher to check; handed out from its bytes, so
    // that a list saved by a spreadsheet in its own encoding reads as the
    // check reads it.
    names.value = new TextDecoder().decode(loaded);
    state.textContent = `Liste chargée : ${file.name}. Attribuez les numéros.`;
  });
  names.addEventListener('input', () => { loaded = null; });

  /** The address of a group's bench: the students' page with its number. */
  function benchAddress(/** @type {number} */ bench) {
    const page = address.value.trim() || 'index.html';
    return `${page.replace(/[?#].*$/, '')}?banc=${bench}`;
  }

  handOut.addEventListener('click', () => {
    if (!model) return;
    const bytes = loaded ?? new TextEncoder().encode(names.value);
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
