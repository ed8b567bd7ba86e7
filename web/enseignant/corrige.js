// @ts-check
// The answer key of a bench number, for the teacher: the model computes it
// for the bench, the motor and the supply chosen and writes the page that
// `ardemix-bench report --bench N` writes; this page shows it and saves it.
// Nothing leaves the page.
'use strict';

/**
 * @typedef {{ number: number, name: string }} KeyMotor
 * @typedef {{ motors: KeyMotor[], stabilised: string, battery: string }} KeyChoices
 * @typedef {{
 *   answerKeyChoices: () => KeyChoices,
 *   answerKeyPage: (bench: string, motor: number, battery: boolean) => { html?: string, error?: string },
 * }} KeyModel
 */

(() => {
  const { element } = /** @type {any} */ (window).ArdemixListe;

  const form = /** @type {HTMLFormElement} */ (element('choix'));
  const benchInput = /** @type {HTMLInputElement} */ (element('banc'));
  const motorSelect = /** @type {HTMLSelectElement} */ (element('moteur'));
  const supplySelect = /** @type {HTMLSelectElement} */ (element('alimentation'));
  const show = /** @type {HTMLButtonElement} */ (element('afficher'));
  const state = element('etat');
  const actions = element('actions');
  const download = /** @type {HTMLAnchorElement} */ (element('telecharger'));
  const frame = /** @type {HTMLIFrameElement} */ (element('corrige'));

  /** @param {HTMLSelectElement} select @param {string} value @param {string} text */
  function option(select, value, text) {
    const item = document.createElement('option');
    item.value = value;
    item.textContent = text;
    select.append(item);
  }

  /** @type {KeyModel | null} */
  let model = null;
  /** @type {any} */ (window).ArdemixListe.demarrer(state, show, 'Prêt : entrez le numéro du banc.')
    .then((/** @type {KeyModel | null} */ started) => {
      model = started;
      if (!model) return;
      const choices = model.answerKeyChoices();
      for (const motor of choices.motors) option(motorSelect, String(motor.number), motor.name);
      option(supplySelect, 'stabilisee', choices.stabilised);
      option(supplySelect, 'batterie', choices.battery);
    });

  /** @type {string | null} */
  let address = null;

  form.addEventListener('submit', event => {
    event.preventDefault();
    if (!model) return;
    const bench = benchInput.value.trim();
    const key = model.answerKeyPage(bench, Number(motorSelect.value), supplySelect.value === 'batterie');
    if (key.error || !key.html) {
      state.textContent = `Pas de corrigé : ${key.error ?? 'erreur inconnue'}.`;
      // No key beside a number it is not for.
      frame.hidden = true;
      actions.hidden = true;
      benchInput.focus();
      return;
    }
    if (address) URL.revokeObjectURL(address);
    address = URL.createObjectURL(new Blob([key.html], { type: 'text/html;charset=utf-8' }));
    download.href = address;
    download.download = `corrige-banc-${bench}.html`;
    frame.srcdoc = key.html;
    frame.hidden = false;
    actions.hidden = false;
    state.textContent = `Corrigé du banc n° ${bench} : ${motorSelect.selectedOptions[0]?.textContent ?? ''}, ${supplySelect.selectedOptions[0]?.textContent ?? ''}.`;
  });
})();
