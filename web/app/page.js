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

/** Constants and model curves: the teacher's setting (reglages.js or ?constantes=1). */
function constantsShown() {
  const asked = new URLSearchParams(location.search).get('constantes');
  if (asked !== null) return asked === '1';
  const settings = /** @type {any} */ (window).ARDEMIX_REGLAGES;
  return Boolean(settings && settings.constantes);
}

// The browser's storage, or null where the browser refuses it (cookies
// blocked, some private modes), so that the page still works without it.
const storage = (() => {
  try {
    const s = window.localStorage;
    s.setItem('ardemix.essai', '1');
    s.removeItem('ardemix.essai');
    return s;
  } catch {
    return null;
  }
})();

/** @param {string} key */
function kept(key) {
  try {
    return storage ? storage.getItem(key) : null;
  } catch {
    return null;
  }
}

/** Keeps a value; false when the browser refused it (no storage, storage full). */
function keep(key, value) {
  if (!storage) return false;
  try {
    storage.setItem(key, value);
    return true;
  } catch {
    return false;
  }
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
  // The rows kept by an earlier visit. What cannot be read back (a storage
  // edited by hand, or written by another version) is set aside under its
  // own key rather than overwritten by the next row noted.
  // A row reads back when it has the model's fields with their types and
  // finite numbers, as the model wrote it.
  const shape = activeBench.currentRow();
  const readable = row =>
    row !== null && typeof row === 'object' &&
    Object.keys(shape).every(k => typeof row[k] === typeof shape[k] && (typeof row[k] !== 'number' || Number.isFinite(row[k])));
  /**
   * Notes the rows of a kept text; says, in the model's words, what could
   * not be read back, or ''.
   * @param {string} text
   */
  function readBack(text) {
    /** @type {any} */
    let rows = null;
    try {
      rows = JSON.parse(text);
    } catch {
      rows = null;
    }
    let unreadable = 0;
    if (Array.isArray(rows)) {
      for (const row of rows) {
        const before = notebook.rowCount();
        if (readable(row)) notebook.note(row);
        if (notebook.rowCount() === before) unreadable += 1;
      }
    }
    if (Array.isArray(rows) && unreadable === 0) return '';
    return model.keptNotebookSetAside(unreadable, Array.isArray(rows) ? rows.length : -1);
  }
  // The rows kept by an earlier visit. What cannot be read back (a storage
  // edited by hand, or written by another version) is set aside under its
  // own key rather than overwritten by the next row noted.
  let setAside = '';
  const keptRows = kept(`${STORAGE}.${benchNumber}`);
  if (keptRows !== null) {
    const unread = readBack(keptRows);
    if (unread) {
      keep(`${STORAGE}.${benchNumber}.illisible`, keptRows);
      setAside = unread;
    }
  }
  const b = activeBench;
  $('banc').textContent = model.benchCaption(benchNumber);

  buildBench(catalogue, model);
  const bySlug = slug => catalogue.sliders.find(s => s.slug === slug);
  const sliders = {
    fineBrake: { el: $('frein-fin'), entry: bySlug('frein-fin') },
    coarseBrake: { el: $('frein-gros'), entry: bySlug('frein-gros') },
    fineVoltage: { el: $('tension-fin'), entry: bySlug('tension-fin') },
    coarseVoltage: { el: $('tension-gros'), entry: bySlug('tension-gros') },
  };
  /** A slider says its value in its unit, as the desktop's does. */
  const sayPosition = s => s.el.setAttribute('aria-valuetext',
    `${model.formatReading(Number(s.el.value) * s.entry.unitPerStep, 2, SEPARATOR)}${s.entry.unitSymbol}`);

  let lastSpoken = '';
  /** Shows a readout: the instruments, the brake mode's availability, the live announcement. */
  function show(readout) {
    $('ampere').textContent = readout.ammeterText;
    $('couple').textContent = readout.torqueText;
    $('volt').textContent = readout.voltmeterText;
    $('tours').textContent = readout.tachometerText;
    $('lecture-frein').textContent = readout.brakePercentText;
    $('lecture-alim').textContent = readout.supplyPanelText;
    for (const s of Object.values(sliders)) sayPosition(s);
    $('mode-couple-frein').disabled = !readout.brakeModeEnabled;
    $('mode-couple-bloque').disabled = !readout.brakeModeEnabled;
    $('mode-frein').classList.toggle('inactif', !readout.brakeModeEnabled);
    const spoken = model.spokenInstruments(readout, SEPARATOR);
    if (spoken !== lastSpoken) {
      lastSpoken = spoken;
      $('annonce').textContent = spoken;
    }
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
    $(`cmd-${supply.slug}`).addEventListener('click', () => {
      show(b.supplyCommand(supply.kind));
      const headline = $('titre-alimentation');
      headline.textContent = supply.name;
      headline.classList.remove('rouge');
      showControls();
      closeMenus();
    });
  }

  for (const motor of catalogue.motors) {
    $(`cmd-moteur-${motor.index}`).addEventListener('click', () => {
      show(b.motorCommand(motor.index));
      const headline = $('titre-moteur');
      headline.textContent = motor.caption;
      headline.classList.remove('rouge');
      // Before any supply the bench's reset moves no control: the brake
      // sliders and the mode the student chose stay as they are, as in the
      // desktop window, until the first supply command resets them.
      if (b.settings().supply !== 0) showControls();
      closeMenus();
    });
  }

  for (const mode of catalogue.modes) {
    $(`mode-${mode.slug}`).addEventListener('change', () => {
      show(b.selectMode(mode.locked));
      showLockPanels(mode.locked);
    });
  }
  $('contact-ouvert').addEventListener('change', () => {
    const outcome = b.selectContact(true);
    showPicture();
    if (typeof outcome !== 'string') show(outcome);
  });
  $('contact-ferme').addEventListener('change', () => {
    const outcome = b.selectContact(false);
    showPicture();
    if (typeof outcome !== 'string') show(outcome);
  });

  function closeMenus() {
    for (const d of document.querySelectorAll('details.menu')) d.removeAttribute('open');
  }

  // ---- The notebook ----
  const NOT_KEPT = model.notebookNotKept();
  /** Keeps the rows in the browser; false when it refused them. */
  function save() {
    return keep(`${STORAGE}.${benchNumber}`, JSON.stringify(notebook.rows())) && keep(LAST_BENCH, String(benchNumber));
  }
  /** Keeps the rows, then says `text`, and that they are not kept when so. */
  function saveAndSay(text) {
    const saved = save();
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
  $('balayage-annuler').addEventListener('click', () => {
    $('balayage').hidden = true;
  });
  $('balayage').addEventListener('submit', e => {
    e.preventDefault();
    $('balayage').hidden = true;
    const outcome = notebook.sweep(b, Number($('balayage-de').value), Number($('balayage-a').value), Number($('balayage-pas').value));
    // The sweep moved the coarse brake and solved: show where it left the bench.
    show(b.readout());
    sliders.coarseBrake.el.value = String(b.settings().brakeCoarse);
    saveAndSay(outcome.announcement);
    showNotebook();
  });

  $('effacer').addEventListener('click', () => {
    if (notebook.rowCount() === 0) return;
    if (!window.confirm(notebook.clearQuestion())) return;
    notebook.clear();
    showNotebook();
    saveAndSay('');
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
  $('exporter-csv').addEventListener('click', () => {
    download(notebook.csv(benchNumber, SEPARATOR), exportName('releve', 'csv'), 'text/csv');
    notebook.markExported();
  });
  $('exporter-svg').addEventListener('click', () => {
    const svg = /** @type {any} */ (window).ArdemixCourbes.svgText($('courbes'));
    if (svg) download(svg, exportName('courbes', 'svg'), 'image/svg+xml');
  });
  $('exporter-png').addEventListener('click', async () => {
    const blob = await /** @type {any} */ (window).ArdemixCourbes.pngBlob($('courbes'));
    if (blob) download(blob, exportName('courbes', 'png'), 'image/png');
  });
  $('imprimer').addEventListener('click', () => window.print());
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
    if (chosen) notebook.chooseSeries(chosen.key);
    showNotebook();
  });

  function showNotebook() {
    const headers = model.measurementHeaders();
    const thead = $('tableau').tHead;
    if (!thead.rows.length) {
      const tr = thead.insertRow();
      for (const h of headers) {
        const th = document.createElement('th');
        th.scope = 'col';
        th.textContent = h;
        tr.append(th);
      }
    }
    const tbody = $('tableau').tBodies[0];
    const rows = notebook.rows();
    while (tbody.rows.length > rows.length) tbody.deleteRow(-1);
    for (let i = tbody.rows.length; i < rows.length; i += 1) {
      const tr = tbody.insertRow();
      for (const cell of model.measurementCells(rows[i], SEPARATOR)) tr.insertCell().textContent = cell;
    }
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
    // The picker is not printed: the report names the series it draws.
    const drawn = view.series.find(s => JSON.stringify(s.key) === JSON.stringify(view.shown));
    $('impression-serie').textContent = drawn ? model.shownSeriesCaption(drawn.label) : '';
    $('constantes').hidden = !showConstants || view.series.length === 0;
    $('constantes-resume').textContent = showConstants ? view.constantsSummary : '';
    $('constantes-source').textContent = showConstants ? view.constantsSource : '';
    /** @type {any} */ (window).ArdemixCourbes.draw($('courbes'), view.plots, showConstants, model, SEPARATOR);
  }

  // Every change is kept as it is made. Another tab open on the same bench
  // keeps its own changes: this one goes on from them, so that neither
  // overwrites the rows the other noted.
  window.addEventListener('storage', e => {
    if (e.key !== `${STORAGE}.${benchNumber}` || e.newValue === null) return;
    notebook.clear();
    readBack(e.newValue);
    $('tableau').tBodies[0].textContent = '';
    showNotebook();
  });
  show(b.readout());
  showControls();
  showNotebook();
  if (addressBench !== null && asked === null) say(model.addressBenchRefusal(addressBench, benchNumber));
  else if (!storage) say(NOT_KEPT);
  else if (setAside) say(setAside);
  document.body.dataset.pret = '1';
}

start().catch(error => {
  document.body.dataset.pret = 'erreur';
  const p = document.createElement('p');
  p.className = 'rouge';
  p.textContent = `Le banc n'a pas pu démarrer : ${error && error.message ? error.message : error}`;
  document.body.prepend(p);
});
