// The students' page laid out on a phone (360 × 640, touch), a Chromebook
// inside its browser's frame (1366 × 635) and the same at 200 % zoom
// (683 × 317 CSS pixels): the measure bar (the four readings, "Noter la
// mesure" and the last confirmation) stays on screen whatever is scrolled.
//
//   ARDEMIX_WEB_BUILD=build/web node --test tests/web/layout.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openStudentPage, readyBench, setSlider, sweep } from './studentpage.mjs';

const SCREENS = [
  ['phone', { width: 360, height: 640 }, true],
  ['laptop in its browser', { width: 1366, height: 635 }, false],
  ['laptop at 200 %', { width: 683, height: 317 }, false],
];

// Each part of the bar: wholly inside the screen and not covered by anything.
function barSeen() {
  return ['barre-ampere', 'barre-couple', 'barre-volt', 'barre-tours', 'noter', 'message-releve'].map(id => {
    const el = /** @type {HTMLElement} */ (document.getElementById(id));
    const r = el.getBoundingClientRect();
    const inside = r.top >= 0 && r.left >= 0 && r.bottom <= innerHeight && r.right <= innerWidth && r.height > 0;
    const top = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    return { id, inside, uncovered: top !== null && (top === el || el.contains(top)) };
  }).filter(part => !part.inside || !part.uncovered);
}

test('the measure bar stays on screen with its readings, its command and the last confirmation, whatever is scrolled', async () => {
  for (const [name, viewport, hasTouch] of SCREENS) {
    const { browser, page, errors } = await openStudentPage({ viewport, hasTouch });
    try {
      await readyBench(page);
      await setSlider(page, 'tension-gros', 60);
      await sweep(page, 0, 200, 10);
      await page.keyboard.press('Control+m');
      const readings = await page.evaluate(() => ['ampere', 'couple', 'volt', 'tours'].map(id =>
        [document.getElementById(id)?.textContent, document.getElementById(`barre-${id}`)?.textContent]));
      for (const [instrument, bar] of readings) assert.equal(bar, instrument, `${name}: the bar shows the instruments`);
      assert.match(await page.textContent('#message-releve'), /^Mesure n° \d+ notée\.$/);
      for (const part of [0, 0.2, 0.4, 0.6, 0.8, 1]) {
        await page.evaluate(f => window.scrollTo(0, f * (document.documentElement.scrollHeight - innerHeight)), part);
        assert.deepEqual(await page.evaluate(barSeen), [], `${name}, scrolled to ${part * 100} %`);
      }
      assert.deepEqual(errors, []);
    } finally {
      await browser.close();
    }
  }
});

// Where the notebook's values stand: any off the screen's width, any cell not
// named by its column, and whether a sideways scroll is needed anywhere.
function notebookSeen() {
  const headers = [...document.querySelectorAll('#tableau thead th')].map(th => th.textContent);
  const cells = [...document.querySelectorAll('#tableau tbody td')];
  const region = /** @type {HTMLElement} */ (document.querySelector('.tableau-defile'));
  return {
    cells: cells.length,
    offScreen: cells.filter(td => { const r = td.getBoundingClientRect(); return r.left < 0 || r.right > innerWidth; }).length,
    unnamed: cells.filter((td, i) => !getComputedStyle(td, '::before').content.includes(headers[i % headers.length])).length,
    tableScroll: region.scrollWidth - region.clientWidth,
    pageScroll: document.documentElement.scrollWidth - document.documentElement.clientWidth,
    cards: getComputedStyle(/** @type {Element} */ (document.querySelector('#tableau tbody tr'))).display === 'grid',
  };
}

// The series picker's text against the room it has: the lines it shows
// hold the whole name.
function pickerSeen() {
  const select = /** @type {HTMLSelectElement} */ (document.getElementById('serie'));
  const style = getComputedStyle(select);
  const context = /** @type {CanvasRenderingContext2D} */ (document.createElement('canvas').getContext('2d'));
  context.font = style.font;
  const text = context.measureText(select.selectedOptions[0].textContent ?? '').width;
  const room = select.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  const lines = Math.floor((select.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom)) / parseFloat(style.lineHeight === 'normal' ? String(1.2 * parseFloat(style.fontSize)) : style.lineHeight));
  return { text: Math.ceil(text), room: Math.floor(room), lines };
}

test('below 600 px each row is a card of named values, with no sideways scroll; the series picker\'s text is whole', async () => {
  for (const [width, cards] of [[360, true], [599, true], [600, false], [1366, false]]) {
    const { browser, page, errors } = await openStudentPage({ viewport: { width, height: 700 }, hasTouch: width < 600 });
    try {
      await readyBench(page, 'batterie', 3);
      await page.click('#contact-ferme');
      await sweep(page, 0, 60, 20);
      const seen = await page.evaluate(notebookSeen);
      assert.ok(seen.cells > 0);
      assert.equal(seen.cards, cards, `${width} px: cards`);
      assert.equal(seen.pageScroll, 0, `${width} px: no sideways scroll of the page`);
      if (cards) {
        assert.deepEqual({ offScreen: seen.offScreen, unnamed: seen.unnamed, tableScroll: seen.tableScroll }, { offScreen: 0, unnamed: 0, tableScroll: 0 }, `${width} px`);
      }
      const picker = await page.evaluate(pickerSeen);
      assert.ok(picker.text <= picker.room * picker.lines, `${width} px: the picker shows its whole text: ${JSON.stringify(picker)}`);
      assert.deepEqual(errors, []);
    } finally {
      await browser.close();
    }
  }
});
