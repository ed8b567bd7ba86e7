// @ts-check
// Starts the model loaded before this script (ardemix-model.js for the
// students' page, ardemix-enseignant-model.js for the teacher's pages), and
// says in French why it cannot start: a browser without WebAssembly (too old,
// or with it turned off, as some locked-down or "safe" modes do), or a folder
// copied without the model beside the pages. Each folder names itself and its
// model on its pages' <html> (data-dossier, data-modele), so that the reason
// names the file missing and the folder to copy whole.
'use strict';

/** @type {any} */ (window).ArdemixModele = {
  /**
   * The model's factory (createArdemixModel), once the browser is found to
   * run it; for a page that starts the model elsewhere (in a worker).
   * @returns {Promise<() => Promise<any>>}
   */
  fabrique() {
    if (typeof WebAssembly !== 'object')
      return Promise.reject(new Error('ce navigateur n\'exécute pas WebAssembly (trop ancien, ou WebAssembly y est désactivé) : ouvrez la page dans un navigateur récent, Firefox, Chrome, Edge ou Safari'));
    const create = /** @type {any} */ (window).createArdemixModel;
    if (typeof create !== 'function')
      return Promise.reject(new Error(`le fichier ${document.documentElement.dataset.modele ?? 'ardemix-model.js'} manque à côté de la page : copiez le dossier ${document.documentElement.dataset.dossier ?? 'ardemix-web'} en entier`));
    return Promise.resolve(create);
  },
  /** @returns {Promise<any>} */
  demarrer() {
    return this.fabrique().then(create => create());
  },
};
