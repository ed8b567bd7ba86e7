// What the students' page tests share: the build's folder, opening the page
// on a bench and waiting until it is ready, the menus' commands, the sweep,
// and a copy of the folder handed out with the teacher's settings changed.
import { cpSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { openPage } from './browser.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const build = path.resolve(process.env.ARDEMIX_WEB_BUILD ?? path.join(root, 'build/web'));
export const site = path.join(build, 'ardemix-web');
export const BENCH = 4242;

/** Opens index.html of `folder` with `query`, waits until the bench is ready. */
export async function openStudentPage({ folder = build, query = `?banc=${BENCH}`, viewport, hasTouch, colorScheme, init } = {}) {
  const opened = await openPage(path.join(folder, 'index.html'), { viewport, hasTouch, colorScheme });
  if (init) await opened.page.addInitScript(init);
  await opened.page.goto(`${opened.page.url().replace(/\?.*$/, '')}${query}`);
  await opened.page.waitForSelector('body[data-pret="1"]');
  return opened;
}

export async function choose(page, menu, button) {
  await page.click(`summary:text-is("${menu}")`);
  await page.click(`#${button}`);
}

/** The stabilised supply and motor 1: a bench on which rows can be noted. */
export async function readyBench(page, supply = 'stabilisee', motor = 1) {
  await choose(page, 'Choix de l\'alimentation', `cmd-${supply}`);
  await choose(page, 'Choix du moteur', `cmd-moteur-${motor}`);
}

/** Sets a slider as a student's drag ends there. */
export async function setSlider(page, id, value) {
  await page.$eval(`#${id}`, (el, v) => {
    /** @type {HTMLInputElement} */ (el).value = String(v);
    el.dispatchEvent(new Event('input', { bubbles: true }));
  }, value);
}

export async function sweep(page, from, to, stepSize) {
  await page.click('#ouvrir-balayage');
  await page.fill('#balayage-de', String(from));
  await page.fill('#balayage-a', String(to));
  await page.fill('#balayage-pas', String(stepSize));
  await page.click('#balayage button[type=submit]');
}

export const rowCount = page => page.locator('#tableau tbody tr').count();
export const message = page => page.textContent('#message-releve');

/**
 * A copy of the folder handed out whose reglages.js holds `settings`, as a
 * teacher edits it; `remove()` deletes it.
 */
export function folderWithSettings(settings) {
  const folder = mkdtempSync(path.join(tmpdir(), 'ardemix-dossier-'));
  cpSync(site, folder, { recursive: true });
  writeFileSync(path.join(folder, 'reglages.js'), `window.ARDEMIX_REGLAGES = ${JSON.stringify(settings)};\n`);
  return { folder, remove: () => rmSync(folder, { recursive: true, force: true }) };
}
