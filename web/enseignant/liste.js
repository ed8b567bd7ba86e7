// @ts-check
// What the teacher's list pages share: their elements, the model's start
// with the page's state line, and a list typed or loaded from a file. A list
// loaded is kept as its bytes, so that one saved by a spreadsheet in its own
// encoding reads as the check reads it; it is shown as text to be checked,
// and typing in it takes the text instead.
'use strict';

/** @type {any} */ (window).ArdemixListe = {
  /** @param {string} id @returns {HTMLElement} */
  element(id) {
    const found = document.getElementById(id);
    if (!found) throw new Error(`élément ${id} absent de la page`);
    return found;
  },

  /**
   * Starts the model; says on `state` that the page is ready (`ready`), or
   * why it cannot be, and enables `button` once it is.
   * @param {HTMLElement} state @param {HTMLButtonElement} button @param {string} ready
   * @returns {Promise<any>}
   */
  demarrer(state, button, ready) {
    return /** @type {Promise<any>} */ (/** @type {any} */ (globalThis).ArdemixModele.demarrer()).then(
      model => {
        button.disabled = false;
        state.textContent = ready;
        return model;
      },
      (/** @type {Error} */ error) => {
        state.textContent = `La page n'a pas pu être chargée : ${error.message}`;
        return null;
      });
  },

  /**
   * The list of `area`, or of the file chosen in `input` until `area` is
   * edited: `bytes()` gives it to the model. `loadedSays` is what `state`
   * says once a file is loaded.
   * @param {HTMLTextAreaElement} area @param {HTMLInputElement} input @param {HTMLElement} state @param {string} loadedSays
   */
  liste(area, input, state, loadedSays) {
    /** @type {Uint8Array | null} */
    let loaded = null;
    input.addEventListener('change', async () => {
      const file = input.files?.[0];
      if (!file) return;
      try {
        loaded = new Uint8Array(await file.arrayBuffer());
      } catch {
        state.textContent = `Lecture impossible : le navigateur n'a pas pu lire ${file.name}.`;
        return;
      }
      area.value = new TextDecoder().decode(loaded);
      state.textContent = `Liste chargée : ${file.name}. ${loadedSays}`;
    });
    area.addEventListener('input', () => { loaded = null; });
    return { bytes: () => loaded ?? new TextEncoder().encode(area.value) };
  },
};
