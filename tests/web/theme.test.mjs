// The students' page in the system's light and dark themes: axe-core finds
// no violation (its text contrast rule included: 4.5:1), and every
// control's edge and state stands out by 3:1 or more from what lies around
// it: radio rings and marks (the selected mode while disabled too), the
// sliders' tracks and thumbs, buttons, fields, menus and the focus ring.
//
//   ARDEMIX_WEB_BUILD=build/web node --test tests/web/theme.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { axeViolations } from './browser.mjs';
import { folderWithSettings, openStudentPage, readyBench, setSlider, sweep } from './studentpage.mjs';

// Every pair of colours that must read at 3:1 or more, as the page draws them now.
function controlPairs() {
  const rgb = text => {
    const probe = document.createElement('span');
    probe.style.color = text;
    document.body.append(probe);
    const [r, g, b, a = 1] = (getComputedStyle(probe).color.match(/[\d.]+/g) ?? []).map(Number);
    probe.remove();
    return { r, g, b, a };
  };
  const luminance = ({ r, g, b }) => {
    const channel = c => ((c /= 255) <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
  };
  const ratio = (x, y) => {
    const [a, b] = [luminance(rgb(x)), luminance(rgb(y))].sort((p, q) => q - p);
    return (a + 0.05) / (b + 0.05);
  };
  // The colour behind an element: the first ancestor's background that is not transparent.
  const behind = el => {
    for (let node = el.parentElement; node; node = node.parentElement) {
      const colour = getComputedStyle(node).backgroundColor;
      if (rgb(colour).a > 0) return colour;
    }
    return 'rgb(255, 255, 255)';
  };
  const shown = el => el.getClientRects().length > 0;
  const pairs = [];
  const add = (what, fore, back) => pairs.push({ what, fore, back, ratio: Math.round(ratio(fore, back) * 100) / 100 });
  for (const radio of document.querySelectorAll('input[type=radio]')) {
    if (!shown(radio)) continue;
    const style = getComputedStyle(radio);
    const state = `${radio.id}${radio.checked ? ' checked' : ''}${radio.disabled ? ' disabled' : ''}`;
    add(`${state}: ring`, style.borderTopColor, behind(radio));
    if (radio.checked) add(`${state}: mark`, getComputedStyle(radio, '::before').backgroundColor, style.backgroundColor);
  }
  for (const input of document.querySelectorAll('input[type=range]')) {
    if (!shown(input)) continue;
    const style = getComputedStyle(input);
    add(`${input.id}: track`, style.getPropertyValue('--piste').trim(), behind(input));
    add(`${input.id}: thumb`, style.getPropertyValue('--pouce-fond').trim(), behind(input));
    // The thumb's outline sets it apart from the track it stands on.
    add(`${input.id}: thumb's outline on its track`, style.getPropertyValue('--pouce-bord').trim(), style.getPropertyValue('--piste').trim());
    add(`${input.id}: focus ring`, style.getPropertyValue('--focus').trim(), behind(input));
  }
  for (const el of document.querySelectorAll('button, input[type=text], input[type=number], select, summary')) {
    if (!shown(el) || el.closest('.menu ul')) continue;
    add(`${el.id || el.textContent?.trim()}: edge`, getComputedStyle(el).borderTopColor, behind(el));
  }
  return pairs;
}

test('light and dark: no axe-core violation, and every control and its state at 3:1 or more', async () => {
  const shown = folderWithSettings({ constantes: true });
  try {
    for (const colorScheme of ['light', 'dark']) {
      const { browser, page, errors } = await openStudentPage({ folder: shown.folder, colorScheme });
      try {
        assert.equal(await page.evaluate(() => matchMedia('(prefers-color-scheme: dark)').matches), colorScheme === 'dark');
        assert.deepEqual(await axeViolations(page), [], `${colorScheme}, fresh bench`);
        await readyBench(page);
        await setSlider(page, 'tension-gros', 60);
        await sweep(page, 0, 100, 20);
        await page.click('#tableau tbody tr');
        // The motor turns: the brake mode is disabled, its choice still shown.
        assert.equal(await page.$eval('#mode-couple-frein', el => /** @type {HTMLInputElement} */ (el).disabled), true);
        const weak = (await page.evaluate(controlPairs)).filter(pair => pair.ratio < 3);
        assert.deepEqual(weak, [], `${colorScheme}: controls under 3:1`);
        assert.deepEqual(await axeViolations(page), [], `${colorScheme}, with the notebook`);
        // At rest, locked: the other mode, enabled, and the warning.
        await setSlider(page, 'tension-gros', 0);
        await page.click('#mode-couple-bloque');
        assert.deepEqual((await page.evaluate(controlPairs)).filter(pair => pair.ratio < 3), [], `${colorScheme}, locked`);
        assert.deepEqual(await axeViolations(page), [], `${colorScheme}, locked`);
        assert.deepEqual(errors, []);
      } finally {
        await browser.close();
      }
    }
  } finally {
    shown.remove();
  }
});
