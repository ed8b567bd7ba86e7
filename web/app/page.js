// @ts-check
// The students' page: the bench's panels over the C++ model (ardemix-model.js),
// with the desktop window's event chains. Every rule about what a command
// resets or what an instrument reads is the model's; this file only routes
// the user's input to it and shows what it returns.
'use strict';

/** @param {string} id */
const $ = id => /** @type {any} */ (document.getElementById(id));

const SEPARATOR = ',';
const STORAGE = 'ardemix.releve';
const LAST_BENCH = 'ardemix.banc';

/**
 * Constants and model curves: the teacher's setting in reglages.js, which a
 * school sets in the folder it serves. Never the address, which any student
 * can type.
 */
function constantsShown() {
  const settings = /** @type {any} */ (window).ARDEMIX_REGLAGES;
  return Boolean(settings && settings.constantes);
}

const Releve = /** @type {any} */ (window).ArdemixReleve;
// The browser's storage, or null where the browser refuses it (cookies
// blocked, some private modes), so that the page still works without it.
const storage = Releve.openStorage();

/** @param {string} key @returns {string | null} */
function kept(key) {
  return Releve.kept(storage, key);
}

/** Keeps a value; false when the browser refused it (no storage, storage full). @param {string} key @param {string} value */
function keep(key, value) {
  return Releve.keep(storage, key, value);
}

/**
 * Builds from the catalogue what the page shows of the bench itself: the
 * supply and motor menus, the documents, the modes, the sliders' names and
 * ranges, the instruments' captions and units, the panels' captions.
 * @param {any} catalogue
 * @param {any} model
 */
function buildBench(catalogue, model) {
  /** @param {string} id @param {string} text */
  const button = (id, text) => {
    const li = document.createElement('li');
    const b = document.createElement('button');
    b.type = 'button';
    b.id = id;
    b.textContent = text;
    li.append(b);
    return li;
  };
  const captions = catalogue.captions;
  // The menus' titles, just before their lists.
  $('liste-alimentations').previousElementSibling.textContent = captions.supplyMenu;
  $('liste-moteurs').previousElementSibling.textContent = captions.motorMenu;
  $('titre-commande').textContent = captions.controlPanel;
  $('legende-mode').textContent = captions.modeGroup;
  $('bandeau-alimentation').textContent = captions.supplyStrip;
  $('titre-instruments').textContent = captions.instrumentPanel;
  $('titre-alimentation').textContent = captions.chooseSupply;
  $('titre-moteur').textContent = captions.chooseMotor;
  $('image-banc').alt = captions.benchPicture;
  $('texte-balayage-de').textContent = captions.sweepFrom;
  for (const supply of catalogue.supplies) {
    $('liste-alimentations').append(button(`cmd-${supply.slug}`, supply.menuCaption));
    $(`legende-${supply.slug}`).textContent = supply.panelCaption;
  }
  for (const motor of catalogue.motors) $('liste-moteurs').append(button(`cmd-moteur-${motor.index}`, motor.caption));
  const documents = $('liste-documents');
  const first = documents.firstElementChild;
  for (const document_ of catalogue.documents) {
    const li = document.createElement('li');
    const a = document.createElement('a');
    a.href = document_.path.split('/').map(encodeURIComponent).join('/');
    a.target = '_blank';
    a.textContent = document_.caption;
    li.append(a);
    documents.insertBefore(li, first);
  }
  for (const mode of catalogue.modes) $(`mode-${mode.slug}`).after(` ${mode.name}`);
  for (const slider of catalogue.sliders) {
    const el = $(slider.slug);
    el.min = String(slider.min);
    el.max = String(slider.max);
    el.setAttribute('aria-label', slider.name);
    /** @type {HTMLLabelElement} */ (document.querySelector(`label[for="${slider.slug}"]`)).textContent = slider.caption;
  }
  for (const instrument of catalogue.instruments) {
    if (instrument.errorSlot === null) continue;
    $(`unite-${instrument.slug}`).textContent = instrument.unitLabel;
    $(`nom-${instrument.slug}`).textContent = instrument.caption;
  }
  const brake = catalogue.instruments.find(i => i.key === 'brakePercentText');
  const supplyPanel = catalogue.instruments.find(i => i.key === 'supplyPanelText');
  $('etiquette-frein').textContent = brake.caption;
  $('etiquette-alim').textContent = supplyPanel.unitLabel;
  $('note-instruments').textContent = catalogue.instrumentNote;
  const brakePanel = catalogue.brakePanel;
  $('legende-verrou').textContent = brakePanel.lockStrip;
  $('conseil-verrou').textContent = brakePanel.lockHint.join(' ');
  $('alerte-verrou').textContent = brakePanel.lockWarning.join(' ');
  $('legende-frein').textContent = brakePanel.brakeStrip;
  $('contact-ouvert').after(` ${catalogue.contact.open}`);
  $('contact-ferme').after(` ${catalogue.contact.closed}`);
  const coarseBrake = catalogue.sliders.find(s => s.slug === 'frein-gros');
  for (const id of ['balayage-de', 'balayage-a']) {
    $(id).min = String(coarseBrake.min);
    $(id).max = String(coarseBrake.max);
  }
  $('balayage-pas').min = String(catalogue.sweep.smallestStep);
  $('balayage-pas').max = String(coarseBrake.max);
  $('balayage-de').value = String(catalogue.sweep.from);
  $('balayage-a').value = String(catalogue.sweep.to);
  $('balayage-pas').value = String(catalogue.sweep.step);
}

async function start() {
  const model = await /** @type {any} */ (window).ArdemixModele.demarrer();
  // What the bench is made of and what its parts are called: the model's
  // catalogue, which the menus, captions and ranges below are built from.
  const catalogue = model.catalogue();
  /**
   * A bench number written as text (the address, the storage), or null when
   * it is not one the program gives.
   * @param {string | null} text
   */
  const benchNumberIn = text => (text === null ? null : model.readBenchNumber(text));
  // The teacher's ?banc=N, else drawn as the desktop draws it; a number in
  // the address that is not one counts as none.
  const addressBench = new URLSearchParams(location.search).get('banc');
  const asked = benchNumberIn(addressBench);
  const number = asked ?? model.timeOfDaySeed();
  const bench = new model.Bench(number, SEPARATOR);
  const notebook = new model.Notebook();
  const showConstants = constantsShown();
  // The model's view holds the constants and the model curves only when told to.
  notebook.showConstants(showConstants);
  // Each bench's notebook is kept under its own number, so that a page opened
  // on another bench never overwrites it. Without a number in the address the
  // bench of the last visit comes back with its rows, so that a reload or a
  // crashed browser goes on where the student was.
  let benchNumber = number;
  let activeBench = bench;
  const last = benchNumberIn(kept(LAST_BENCH));
  if (asked === null && last !== null && last !== number) {
    activeBench.delete();
    activeBench = new model.Bench(last, SEPARATOR);
    benchNumber = last;
  }
  // A row reads back when it has the model's fields with their types and
  // finite numbers, as the model wrote it.
  const shape = activeBench.currentRow();
  const readable = row =>
    row !== null && typeof row === 'object' &&
    Object.keys(shape).every(k => typeof row[k] === typeof shape[k] && (typeof row[k] !== 'number' || Number.isFinite(row[k])));

  // The notebook as kept: each row of the model's notebook has its identity
  // at the same place in `ids`; `removed` holds the identities of the rows
  // removed on this bench, here or in another tab.
  /** @type {string[]} */
  let ids = [];
  /** @type {Set<string>} */
  const removed = new Set();
  /** @type {any} */
  let chosenSeries = null;
  // A kept text that could not be set aside is never written over.
  let frozen = false;
  /** The last row removed, to put back with its identity. @type {{ id: string, index: number } | null} */
  let lastRemoval = null;
  const rowsKey = () => `${STORAGE}.${benchNumber}`;
  const removedKey = () => `${STORAGE}.${benchNumber}.retirees`;

  /** The notebook's rows, each with its identity. */
  function keptRows() {
    return notebook.rows().map((row, i) => ({ ...row, id: ids[i] }));
  }

  /**
   * Puts `rows` in the notebook in place of its own, keeping which of them
   * were exported and the series picked; returns the rows the model refused.
   * @param {any[]} rows
   */
  function rebuild(rows) {
    const exported = new Set(ids.slice(0, notebook.rowCount() - notebook.unexportedRows()));
    // The model forgets its removal to undo as it clears: so does the page.
    lastRemoval = null;
    notebook.clear();
    ids = [];
    let allExported = true;
    const refused = [];
    for (const row of rows) {
      if (allExported && !exported.has(row.id)) {
        notebook.markExported();
        allExported = false;
      }
      const before = notebook.rowCount();
      notebook.note(row);
      if (notebook.rowCount() === before) refused.push(row);
      else ids.push(row.id);
    }
    if (allExported) notebook.markExported();
    if (chosenSeries) notebook.chooseSeries(chosenSeries);
    return refused;
  }

  /**
   * Keeps a text that does not read back under a key of its own, beside
   * the rows; false when the browser refused it.
   * @param {string} text
   */
  function setAside(text) {
    const key = `${rowsKey()}.illisible`;
    const before = kept(key);
    if (before === text) return true;
    return keep(before === null ? key : `${key}.${Date.now()}`, text);
  }

  /**
   * Merges the rows kept by another tab with this tab's, by identity,
   * shows the result when it changed, and keeps it; false when the
   * browser refused to keep it.
   */
  function synchronise() {
    if (!storage || frozen) return false;
    const text = kept(rowsKey());
    const stored = text === null ? { rows: [], unreadable: [] } : Releve.parseRows(text, readable);
    if (text !== null && (stored === null || stored.unreadable.length > 0) && !setAside(text)) {
      frozen = true;
      return false;
    }
    for (const id of Releve.parseRemoved(kept(removedKey()))) removed.add(id);
    const merged = Releve.mergeRows(keptRows(), stored ? stored.rows : [], removed);
    if (merged.map(row => row.id).join() !== ids.join()) {
      rebuild(merged);
      showNotebook();
    }
    let saved = true;
    const removedNow = Releve.removedText(removed);
    if (removed.size > 0 && kept(removedKey()) !== removedNow) saved = keep(removedKey(), removedNow);
    const rowsNow = JSON.stringify(keptRows());
    if (text !== rowsNow) saved = keep(rowsKey(), rowsNow) && saved;
    return saved && keep(LAST_BENCH, String(benchNumber));
  }

  /**
   * Reads the rows kept for the bench into the notebook, before anything
   * is written. What cannot be read back (a storage edited by hand, or
   * written by another version) is set aside under its own key rather than
   * overwritten by the next row noted. Returns what to say of it, or ''.
   */
  function readKept() {
    const keptText = kept(rowsKey());
    if (keptText === null) return '';
    for (const id of Releve.parseRemoved(kept(removedKey()))) removed.add(id);
    const parsed = Releve.parseRows(keptText, readable);
    // rows < 0: the whole text is unreadable.
    let unread = 0;
    let rows = -1;
    if (parsed !== null) {
      const refused = rebuild(Releve.mergeRows([], parsed.rows, removed));
      unread = parsed.unreadable.length + refused.length;
      rows = parsed.rows.length + parsed.unreadable.length;
      if (unread === 0) return '';
    }
    const keptAside = setAside(keptText);
    if (!keptAside) frozen = true;
    return model.keptNotebookSetAside(unread, rows, keptAside);
  }
  const setAsideNote = readKept();
  const b = activeBench;
  $('banc').textContent = model.benchCaption(benchNumber);

  buildBench(catalogue, model);
  /** @param {string} slug */
  const bySlug = slug => catalogue.sliders.find(s => s.slug === slug);
  const sliders = {
    fineBrake: { el: $('frein-fin'), entry: bySlug('frein-fin') },
    coarseBrake: { el: $('frein-gros'), entry: bySlug('frein-gros') },
    fineVoltage: { el: $('tension-fin'), entry: bySlug('tension-fin') },
    coarseVoltage: { el: $('tension-gros'), entry: bySlug('tension-gros') },
  };
  // The instruments a screen reader hears after a change, in the model's order.
  const spokenInstruments = catalogue.instruments.filter(i => i.errorSlot !== null);
  /** @type {any} */ (window).ArdemixCurseurs.prepare(Object.values(sliders).map(s => s.el));

  // The readings as last said, so that only those that change are said again.
  /** @type {Record<string, string>} */
  const lastSaid = {};
  /**
   * Shows a readout: the instruments, the brake mode's availability; says
   * `first` (a choice, a warning), then the readings that changed, once
   * each, in one announcement. The brake and supply boxes are not said:
   * their slider says them as it moves.
   * @param {any} readout
   * @param {string[]} [first]
   */
  function show(readout, first = []) {
    // Each readout in the box named after its catalogue row: an instrument's
    // own box and the measure bar's copy, a panel readout beside its sliders.
    for (const i of catalogue.instruments) {
      if (i.errorSlot === null) {
        $(`lecture-${i.slug}`).textContent = readout[i.key];
      } else {
        $(i.slug).textContent = readout[i.key];
        $(`barre-${i.slug}`).textContent = readout[i.key];
      }
    }
    for (const unit of document.querySelectorAll('[data-unite]')) unit.textContent = $(unit.getAttribute('data-unite') ?? '').textContent;
    // A slider says the readout beside it, as a sighted student reads it.
    for (const s of Object.values(sliders)) {
      const reading = catalogue.instruments[s.entry.readout];
      s.el.setAttribute('aria-valuetext', model.spokenValue(s.entry.readout, readout[reading.key], SEPARATOR));
    }
    $('mode-couple-frein').disabled = !readout.brakeModeEnabled;
    $('mode-couple-bloque').disabled = !readout.brakeModeEnabled;
    $('mode-frein').classList.toggle('inactif', !readout.brakeModeEnabled);
    const changed = spokenInstruments.filter(i => lastSaid[i.key] !== undefined && lastSaid[i.key] !== readout[i.key]);
    for (const i of spokenInstruments) lastSaid[i.key] = readout[i.key];
    announce([...first, ...changed.map(i => model.spokenReading(i.readout, readout[i.key], SEPARATOR))].join(' ; '));
  }
  /** Says `text` through the page's one live region for the bench. @param {string} text */
  function announce(text) {
    if (!text) return;
    const region = $('annonce');
    // The same words again must still be a change for a screen reader.
    region.textContent = region.textContent === text ? `${text}\u00a0` : text;
  }

  /** Puts the controls where the bench's settings are (after a command). */
  function showControls() {
    const s = b.settings();
    sliders.fineBrake.el.value = String(s.brakeFine);
    sliders.coarseBrake.el.value = String(s.brakeCoarse);
    sliders.fineVoltage.el.value = String(s.voltageFine);
    sliders.coarseVoltage.el.value = String(s.voltageCoarse);
    $('mode-couple-bloque').checked = s.lockedRotor;
    $('mode-couple-frein').checked = !s.lockedRotor;
    $('contact-ouvert').checked = s.contactOpen;
    $('contact-ferme').checked = !s.contactOpen;
    showLockPanels(s.lockedRotor);
    const supply = s.supply;
    for (const entry of catalogue.supplies) $(`panneau-${entry.slug}`).hidden = supply !== entry.kind;
    $('bandeau-alimentation').hidden = catalogue.supplies.some(entry => entry.kind === supply);
    showPicture();
  }

  function showLockPanels(locked) {
    $('conseil-verrou').hidden = locked;
    $('alerte-verrou').hidden = !locked;
  }

  // The bench's picture for its state, as the catalogue gives it.
  function showPicture() {
    const img = $('image-banc');
    const src = b.picture();
    img.hidden = src === '';
    if (src && img.getAttribute('src') !== src) img.setAttribute('src', src);
  }

  function slider(s) {
    s.el.addEventListener('input', () => {
      // The model refuses (in words) what the bench cannot take; a slider's
      // own range never asks it.
      const outcome = b.moveSlider(s.entry.control, Number(s.el.value));
      if (typeof outcome !== 'string') show(outcome);
    });
  }
  Object.values(sliders).forEach(slider);

  for (const supply of catalogue.supplies) {
    const command = $(`cmd-${supply.slug}`);
    command.addEventListener('click', () => {
      const readout = b.supplyCommand(supply.kind);
      const headline = $('titre-alimentation');
      headline.textContent = supply.name;
      headline.classList.remove('rouge');
      showControls();
      closeMenus(command);
      if (typeof readout !== 'string') show(readout, [headline.textContent]);
    });
  }

  for (const motor of catalogue.motors) {
    const command = $(`cmd-moteur-${motor.index}`);
    command.addEventListener('click', () => {
      const readout = b.motorCommand(motor.index);
      const headline = $('titre-moteur');
      headline.textContent = motor.caption;
      headline.classList.remove('rouge');
      // Before any supply the bench's reset moves no control: the brake
      // sliders and the mode the student chose stay as they are, as in the
      // desktop window, until the first supply command resets them.
      if (b.settings().supply !== 0) showControls();
      closeMenus(command);
      if (typeof readout !== 'string') show(readout, [headline.textContent]);
    });
  }

  for (const mode of catalogue.modes) {
    $(`mode-${mode.slug}`).addEventListener('change', () => {
      const readout = b.selectMode(mode.locked);
      showLockPanels(mode.locked);
      // The warning is said as it shows, before the readings.
      show(readout, mode.locked ? [$('alerte-verrou').textContent] : []);
    });
  }
  for (const { id, open } of [{ id: 'contact-ouvert', open: true }, { id: 'contact-ferme', open: false }]) {
    $(id).addEventListener('change', () => {
      const outcome = b.selectContact(open);
      showPicture();
      if (typeof outcome !== 'string') show(outcome);
    });
  }

  /**
   * Closes the menus; with the command chosen in one, takes the focus back
   * to that menu's title, where the student was before opening it.
   * @param {HTMLElement} [from]
   */
  function closeMenus(from) {
    for (const d of document.querySelectorAll('details.menu')) d.removeAttribute('open');
    const summary = from?.closest('details.menu')?.querySelector('summary');
    if (summary) summary.focus();
  }
  // Escape closes the open menu, back to its title; a click elsewhere closes it.
  document.addEventListener('keydown', e => {
    if (e.key !== 'Escape') return;
    const open = /** @type {HTMLElement | null} */ (document.querySelector('details.menu[open]'));
    if (!open) return;
    e.preventDefault();
    closeMenus(open);
  });
  document.addEventListener('click', e => {
    for (const d of document.querySelectorAll('details.menu[open]')) if (!d.contains(/** @type {Node} */ (e.target))) d.removeAttribute('open');
  });

  // ---- The notebook ----
  const NOT_KEPT = model.notebookNotKept();
  const FULL = 'La mémoire du navigateur est pleine : le relevé gardé est affiché, mais les mesures notées désormais ne seront pas gardées. Exportez le relevé en CSV avant de fermer la page.';
  /** Identities for the rows the notebook just added. */
  function identifyNewRows() {
    while (ids.length < notebook.rowCount()) ids.push(Releve.newIdentity());
  }
  /** Keeps the rows, then says `text`, and that they are not kept when so. */
  function saveAndSay(text) {
    identifyNewRows();
    const saved = synchronise();
    say(saved ? text : `${text} ${NOT_KEPT}`.trim());
  }
  function say(text) {
    $('message-releve').textContent = text;
  }

  // The model refuses a point before a supply and a motor are chosen, and
  // says what to choose first.
  function noteMeasurement() {
    saveAndSay(notebook.noteFrom(b));
    showNotebook();
  }
  $('noter').addEventListener('click', noteMeasurement);
  document.addEventListener('keydown', e => {
    if ((e.ctrlKey || e.metaKey) && !e.altKey && (e.key === 'm' || e.key === 'M')) {
      e.preventDefault();
      noteMeasurement();
    }
  });

  $('ouvrir-balayage').addEventListener('click', () => {
    $('balayage').hidden = false;
    $('balayage-de').focus();
  });
  // Closed by OK, Annuler or Escape, the sweep gives the focus back to its button.
  function closeSweep() {
    $('balayage').hidden = true;
    $('ouvrir-balayage').focus();
  }
  $('balayage-annuler').addEventListener('click', closeSweep);
  $('balayage').addEventListener('keydown', e => {
    if (e.key !== 'Escape') return;
    e.preventDefault();
    closeSweep();
  });
  $('balayage').addEventListener('submit', e => {
    e.preventDefault();
    closeSweep();
    const outcome = notebook.sweep(b, Number($('balayage-de').value), Number($('balayage-a').value), Number($('balayage-pas').value));
    // The sweep moved the coarse brake and solved: show where it left the bench.
    show(b.readout());
    sliders.coarseBrake.el.value = String(b.settings().brakeCoarse);
    saveAndSay(outcome.announcement);
    showNotebook();
  });

  /** Empties the notebook; its rows stay removed in every tab. */
  function clearNotebook() {
    for (const id of ids) removed.add(id);
    notebook.clear();
    ids = [];
    chosenSeries = null;
    lastRemoval = null;
    current = -1;
  }
  $('effacer').addEventListener('click', () => {
    if (notebook.rowCount() === 0) return;
    if (!window.confirm(notebook.clearQuestion())) return;
    clearNotebook();
    showNotebook();
    saveAndSay('');
  });

  // ---- One row removed (Suppr), and put back (Ctrl+Z) ----
  // The row the student chose in the table, or -1.
  let current = -1;
  /** Makes row `index` the one chosen, and focuses it when asked. @param {number} index @param {boolean} focus */
  function chooseRow(index, focus) {
    const rows = $('tableau').tBodies[0].rows;
    current = rows.length === 0 || index < 0 ? -1 : Math.min(index, rows.length - 1);
    [...rows].forEach((tr, i) => {
      tr.tabIndex = i === current || (current === -1 && i === 0) ? 0 : -1;
      tr.classList.toggle('choisie', i === current);
      tr.setAttribute('aria-selected', String(i === current));
    });
    if (focus && current >= 0) rows[current].focus();
    showRowCommands();
  }
  function showRowCommands() {
    $('supprimer').setAttribute('aria-disabled', String(current < 0));
    $('annuler-suppression').setAttribute('aria-disabled', String(!model.canUndoRemoval(notebook)));
  }
  function removeCurrentRow() {
    if (current < 0) {
      say(notebook.rowCount() === 0 ? 'Aucune mesure à supprimer : le relevé est vide.' : 'Choisissez d\'abord la ligne à supprimer dans le tableau.');
      return;
    }
    const index = current;
    const inTable = $('tableau').contains(document.activeElement);
    lastRemoval = { id: ids[index], index };
    removed.add(ids[index]);
    ids.splice(index, 1);
    const said = model.removeRow(notebook, index);
    showNotebook();
    chooseRow(index, inTable);
    saveAndSay(said);
  }
  function undoRemoval() {
    if (!model.canUndoRemoval(notebook) || lastRemoval === null) {
      say('Aucune suppression à annuler.');
      return;
    }
    const { id, index } = lastRemoval;
    lastRemoval = null;
    const at = Math.min(index, ids.length);
    ids.splice(at, 0, Releve.restoredIdentity(id));
    const said = model.undoRemoval(notebook);
    showNotebook();
    chooseRow(at, $('tableau').contains(document.activeElement));
    saveAndSay(said);
  }
  $('supprimer').addEventListener('click', removeCurrentRow);
  $('annuler-suppression').addEventListener('click', undoRemoval);
  const tbody = $('tableau').tBodies[0];
  tbody.addEventListener('click', e => {
    const tr = /** @type {HTMLElement} */ (e.target).closest('tr');
    if (tr) chooseRow(/** @type {HTMLTableRowElement} */ (tr).sectionRowIndex, true);
  });
  tbody.addEventListener('keydown', e => {
    const tr = /** @type {HTMLElement} */ (e.target).closest('tr');
    if (!tr || e.ctrlKey || e.metaKey || e.altKey) return;
    const index = /** @type {HTMLTableRowElement} */ (tr).sectionRowIndex;
    const moves = { ArrowUp: index - 1, ArrowDown: index + 1, Home: 0, End: tbody.rows.length - 1 };
    if (e.key in moves) {
      e.preventDefault();
      chooseRow(moves[/** @type {keyof typeof moves} */ (e.key)], true);
    } else if (e.key === 'Delete') {
      e.preventDefault();
      current = index;
      removeCurrentRow();
    }
  });
  tbody.addEventListener('focusin', e => {
    const tr = /** @type {HTMLElement} */ (e.target).closest('tr');
    if (tr && /** @type {HTMLTableRowElement} */ (tr).sectionRowIndex !== current) chooseRow(/** @type {HTMLTableRowElement} */ (tr).sectionRowIndex, false);
  });
  // Ctrl+Z puts the row back, except in a text field, where it undoes the typing.
  document.addEventListener('keydown', e => {
    if (!(e.ctrlKey || e.metaKey) || e.altKey || e.shiftKey || (e.key !== 'z' && e.key !== 'Z')) return;
    const target = /** @type {HTMLElement} */ (e.target);
    if (target.matches('input:not([type=range]):not([type=radio]):not([type=checkbox]), textarea, [contenteditable]')) return;
    e.preventDefault();
    undoRemoval();
  });

  /** The desktop's name for an export: what, the bench and today's date. */
  function exportName(what, extension) {
    const d = new Date();
    const iso = `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
    return model.exportFileName(what, benchNumber, iso, extension);
  }
  function download(bytes, name, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }
  // An export says what it wrote; with no row there is nothing to write, and it says so.
  const NOTHING = 'Aucune mesure notée : il n\'y a rien à exporter. Notez d\'abord des mesures.';
  const measures = n => `${n} mesure${n > 1 ? 's' : ''}`;
  /** The series the curves show, as the picker names it. */
  function drawnSeries() {
    const view = notebook.view(SEPARATOR);
    const drawn = view.series.find(s => JSON.stringify(s.key) === JSON.stringify(view.shown));
    return drawn ? drawn.label : '';
  }
  $('exporter-csv').addEventListener('click', () => {
    const n = notebook.rowCount();
    if (n === 0) return say(NOTHING);
    const name = exportName('releve', 'csv');
    download(notebook.csv(benchNumber, SEPARATOR), name, 'text/csv');
    notebook.markExported();
    say(`Relevé exporté en CSV : ${name}, ${measures(n)}, dans le dossier des téléchargements du navigateur.`);
  });
  $('exporter-svg').addEventListener('click', () => {
    const svg = notebook.rowCount() === 0 ? '' : /** @type {any} */ (window).ArdemixCourbes.svgText($('courbes'));
    if (!svg) return say(NOTHING);
    const name = exportName('courbes', 'svg');
    download(svg, name, 'image/svg+xml');
    say(`Courbes exportées en SVG : ${name} (série ${drawnSeries()}), dans le dossier des téléchargements du navigateur.`);
  });
  $('exporter-png').addEventListener('click', async () => {
    if (notebook.rowCount() === 0) return say(NOTHING);
    const blob = await /** @type {any} */ (window).ArdemixCourbes.pngBlob($('courbes'));
    if (!blob) return say('Les courbes n\'ont pas pu être exportées en PNG : le navigateur n\'a pas pu dessiner l\'image. Essayez l\'export en SVG.');
    const name = exportName('courbes', 'png');
    download(blob, name, 'image/png');
    say(`Courbes exportées en PNG : ${name} (série ${drawnSeries()}), dans le dossier des téléchargements du navigateur.`);
  });
  $('imprimer').addEventListener('click', () => {
    if (notebook.rowCount() === 0) return say('Aucune mesure notée : il n\'y a rien à imprimer. Notez d\'abord des mesures.');
    window.print();
  });
  window.addEventListener('beforeprint', () => {
    const names = $('noms').value.trim();
    const group = $('classe').value.trim();
    $('impression-entete').textContent = model.printedReportHeader(benchNumber, names, group, new Date().toLocaleDateString('fr-FR'));
  });
  for (const id of ['noms', 'classe']) {
    const field = $(id);
    field.value = kept(`ardemix.${id}`) || '';
    field.addEventListener('input', () => keep(`ardemix.${id}`, field.value));
  }

  $('serie').addEventListener('change', () => {
    const view = notebook.view(SEPARATOR);
    const chosen = view.series[Number($('serie').value)];
    if (chosen) {
      chosenSeries = chosen.key;
      notebook.chooseSeries(chosen.key);
    }
    showNotebook();
  });

  /** The identities of the rows the table shows. @type {string[]} */
  let shownIds = [];
  function showNotebook() {
    const headers = model.measurementHeaders();
    const thead = $('tableau').tHead;
    // The roles keep the table a table for a screen reader where a narrow
    // screen lays its rows out as cards.
    if (!thead.rows.length) {
      const tr = thead.insertRow();
      tr.setAttribute('role', 'row');
      for (const h of headers) {
        const th = document.createElement('th');
        th.scope = 'col';
        th.setAttribute('role', 'columnheader');
        th.textContent = h;
        tr.append(th);
      }
    }
    const tbody = $('tableau').tBodies[0];
    const rows = notebook.rows();
    // Rows noted are added; after a removal or a merge the table is written afresh.
    if (shownIds.length > ids.length || shownIds.some((id, i) => id !== ids[i])) tbody.textContent = '';
    shownIds = ids.slice(0, rows.length);
    for (let i = tbody.rows.length; i < rows.length; i += 1) {
      const tr = tbody.insertRow();
      tr.setAttribute('role', 'row');
      model.measurementCells(rows[i], SEPARATOR).forEach((/** @type {string} */ text, /** @type {number} */ column) => {
        const cell = tr.insertCell();
        cell.setAttribute('role', 'cell');
        // A card names each value by its column.
        cell.dataset.titre = headers[column];
        cell.textContent = text;
        // A value in words (a name) rather than a number lays out wider on a card.
        cell.classList.toggle('texte', /[^\d\s,.\-−]/.test(text));
      });
    }
    chooseRow(current >= rows.length ? rows.length - 1 : current, false);
    const view = notebook.view(SEPARATOR);
    const picker = $('serie');
    picker.textContent = '';
    view.series.forEach((s, i) => {
      const option = new Option(s.label, String(i));
      const shown = view.shown;
      if (shown && JSON.stringify(shown) === JSON.stringify(s.key)) option.selected = true;
      picker.append(option);
    });
    picker.disabled = view.series.length === 0;
    // Disabled, the picker says why.
    $('aide-serie').textContent = picker.disabled ? 'Aucune mesure notée : notez d\'abord des mesures pour choisir une série.' : '';
    // The picker is not printed: the report names the series it draws.
    const drawn = view.series.find(s => JSON.stringify(s.key) === JSON.stringify(view.shown));
    $('impression-serie').textContent = drawn ? model.shownSeriesCaption(drawn.label) : '';
    $('constantes').hidden = !showConstants || view.series.length === 0;
    $('constantes-resume').textContent = showConstants ? view.constantsSummary : '';
    $('constantes-source').textContent = showConstants ? view.constantsSource : '';
    /** @type {any} */ (window).ArdemixCourbes.draw($('courbes'), view.plots, showConstants, model, SEPARATOR);
    /** @type {any} */ (window).ArdemixProgression.montrer($('progression'), model, notebook);
  }

  // ---- "Changer de banc…": the bench a teacher hands out ----
  const changeDialog = $('changer-banc');
  $('cmd-changer-banc').addEventListener('click', () => {
    closeMenus();
    $('banc-nouveau').value = '';
    $('banc-erreur').textContent = '';
    changeDialog.showModal();
  });
  $('changer-banc-annuler').addEventListener('click', () => changeDialog.close());
  // Closed whichever way (OK, Annuler, Escape), the focus goes back to the menu.
  changeDialog.addEventListener('close', () => $('cmd-changer-banc').closest('details').querySelector('summary').focus());
  $('changer-banc-formulaire').addEventListener('submit', e => {
    const typed = $('banc-nouveau').value.trim();
    const asked = benchNumberIn(typed);
    if (asked === null) {
      e.preventDefault();
      $('banc-erreur').textContent = `« ${typed.slice(0, 40)} » n'est pas un numéro de banc : tapez le numéro que votre professeur vous a donné.`;
      $('banc-nouveau').focus();
      return;
    }
    // The rows were taken on the bench that goes: asked first when not exported.
    if (notebook.unexportedRows() > 0 && !window.confirm(model.changeBenchQuestion(notebook))) return;
    changeBench(asked);
  });
  /** @param {number} number */
  function changeBench(number) {
    clearNotebook();
    synchronise();
    b.changeBench(number);
    benchNumber = b.benchNumber();
    removed.clear();
    frozen = false;
    const note = readKept();
    keep(LAST_BENCH, String(benchNumber));
    $('banc').textContent = model.benchCaption(benchNumber);
    // A reload stays on this bench, whatever the address said.
    if (new URLSearchParams(location.search).has('banc')) {
      const address = new URL(location.href);
      address.searchParams.set('banc', String(benchNumber));
      try {
        history.replaceState(null, '', address.href);
      } catch {
        // The address stays as it was where the browser refuses (some file:// pages).
      }
    }
    show(b.readout());
    showNotebook();
    say(`${model.benchCaption(benchNumber)}. ${note}`.trim());
  }

  // Every change is kept as it is made. Another tab open on the same bench
  // keeps its own changes: each tab merges the other's rows with its own,
  // so that neither loses the rows the other noted.
  window.addEventListener('storage', e => {
    if (e.key !== rowsKey() && e.key !== removedKey()) return;
    synchronise();
  });
  // The measure bar's height, which the focus scrolling keeps clear.
  new ResizeObserver(() => document.documentElement.style.setProperty('--barre', `${$('barre-mesure').offsetHeight}px`)).observe($('barre-mesure'));
  show(b.readout());
  showControls();
  showNotebook();
  if (addressBench !== null && asked === null) say(model.addressBenchRefusal(addressBench, benchNumber));
  else if (!storage) say(NOT_KEPT);
  // The rows kept were read first: only now is the storage found full.
  else if (!Releve.writable(storage)) say(`${setAsideNote} ${FULL}`.trim());
  else if (setAsideNote) say(setAsideNote);
  document.body.dataset.pret = '1';
}

start().catch(error => {
  document.body.dataset.pret = 'erreur';
  const p = document.createElement('p');
  p.className = 'rouge';
  p.textContent = `Le banc n'a pas pu démarrer : ${error && error.message ? error.message : error}`;
  document.body.prepend(p);
});
