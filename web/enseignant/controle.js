// The teacher's check of the class's notebooks, in the browser: the files
// dropped or chosen are written to the model's in-memory file system, under
// the names the teacher sees, and checked by the same code as
// `ardemix-bench check --html` (compiled to WebAssembly), so that the report
// is that command's, byte for byte. Nothing leaves the page: no request is
// made, the report is shown from memory and saved through a blob: address.
'use strict';

/**
 * A file to check, under its path as the teacher sees it ("classe/eleve.csv"
 * for a file of a folder, "eleve.csv" for a file chosen alone).
 * @typedef {{ path: string, file: File }} Dropped
 */

/** @typedef {{ status: number, output: string, errors: string }} CheckResult */

/**
 * What the page needs of the model's module (built as createArdemixModel).
 * @typedef {{
 *   classCheck: (args: string[]) => CheckResult,
 *   maxNotebookBytes: number,
 *   FS: {
 *     mkdir: (path: string) => void,
 *     writeFile: (path: string, data: Uint8Array, options?: { canOwn?: boolean }) => void,
 *     readdir: (path: string) => string[],
 *     stat: (path: string) => { mode: number },
 *     isDir: (mode: number) => boolean,
 *     unlink: (path: string) => void,
 *     rmdir: (path: string) => void,
 *     chdir: (path: string) => void,
 *   },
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
  const report = /** @type {HTMLIFrameElement} */ (element('rapport'));
  const dropZone = element('depot');
  const filesInput = /** @type {HTMLInputElement} */ (element('fichiers'));
  const folderInput = /** @type {HTMLInputElement} */ (element('dossier'));

  // The folder of the model's file system the files are written to, emptied
  // before each check.
  const workFolder = '/depot';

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

  // Names compared as the check compares them: by their UTF-8 bytes.
  const encoder = new TextEncoder();
  /** @param {string} a @param {string} b */
  function byBytes(a, b) {
    const x = encoder.encode(a);
    const y = encoder.encode(b);
    for (let i = 0; i < Math.min(x.length, y.length); i += 1) {
      if (x[i] !== y[i]) return x[i] - y[i];
    }
    return x.length - y.length;
  }

  /** @param {Model} m @param {string} path */
  function removeTree(m, path) {
    for (const name of m.FS.readdir(path)) {
      if (name === '.' || name === '..') continue;
      const child = `${path}/${name}`;
      if (m.FS.isDir(m.FS.stat(child).mode)) removeTree(m, child);
      else m.FS.unlink(child);
    }
    m.FS.rmdir(path);
  }

  /** @param {Model} m @param {string} path */
  function makeFolders(m, path) {
    let made = '';
    for (const part of path.split('/')) {
      made += `/${part}`;
      try {
        m.FS.mkdir(made);
      } catch {
        // There already.
      }
    }
  }

  /** @param {number} count */
  function checkedText(count) {
    return count === 1 ? '1 fichier contrôlé' : `${count} fichiers contrôlés`;
  }

  /** @param {CheckResult} result @param {number} count */
  function verdict(result, count) {
    switch (result.status) {
      case 0:
        return `${checkedText(count)} : chaque ligne est un point de son propre banc.`;
      case 3:
        return `${checkedText(count)} : des lignes ne sont pas des points de leur propre banc (voir le rapport).`;
      case 2:
        return result.output
          ? 'Des fichiers n\'ont pas pu être lus comme des relevés (voir ci-dessous) ; les autres sont contrôlés dans le rapport.'
          : 'Aucun des fichiers n\'a pu être lu comme un relevé (voir ci-dessous).';
      default:
        return 'Le contrôle a échoué (voir ci-dessous).';
    }
  }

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
      // A file over the check's limit is refused unread, as the command
      // refuses it, so a folder that also holds videos or archives costs no
      // reading: one shared buffer just over the limit stands for each of them.
      const oversize = new Uint8Array(m.maxNotebookBytes + 1);
      const contents = await Promise.all(dropped.map(d =>
        d.file.size > m.maxNotebookBytes
          ? oversize
          : d.file.arrayBuffer().then(bytes => new Uint8Array(bytes), (/** @type {unknown} */ error) => error)));
      // A file the browser cannot read (removed or changed since it was
      // chosen) is reported, and the others are checked all the same.
      const unread = dropped.filter((_, i) => !(contents[i] instanceof Uint8Array));
      const failures = unread.map(d => `ardemix-bench: ${d.path} : lecture impossible : le navigateur n'a pas pu lire ce fichier\n`).join('');
      try {
        removeTree(m, workFolder);
      } catch {
        // Not made yet.
      }
      makeFolders(m, workFolder.slice(1));
      for (const folder of folders) makeFolders(m, `${workFolder.slice(1)}/${folder}`);
      /** @type {Dropped[]} */
      const read = [];
      dropped.forEach((d, i) => {
        const bytes = contents[i];
        if (!(bytes instanceof Uint8Array)) return;
        const parts = d.path.split('/');
        if (parts.length > 1) makeFolders(m, `${workFolder.slice(1)}/${parts.slice(0, -1).join('/')}`);
        m.FS.writeFile(`${workFolder}/${d.path}`, bytes, { canOwn: true });
        read.push(d);
      });
      m.FS.chdir(workFolder);
      // What the teacher would type: each file or folder dropped, in name order.
      const named = [...new Set([...folders.map(f => f.split('/')[0]), ...read.map(d => d.path.split('/')[0])])];
      named.sort(byBytes);
      const result = named.length > 0 ? m.classCheck(['--html', ...named]) : { status: 2, output: '', errors: '' };
      show({ status: unread.length > 0 && result.status === 0 ? 2 : result.status, output: result.output, errors: failures + result.errors },
        read.length);
    } catch (error) {
      state.textContent = `Le contrôle a échoué : ${String(error)}`;
    }
  }

  /** @param {CheckResult} result @param {number} count */
  function show(result, count) {
    messages.textContent = result.errors;
    errorsBox.hidden = result.errors === '';
    if (reportAddress) URL.revokeObjectURL(reportAddress);
    reportAddress = null;
    if (result.output) {
      reportAddress = URL.createObjectURL(new Blob([result.output], { type: 'text/html;charset=utf-8' }));
      download.href = reportAddress;
      report.srcdoc = result.output;
    } else {
      report.removeAttribute('srcdoc');
    }
    actions.hidden = !result.output;
    report.hidden = !result.output;
    state.textContent = verdict(result, count);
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
