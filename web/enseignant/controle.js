// The teacher's check of the class's notebooks, in the browser: the files
// dropped or chosen are handed to the model's class check (the teacher's
// library, compiled to WebAssembly) under the names the teacher sees, and
// the report it gives back is the one `ardemix-bench check --html` writes,
// byte for byte. The check runs in a worker (controle-travail.js), a file
// at a time: the page reads the next file only once the model has taken
// the last, says how far it has gone, and can stop it. Nothing leaves the
// page: no request is made, the report is shown from memory and saved
// through a blob: address.
'use strict';

/**
 * A file to check, under its path as the teacher sees it ("classe/eleve.csv"
 * for a file of a folder, "eleve.csv" for a file chosen alone).
 * @typedef {{ path: string, file: File }} Dropped
 */

/**
 * What the model's check is told of a file (its size, as the browser gives
 * it) or a folder.
 * @typedef {{ path: string, size?: number, folder?: boolean }} Entry
 */

/**
 * The check's report, as the model gives it back.
 * @typedef {{ html: string, text: string, problems: string[], flagged: boolean, status: string }} CheckReport
 */

(() => {
  /** @param {string} id */
  function element(id) {
    const found = document.getElementById(id);
    if (!found) throw new Error(`élément ${id} absent de la page`);
    return found;
  }

  const state = element('etat');
  const progress = /** @type {HTMLProgressElement} */ (element('avancement'));
  const cancel = /** @type {HTMLButtonElement} */ (element('annuler'));
  const revealBox = /** @type {HTMLInputElement} */ (element('devoiler'));
  const errorsBox = element('erreurs');
  const messages = element('messages');
  const actions = element('actions');
  const download = /** @type {HTMLAnchorElement} */ (element('telecharger'));
  const frame = /** @type {HTMLIFrameElement} */ (element('rapport'));
  const dropZone = element('depot');
  const filesInput = /** @type {HTMLInputElement} */ (element('fichiers'));
  const folderInput = /** @type {HTMLInputElement} */ (element('dossier'));

  /**
   * A worker with the model started in it, ready for one check.
   * @typedef {{ worker: Worker, ready: Promise<void> }} Started
   */

  /** @type {string | null} */
  let workerAddress = null;

  /** @returns {Started} */
  function startWorker() {
    if (!workerAddress) {
      // The model's code and the worker's, as one script: the model's
      // factory is the one ardemix-enseignant-model.js defined in this page.
      const factory = /** @type {any} */ (window).createArdemixModel;
      const body = /** @type {any} */ (window).ArdemixControleTravail;
      const source = `var _scriptDir;
var createArdemixModel = ${factory};
(${body})();
`;
      workerAddress = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    }
    const worker = new Worker(workerAddress);
    const ready = new Promise((resolve, reject) => {
      worker.addEventListener('message', function first(event) {
        worker.removeEventListener('message', first);
        if (event.data.ready) resolve(undefined);
        else reject(new Error(event.data.failed));
      });
      worker.addEventListener('error', event => reject(new Error(event.message)), { once: true });
    });
    ready.catch(() => {});
    return { worker, ready };
  }

  /** @type {Started | null} */
  let next = null;
  // The model's own checks first (WebAssembly, ardemix-enseignant-model.js beside the
  // page), with their reasons; then a worker waits for the first check.
  const loaded = /** @type {any} */ (window).ArdemixModele.fabrique().then(() => {
    next = startWorker();
    return next.ready;
  });
  loaded.then(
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
  /** The check under way: its worker, ended to stop it. @type {Worker | null} */
  let running = null;
  /** Each check's number: a check cancelled or replaced sees a newer one. */
  let checks = 0;
  /** The last files checked, checked again when the benches revealed are asked for or no longer. */
  /** @type {{ dropped: Dropped[], folders: string[] } | null} */
  let last = null;

  /** @param {string} text @param {number} [done] @param {number} [total] */
  function inProgress(text, done, total) {
    state.textContent = text;
    progress.hidden = false;
    if (done === undefined || !total) progress.removeAttribute('value');
    else {
      progress.max = total;
      progress.value = done;
    }
  }

  function stopped() {
    progress.hidden = true;
    cancel.hidden = true;
    running = null;
  }

  /**
   * Checks `dropped` (paths relative to the folder the teacher dropped
   * from) in a worker and shows the report.
   * @param {Dropped[]} dropped
   * @param {string[]} folders the folders dropped, empty ones included
   */
  async function check(dropped, folders) {
    if (dropped.length === 0 && folders.length === 0) return;
    last = { dropped, folders };
    const mine = ++checks;
    if (running) running.terminate();
    running = null;
    inProgress('Contrôle en cours…');
    cancel.hidden = false;
    try {
      await loaded;
    } catch {
      if (mine === checks) stopped();
      return;
    }
    // Cancelled, or another check asked for, while the model was loading.
    if (mine !== checks) return;
    const started = next ?? startWorker();
    next = null;
    const worker = started.worker;
    running = worker;
    const files = new Map(dropped.map(d => [d.path, d.file]));
    /** @type {Entry[]} */
    const entries = folders.map(path => ({ path, folder: true }));
    for (const d of dropped) entries.push({ path: d.path, size: d.file.size });
    try {
      await started.ready;
      const report = await new Promise((resolve, reject) => {
        /** @type {string[]} */
        let toRead = [];
        // The next file's bytes, once the model has taken the last: a file
        // the browser cannot read (removed or changed since it was chosen)
        // goes without them, and the check names it.
        const send = async (/** @type {number} */ i) => {
          if (running !== worker) return;
          if (i === toRead.length) {
            inProgress('Contrôle en cours : les carnets sont rejoués sur leur banc…');
            worker.postMessage({ finish: true });
            return;
          }
          inProgress(`Contrôle en cours : lecture du fichier ${i + 1} sur ${toRead.length}…`, i, toRead.length);
          const file = files.get(toRead[i]);
          const bytes = file ? await file.arrayBuffer().then(b => new Uint8Array(b), () => null) : null;
          if (running !== worker) return;
          worker.postMessage({ bytes }, bytes ? [bytes.buffer] : []);
        };
        worker.onmessage = event => {
          const message = event.data;
          if (message.toRead) {
            toRead = message.toRead;
            send(0);
          } else if (message.added !== undefined) {
            send(message.added);
          } else if (message.notebooks !== undefined) {
            inProgress(`Contrôle en cours : carnet ${message.checked} sur ${message.notebooks} rejoué sur son banc…`,
              message.checked, message.notebooks);
          } else if (message.report) {
            resolve(message.report);
          }
        };
        worker.onerror = event => {
          event.preventDefault();
          reject(new Error(event.message || 'erreur interne du contrôle'));
        };
        worker.postMessage({ start: { entries, classList: null, reveal: revealBox.checked } });
      });
      if (running !== worker) return;
      show(/** @type {CheckReport} */ (report));
    } catch (error) {
      if (running === worker)
        state.textContent = `Le contrôle a échoué : ${error instanceof Error ? error.message : String(error)}`;
    } finally {
      if (running === worker) {
        stopped();
        worker.terminate();
      }
      // A fresh worker for the next check: the memory of this one goes with it.
      if (!next) next = startWorker();
    }
  }

  cancel.addEventListener('click', () => {
    if (progress.hidden) return;
    ++checks;
    const ended = running;
    if (ended) ended.terminate();
    stopped();
    state.textContent = 'Contrôle annulé : aucun rapport.';
    // A fresh worker for the next check, in the place of the one ended.
    if (ended && !next) next = startWorker();
  });

  revealBox.addEventListener('change', () => {
    if (last && !frame.hidden) check(last.dropped, last.folders);
  });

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
