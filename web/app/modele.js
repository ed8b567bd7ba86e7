// @ts-check
// Starts the model of ardemix-model.js (loaded before this script) for the
// students' page and the teacher's check page, and says in French why it
// cannot start: a browser without WebAssembly (too old, or with it turned
// off, as some locked-down or "safe" modes do), or a folder copied without
// the model beside the pages. Each folder names itself on its pages' <html>
// (data-dossier), so that the reason names the folder to copy whole.
'use strict';

/** @type {any} */ (window).ArdemixModele = {
  /** @returns {Promise<any>} */
  demarrer() {
    if (typeof WebAssembly !== 'object')
      return Promise.reject(new Error('ce navigateur n\'exécute pas WebAssembly (trop ancien, ou WebAssembly y est désactivé) : ouvrez la page dans un navigateur récent, Firefox, Chrome, Edge ou Safari'));
    const create = /** @type {any} */ (window).createArdemixModel;
    if (typeof create !== 'function')
      return Promise.reject(new Error(`le fichier ardemix-model.js manque à côté de la page : copiez le dossier ${document.documentElement.dataset.dossier ?? 'ardemix-web'} en entier`));
    return Promise.resolve().then(() => create());
  },
};
