// @ts-check
// The notebook as the browser keeps it, for every tab open on one bench.
//
// Each bench's rows are kept under their own key, as a JSON array of the
// model's rows, each with an identity ("id") given when it was noted. The
// identities of removed rows are kept beside them (a list that only grows),
// so that a tab which still holds a removed row does not bring it back.
// Two tabs noting at once may each write its own rows over the other's:
// each merges what the other wrote by identity (the storage event), writes
// the union back, and no row is lost.
'use strict';

(function () {
  /**
   * The browser's storage, or null where the browser refuses it (cookies
   * blocked, some private modes). Only reading is tried here: a storage
   * that is full still gives back what it keeps.
   * @returns {Storage | null}
   */
  function openStorage() {
    try {
      const s = window.localStorage;
      s.getItem('ardemix.essai');
      return s;
    } catch {
      return null;
    }
  }

  /** Whether the storage takes a write now (false when full or refused). @param {Storage | null} storage */
  function writable(storage) {
    if (!storage) return false;
    try {
      storage.setItem('ardemix.essai', '1');
      storage.removeItem('ardemix.essai');
      return true;
    } catch {
      return false;
    }
  }

  /** @param {Storage | null} storage @param {string} key */
  function kept(storage, key) {
    try {
      return storage ? storage.getItem(key) : null;
    } catch {
      return null;
    }
  }

  /** Keeps a value; false when the browser refused it (no storage, storage full). @param {Storage | null} storage @param {string} key @param {string} value */
  function keep(storage, key, value) {
    if (!storage) return false;
    try {
      storage.setItem(key, value);
      return true;
    } catch {
      return false;
    }
  }

  // Identities sort in the order rows were noted: the time in milliseconds
  // (fixed width), the tab, a counter within the tab. A row put back after
  // a removal takes its old identity with a suffix, which sorts at the
  // same place.
  const TAB = Math.floor(Math.random() * 36 ** 6).toString(36).padStart(6, '0');
  let counter = 0;
  function newIdentity() {
    counter += 1;
    return `${Date.now().toString(36).padStart(9, '0')}-${TAB}-${counter.toString(36).padStart(5, '0')}`;
  }
  /** @param {string} id */
  function restoredIdentity(id) {
    const suffix = /~(\d+)$/.exec(id);
    return suffix ? `${id.slice(0, suffix.index)}~${Number(suffix[1]) + 1}` : `${id}~1`;
  }
  // Rows kept before rows had identities keep their order, before any new one.
  /** @param {number} index */
  function legacyIdentity(index) {
    return `000000000-ancien-${String(index).padStart(6, '0')}`;
  }

  /**
   * The rows of a kept text: those that read back (each with its identity)
   * and the entries that do not; null when the text is no list at all.
   * @param {string} text
   * @param {(row: any) => boolean} readable
   * @returns {{ rows: any[], unreadable: any[] } | null}
   */
  function parseRows(text, readable) {
    /** @type {any} */
    let entries = null;
    try {
      entries = JSON.parse(text);
    } catch {
      return null;
    }
    if (!Array.isArray(entries)) return null;
    const rows = [];
    const unreadable = [];
    // The page never keeps one identity twice: a second row under it was
    // not written by the page.
    const seen = new Set();
    entries.forEach((entry, index) => {
      const row = readable(entry) ? (typeof entry.id === 'string' && entry.id !== '' ? entry : { ...entry, id: legacyIdentity(index) }) : null;
      if (row === null || seen.has(row.id)) unreadable.push(entry);
      else {
        seen.add(row.id);
        rows.push(row);
      }
    });
    return { rows, unreadable };
  }

  /**
   * Both lists of rows as one, by identity, without the removed ones, in
   * the order of their identities.
   * @param {any[]} mine
   * @param {any[]} theirs
   * @param {Set<string>} removed
   */
  function mergeRows(mine, theirs, removed) {
    /** @type {Map<string, any>} */
    const byIdentity = new Map();
    for (const row of [...theirs, ...mine]) if (!removed.has(row.id) && !byIdentity.has(row.id)) byIdentity.set(row.id, row);
    return [...byIdentity.values()].sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
  }

  /** The removed identities a kept text lists. @param {string | null} text @returns {string[]} */
  function parseRemoved(text) {
    try {
      const list = JSON.parse(text ?? '[]');
      return Array.isArray(list) ? list.filter(id => typeof id === 'string') : [];
    } catch {
      return [];
    }
  }

  // The list of removed identities stays short enough for the storage: the
  // oldest go first, long after any tab could still hold their rows.
  const MOST_REMOVED = 20000;
  /** @param {Set<string>} removed */
  function removedText(removed) {
    return JSON.stringify([...removed].sort().slice(-MOST_REMOVED));
  }

  /** @type {any} */ (window).ArdemixReleve = {
    openStorage, writable, kept, keep, newIdentity, restoredIdentity, parseRows, mergeRows, parseRemoved, removedText,
  };
})();
