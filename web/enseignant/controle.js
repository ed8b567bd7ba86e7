// The teacher's check of the class's notebooks, in the browser: the files
// dropped or chosen are handed to the model's class check (the teacher's
// library, compiled to WebAssembly) under the names the teacher sees, and
// the report it gives back is the one `ardemix-bench check --html` writes,
// byte for byte. Nothing leaves the page: no request is made, the report is
// shown from memory and saved through a blob: address.
'use strict';

/**
 * A file to check, under its path as the teacher sees it ("classe/eleve.csv"
 * for a file of a folder, "eleve.csv" for a file chosen alone).
 * @typedef {{ path: string, file: File }} Dropped
 */

/**
 * What the model's check is given: a file with its bytes (none when the
 * browser could not read it, or when it is too large to be read), or a
 * folder.
 * @typedef {{ path: string, size?: number, bytes?: Uint8Array, folder?: boolean }} Entry
 */

/**
 * The check's report, as the model gives it back.
 * @typedef {{ html: string, text: string, problems: string[], flagged: boolean, status: string }} CheckReport
 */

/**
 * What the page needs of the model's module (built as createArdemixModel).
 * @typedef {{
 *   checkNotebooks: (entries: Entry[], classList: { name: string, bytes: Uint8Array } | null) => CheckReport,
 *   maxNotebookBytes: number,
 * }} Model
 */

(() => {
  /** @param {string} id */
  function element(id) {
    const found = document.getElementById(id);
    if (!found) throw new Error(`élément ${id} absent de la page`);
    return found;
  }

  const state = element('etat');
  const errorsBox = element('erreurs');
  const messages = element('messages');
  const actions = element('actions');
  const download = /** @type {HTMLAnchorElement} */ (element('telecharger'));
  const frame = /** @type {HTMLIFrameElement} */ (element('rapport'));
  const dropZone = element('depot');
  const filesInput = /** @type {HTMLInputElement} */ (element('fichiers'));
  const folderInput = /** @type {HTMLInputElement} */ (element('dossier'));

  /** @type {Promise<Model>} */
  const model = /** @type {any} */ (globalThis).ArdemixModele.demarrer();
  model.then(
    () => {
      if (state.textContent === 'Chargement du contrôle…')
        state.textContent = 'Prêt : déposez les relevés ou choisissez-les.';
    },
    (/** @type {unknown} */ error) => {
      state.textContent = `Le contrôle n'a pas pu être chargé : ${error instanceof Error ? error.message : String(error)}`;
    },
  );

  /** @type {string | null} */
  let reportAddress = null;

  /**
   * Checks `dropped` (paths relative to the folder the teacher dropped
   * from) and shows the report.
   * @param {Dropped[]} dropped
   * @param {string[]} folders the folders dropped, empty ones included
   */
  async function check(dropped, folders) {
    if (dropped.length === 0 && folders.length === 0) return;
    state.textContent = 'Contrôle en cours…';
    try {
      const m = await model;
      // A file over the check's limit is left unread, as the command leaves
      // it, so a folder that also holds videos or archives costs no reading;
      // a file the browser cannot read (removed or changed since it was
      // chosen) goes without its bytes: the check names both.
      const contents = await Promise.all(dropped.map(d =>
        d.file.size > m.maxNotebookBytes
          ? null
          : d.file.arrayBuffer().then(bytes => new Uint8Array(bytes), () => null)));
      /** @type {Entry[]} */
      const entries = folders.map(path => ({ path, folder: true }));
      dropped.forEach((d, i) => {
        const bytes = contents[i];
        entries.push(bytes ? { path: d.path, size: d.file.size, bytes } : { path: d.path, size: d.file.size });
      });
      show(m.checkNotebooks(entries, null));
    } catch (error) {
      state.textContent = `Le contrôle a échoué : ${String(error)}`;
    }
  }

  /** @param {CheckReport} report */
  function show(report) {
    messages.textContent = report.problems.map(line => `${line}\n`).join('');
    errorsBox.hidden = report.problems.length === 0;
    if (reportAddress) URL.revokeObjectURL(reportAddress);
    reportAddress = null;
    if (report.html) {
      reportAddress = URL.createObjectURL(new Blob([report.html], { type: 'text/html;charset=utf-8' }));
      download.href = reportAddress;
      frame.srcdoc = report.html;
    } else {
      frame.removeAttribute('srcdoc');
    }
    actions.hidden = !report.html;
    frame.hidden = !report.html;
    // What the check found, in the report's words.
    state.textContent = report.status;
  }

  /** @param {HTMLInputElement} input */
  function chosen(input) {
    const files = [...(input.files ?? [])];
    /** @type {Dropped[]} */
    const dropped = files.map(file => ({ path: file.webkitRelativePath || file.name, file }));
    const folders = [...new Set(dropped.filter(d => d.path.includes('/')).map(d => d.path.split('/')[0]))];
    check(dropped, folders);
    // The same files chosen again check again.
    input.value = '';
  }
  filesInput.addEventListener('change', () => chosen(filesInput));
  folderInput.addEventListener('change', () => chosen(folderInput));

  /** @param {FileSystemDirectoryEntry} folder @returns {Promise<FileSystemEntry[]>} */
  function entriesOf(folder) {
    const reader = folder.createReader();
    /** @type {FileSystemEntry[]} */
    const all = [];
    return new Promise((resolve, reject) => {
      // readEntries gives the entries in batches, then an empty one.
      const next = () =>
        reader.readEntries(batch => {
          if (batch.length === 0) resolve(all);
          else {
            all.push(...batch);
            next();
          }
        }, reject);
      next();
    });
  }

  /**
   * @param {FileSystemEntry} entry
   * @param {Dropped[]} dropped
   * @param {string[]} folders
   */
  async function collect(entry, dropped, folders) {
    const path = entry.fullPath.replace(/^\//, '');
    if (entry.isDirectory) {
      folders.push(path);
      for (const child of await entriesOf(/** @type {FileSystemDirectoryEntry} */ (entry)))
        await collect(child, dropped, folders);
    } else {
      const file = await new Promise((resolve, reject) =>
        /** @type {FileSystemFileEntry} */ (entry).file(resolve, reject),
      );
      dropped.push({ path, file });
    }
  }

  dropZone.addEventListener('dragover', event => {
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = 'copy';
    dropZone.classList.add('survol');
  });
  dropZone.addEventListener('dragleave', () => dropZone.classList.remove('survol'));
  dropZone.addEventListener('drop', async event => {
    event.preventDefault();
    dropZone.classList.remove('survol');
    const items = [...(event.dataTransfer?.items ?? [])].filter(item => item.kind === 'file');
    // The entries are taken before any wait: the drop's data is gone after.
    const entries = items.map(item => ({ entry: item.webkitGetAsEntry(), file: item.getAsFile() }));
    /** @type {Dropped[]} */
    const dropped = [];
    /** @type {string[]} */
    const folders = [];
    try {
      for (const { entry, file } of entries) {
        if (entry) await collect(entry, dropped, folders);
        else if (file) dropped.push({ path: file.name, file });
      }
    } catch (error) {
      state.textContent = `Les fichiers déposés n'ont pas pu être lus : ${String(error)}`;
      return;
    }
    check(dropped, folders);
  });
  // A file dropped beside the zone is not opened by the browser in place of the page.
  window.addEventListener('dragover', event => event.preventDefault());
  window.addEventListener('drop', event => event.preventDefault());
})();
