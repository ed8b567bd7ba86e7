// The browser harness itself (browser.mjs): what the pages' tests rely on to
// assert that nothing leaves the machine and that axe-core finds no fault.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { axeViolations, openPage } from './browser.mjs';

const fixture = path.join(path.dirname(fileURLToPath(import.meta.url)), 'fixtures/harness.html');

test('the harness records network requests, applies the viewport and reports axe-core\'s violations', async () => {
  const { browser, page, requests, errors } = await openPage(fixture, { viewport: { width: 360, height: 740 } });
  try {
    await page.waitForLoadState('load');
    assert.deepEqual(requests, ['https://example.invalid/photo.png']);
    assert.equal(await page.textContent('#largeur'), '360');
    const violations = await axeViolations(page);
    assert.deepEqual(violations.map(v => v.id), ['image-alt']);
    assert.deepEqual(violations[0].targets, ['img']);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
});
