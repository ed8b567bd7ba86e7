// The students' page with a screen reader and the keyboard alone: one live
// region speaks, with only the readings that changed; the focus comes back
// where the student was after a menu's command or the sweep; Escape closes
// menus and the sweep; the lock warning is said; a disabled control says why.
//
//   ARDEMIX_WEB_BUILD=build/web node --test tests/web/access.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openStudentPage, readyBench, setSlider } from './studentpage.mjs';

const INSTRUMENTS = ['ampere', 'couple', 'volt', 'tours'];
const texts = page => page.evaluate(ids => ids.map(id => document.getElementById(id)?.textContent ?? ''), INSTRUMENTS);

// Records which live regions (ARIA's: aria-live other than off, or a role
// that is live by default, or <output>) change, as a screen reader hears them.
function watchLiveRegions(page) {
  return page.evaluate(() => {
    const live = '[aria-live]:not([aria-live="off"]), [role=status], [role=alert], [role=log], [role=marquee], [role=timer], output';
    const w = /** @type {any} */ (window);
    w.spokenRegions = [];
    new MutationObserver(mutations => {
      for (const m of mutations) {
        const node = m.target.nodeType === Node.ELEMENT_NODE ? /** @type {Element} */ (m.target) : m.target.parentElement;
        const region = node?.closest(live);
        if (region) w.spokenRegions.push(region.id || region.tagName);
      }
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
  });
}
const spoken = page => page.evaluate(() => {
  const w = /** @type {any} */ (window);
  const regions = [...new Set(w.spokenRegions)];
  w.spokenRegions = [];
  return regions;
});

test('a key press on a slider makes one live region speak, with the readings that changed and no other', async () => {
  const { browser, page, errors } = await openStudentPage();
  try {
    await readyBench(page);
    await watchLiveRegions(page);
    await spoken(page);
    let said = 0;
    let silent = 0;
    const presses = [
      ['tension-gros', 'PageUp'], ['tension-gros', 'PageUp'], ['tension-fin', 'ArrowRight'], ['frein-gros', 'PageUp'],
      ['frein-fin', 'ArrowRight'], ['frein-gros', 'End'], ['tension-gros', 'Home'], ['tension-gros', 'ArrowRight'], ['frein-fin', 'Home'],
    ];
    for (const [id, key] of presses) {
      const before = await texts(page);
      await page.focus(`#${id}`);
      await page.keyboard.press(key);
      const after = await texts(page);
      const changed = after.filter((text, i) => text !== before[i]);
      const regions = await spoken(page);
      if (changed.length === 0) {
        assert.deepEqual(regions, [], `${id} ${key}: nothing changed, nothing said`);
        silent += 1;
        continue;
      }
      said += 1;
      assert.deepEqual(regions, ['annonce'], `${id} ${key}: one region speaks`);
      const parts = (await page.textContent('#annonce')).trim().split(' ; ');
      assert.equal(parts.length, changed.length, `${id} ${key}: one part per reading changed: ${parts.join(' | ')}`);
      for (const text of changed) assert.ok(parts.some(part => part.includes(` ${text} `)), `${id} ${key}: « ${text} » is said`);
    }
    assert.ok(said >= 4 && silent >= 1, `the presses both changed readings (${said}) and left them (${silent})`);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

const focused = page => page.evaluate(() => {
  const el = document.activeElement;
  // A menu is known by its title, as a screen reader says it.
  if (el?.tagName === 'SUMMARY') return el.textContent?.trim() ?? '';
  return el?.id || el?.textContent?.trim() || el?.tagName || '';
});

/** Presses Tab until `describe(focus)` is `wanted`, at most `limit` times. */
async function tabTo(page, wanted, limit = 40) {
  for (let i = 0; i < limit; i += 1) {
    if ((await focused(page)) === wanted) return;
    await page.keyboard.press('Tab');
  }
  assert.fail(`Tab never reached « ${wanted} »`);
}

test('keyboard only: a menu command gives the focus back to its menu and says the choice; Escape closes menus and the sweep', async () => {
  const { browser, page, errors } = await openStudentPage();
  try {
    const openMenus = () => page.$$eval('details.menu[open]', ds => ds.length);
    for (const [menu, headline] of [['Choix de l\'alimentation', 'titre-alimentation'], ['Choix du moteur', 'titre-moteur']]) {
      await tabTo(page, menu);
      await page.keyboard.press('Enter');
      assert.equal(await openMenus(), 1);
      await page.keyboard.press('Tab');
      await page.keyboard.press('Enter');
      assert.equal(await openMenus(), 0, `${menu}: closed after the choice`);
      assert.equal(await focused(page), menu, `${menu}: the focus is back on the menu`);
      const chosen = await page.textContent(`#${headline}`);
      assert.ok((await page.textContent('#annonce')).startsWith(chosen), `${menu}: « ${chosen} » is said`);
      // Escape closes the menu opened again, the focus on its title.
      await page.keyboard.press('Enter');
      await page.keyboard.press('Tab');
      await page.keyboard.press('Escape');
      assert.equal(await openMenus(), 0, `${menu}: Escape closes it`);
      assert.equal(await focused(page), menu);
    }

    // The sweep: Escape, Annuler and OK all give the focus back to its button.
    const sweepShown = () => page.$eval('#balayage', form => !(/** @type {HTMLElement} */ (form).hidden));
    await tabTo(page, 'ouvrir-balayage');
    await page.keyboard.press('Enter');
    assert.equal(await focused(page), 'balayage-de');
    await page.keyboard.press('Escape');
    assert.equal(await sweepShown(), false);
    assert.equal(await focused(page), 'ouvrir-balayage');
    await page.keyboard.press('Enter');
    await tabTo(page, 'balayage-annuler', 6);
    await page.keyboard.press('Enter');
    assert.equal(await sweepShown(), false);
    assert.equal(await focused(page), 'ouvrir-balayage');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    assert.equal(await sweepShown(), false);
    assert.equal(await focused(page), 'ouvrir-balayage');
    assert.match(await page.textContent('#message-releve'), /mesures notées/);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});

// What a screen reader is told of an element: its accessibility node in chromium.
async function axNode(page, selector) {
  const cdp = await page.context().newCDPSession(page);
  try {
    const { root } = await cdp.send('DOM.getDocument', { depth: -1 });
    const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector });
    const { nodes } = await cdp.send('Accessibility.getPartialAXTree', { nodeId, fetchRelatives: false });
    const node = nodes[0];
    return {
      name: node.name?.value ?? '',
      description: node.description?.value ?? '',
      disabled: node.properties?.some(p => p.name === 'disabled' && p.value.value === true) ?? false,
    };
  } finally {
    await cdp.detach();
  }
}

test('the disabled brake mode and series picker say why; the lock warning is said as it shows', async () => {
  const { browser, page, errors } = await openStudentPage();
  try {
    const picker = await axNode(page, '#serie');
    assert.equal(picker.disabled, true);
    assert.equal(picker.description, 'Aucune mesure notée : notez d\'abord des mesures pour choisir une série.');
    await readyBench(page);
    await setSlider(page, 'tension-gros', 60);
    const reason = (await page.textContent('#conseil-verrou')).trim();
    for (const radio of ['#mode-couple-frein', '#mode-couple-bloque']) {
      const node = await axNode(page, radio);
      assert.equal(node.disabled, true, `${radio} is disabled while the motor turns`);
      assert.equal(node.description, reason, `${radio} says why`);
    }
    await setSlider(page, 'tension-gros', 0);
    assert.equal((await axNode(page, '#mode-couple-bloque')).disabled, false);
    await page.click('#mode-couple-bloque');
    const warning = (await page.textContent('#alerte-verrou')).trim();
    assert.ok(await page.isVisible('#alerte-verrou'));
    assert.ok((await page.textContent('#annonce')).startsWith(warning), 'the warning is said first');
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});
