// The students' page on a phone (360 × 640, a touch screen): a vertical
// swipe that starts on a slider scrolls the page and leaves the slider; a
// horizontal drag moves the thumb from where it stands; a tap only chooses
// the slider; each slider's − and + buttons (44 × 44 px or more) move it by
// one of its own steps, and keep going while held.
//
//   ARDEMIX_WEB_BUILD=build/web node --test tests/web/touch.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openStudentPage, readyBench, setSlider } from './studentpage.mjs';

const PHONE = { width: 360, height: 640 };
const SLIDERS = ['frein-fin', 'frein-gros', 'tension-fin', 'tension-gros'];

// A finger on the screen (chromium's touch input, as a phone's): pressed at
// `x, y`, moved by `dx, dy` in small steps, lifted.
async function swipe(cdp, x, y, dx, dy) {
  const steps = Math.max(1, Math.ceil(Math.max(Math.abs(dx), Math.abs(dy)) / 8));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  for (let i = 1; i <= steps; i += 1)
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: x + (dx * i) / steps, y: y + (dy * i) / steps }] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}
const tap = (cdp, x, y) => swipe(cdp, x, y, 0, 0);

const value = (page, id) => page.$eval(`#${id}`, el => Number(/** @type {HTMLInputElement} */ (el).value));

// Until the page stops scrolling (a swipe's fling goes on after the finger left).
const settled = page => page.waitForFunction(() => {
  const w = /** @type {any} */ (window);
  const same = w.lastScrollY === window.scrollY;
  w.lastScrollY = window.scrollY;
  return same;
}, null, { polling: 150 });

/** The slider centred on the screen; its track's box and where its thumb stands. */
async function placed(page, id) {
  await settled(page);
  await page.$eval(`#${id}`, el => el.scrollIntoView({ block: 'center' }));
  await settled(page);
  return page.$eval(`#${id}`, el => {
    const input = /** @type {HTMLInputElement} */ (el);
    const box = input.getBoundingClientRect();
    const thumb = parseFloat(getComputedStyle(input).getPropertyValue('--pouce'));
    const ratio = (Number(input.value) - Number(input.min)) / (Number(input.max) - Number(input.min));
    return {
      left: box.left, width: box.width, y: box.top + box.height / 2,
      thumbX: box.left + thumb / 2 + ratio * (box.width - thumb),
      perStep: (box.width - thumb) / (Number(input.max) - Number(input.min)),
    };
  });
}

test('on a phone a vertical swipe on a slider scrolls the page and leaves the slider; a sideways drag moves it from where it stands', async () => {
  const { browser, page, errors } = await openStudentPage({ viewport: PHONE, hasTouch: true });
  const cdp = await page.context().newCDPSession(page);
  try {
    await readyBench(page);
    for (const id of SLIDERS) {
      await setSlider(page, id, 3);
      // Swipes up and down that start on the track, far from the thumb.
      for (const [where, distance] of [[0.8, -220], [0.5, 160]]) {
        const at = await placed(page, id);
        const before = await page.evaluate(() => window.scrollY);
        await swipe(cdp, at.left + at.width * where, at.y, 0, distance);
        await settled(page);
        assert.equal(await value(page, id), 3, `${id}: a swipe of ${distance} px leaves the slider`);
        assert.notEqual(await page.evaluate(() => window.scrollY), before, `${id}: the swipe scrolled the page`);
      }

      // A tap away from the thumb, then on it: the slider is chosen, not moved.
      const again = await placed(page, id);
      for (const x of [again.left + again.width * 0.7, again.thumbX]) {
        await tap(cdp, x, again.y);
        assert.equal(await value(page, id), 3, `${id}: a tap leaves the slider`);
      }
      assert.equal(await page.evaluate(() => document.activeElement?.id), id, `${id}: the tap chose the slider`);

      // A drag sideways from the thumb: as many steps as the finger moved.
      const steps = Math.min(20, Math.floor(again.width / 3 / again.perStep));
      await swipe(cdp, again.thumbX, again.y, steps * again.perStep, 0);
      const moved = (await value(page, id)) - 3;
      assert.ok(Math.abs(moved - steps) <= Math.max(1, steps / 5), `${id}: dragged ${steps} steps' width, moved ${moved}`);
    }
    assert.deepEqual(errors, []);
  } finally {
    await cdp.detach();
    await browser.close();
  }
});

test('each slider\'s − and + buttons are 44 × 44 px or more, move it by one step a tap, and keep going while held', async () => {
  const { browser, page, errors } = await openStudentPage({ viewport: PHONE, hasTouch: true });
  const cdp = await page.context().newCDPSession(page);
  try {
    await readyBench(page);
    const buttonsOf = id => page.$$(`.curseur:has(#${id}) button.pas`);
    for (const id of SLIDERS) {
      const buttons = await buttonsOf(id);
      assert.equal(buttons.length, 2, id);
      for (const button of buttons) {
        const box = await button.boundingBox();
        assert.ok(box && box.width >= 44 && box.height >= 44, `${id}: ${JSON.stringify(box)}`);
        assert.match(await button.getAttribute('aria-label') ?? '', /^.+ : un cran de (moins|plus)$/);
      }
      await setSlider(page, id, 10);
      const [minus, plus] = buttons;
      for (const [button, expected] of [[plus, 11], [plus, 12], [minus, 11]]) {
        await button.scrollIntoViewIfNeeded();
        const box = await button.boundingBox();
        const instruments = await page.textContent('.grille-instruments');
        await tap(cdp, box.x + box.width / 2, box.y + box.height / 2);
        assert.equal(await value(page, id), expected, `${id}: one step a tap`);
        if (id.startsWith('tension')) assert.notEqual(await page.textContent('.grille-instruments'), instruments, `${id}: the instruments follow`);
      }
    }
    // Held: steps again and again, and stops when let go.
    const [, plus] = await buttonsOf('frein-gros');
    await plus.scrollIntoViewIfNeeded();
    const box = await plus.boundingBox();
    const point = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    const start = await value(page, 'frein-gros');
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
    await page.waitForFunction(v => Number(/** @type {HTMLInputElement} */ (document.getElementById('frein-gros')).value) >= v + 4, start);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const released = await value(page, 'frein-gros');
    await page.waitForTimeout(500);
    assert.equal(await value(page, 'frein-gros'), released, 'no step after the finger left');
    assert.deepEqual(errors, []);
  } finally {
    await cdp.detach();
    await browser.close();
  }
});

test('a mouse press on a slider puts the thumb where it presses, and a drag follows it', async () => {
  const { browser, page, errors } = await openStudentPage();
  try {
    await readyBench(page);
    const at = await placed(page, 'tension-gros');
    const max = await page.$eval('#tension-gros', el => Number(/** @type {HTMLInputElement} */ (el).max));
    const positionAt = x => Math.round((x - at.left - (at.thumbX - at.left)) / at.perStep);
    await page.mouse.move(at.left + at.width * 0.25, at.y);
    await page.mouse.down();
    assert.equal(await value(page, 'tension-gros'), positionAt(at.left + at.width * 0.25));
    await page.mouse.move(at.left + at.width * 0.75, at.y, { steps: 5 });
    await page.mouse.up();
    assert.equal(await value(page, 'tension-gros'), positionAt(at.left + at.width * 0.75));
    assert.ok(await value(page, 'tension-gros') < max);
    assert.equal(await page.evaluate(() => document.activeElement?.id), 'tension-gros');
    assert.notEqual(await page.textContent('#volt'), '0,00');
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});
