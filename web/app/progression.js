// @ts-check
// "Où en suis-je ?", beside the notebook: which series the lab still needs
// and whether rows repeat, as the teacher's check would find the notebook
// handed in. The rules and the words are the model's (notebookProgress);
// this file only shows them. No value of any row appears.
'use strict';

/** @type {any} */ (window).ArdemixProgression = {
  /**
   * Shows the notebook's progress in `container` (#progression).
   * @param {HTMLElement} container
   * @param {any} model
   * @param {any} notebook
   */
  montrer(container, model, notebook) {
    const progress = model.notebookProgress(notebook);
    const summary = /** @type {HTMLElement} */ (container.querySelector('.progression-resume'));
    const list = /** @type {HTMLElement} */ (container.querySelector('.progression-liste'));
    summary.textContent = progress.summary;
    container.classList.toggle('complet', progress.complete);
    const items = progress.lines.map(/** @param {{done: boolean, text: string}} line */ line => {
      const item = document.createElement('li');
      item.className = line.done ? 'fait' : 'a-faire';
      item.textContent = line.text;
      return item;
    });
    list.replaceChildren(...items);
  },
};
