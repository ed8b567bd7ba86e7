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
