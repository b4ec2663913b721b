// Opens the Vellumo Guide as CI builds it (build/docs/guide.html) in headless
// Chromium: no console error, nothing requested but the page itself, and an
// outline whose every link leads to its section.
//
// Environment: VELLUMO_GUIDE (the built page), CHROMIUM (see chromium.mjs).

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { openRecordedPage } from './chromium.mjs';

const guide = process.env.VELLUMO_GUIDE;
assert.ok(guide, 'VELLUMO_GUIDE must name the built Guide page');

let workDir, context, page, otherRequests, consoleErrors;

before(async () => {
  workDir = mkdtempSync(join(tmpdir(), 'vellumo-guide-'));
  ({ context, page, otherRequests, errors: consoleErrors } =
    await openRecordedPage(join(workDir, 'profile'), pathToFileURL(guide).href));
});

after(async () => {
  await context?.close();
  if (workDir) rmSync(workDir, { recursive: true, force: true });
});

test('the Guide loads without console errors and requests nothing else', () => {
  assert.deepEqual(consoleErrors, []);
  assert.deepEqual(otherRequests, []);
});

test('every outline link leads to its section, and the last one scrolls into view', async () => {
  const hrefs = await page.$$eval('a.vlm-outline-link', (links) => links.map((a) => a.getAttribute('href')));
  assert.ok(hrefs.length >= 30, `the outline has ${hrefs.length} links`);
  const missing = await page.$$eval('a.vlm-outline-link', (links) =>
    links.map((a) => a.getAttribute('href')).filter((href) => !document.getElementById(href.slice(1))));
  assert.deepEqual(missing, []);

  const last = hrefs.at(-1);
  await page.locator(`a.vlm-outline-link[href="${last}"]`).click();
  await page.waitForFunction((id) => {
    const box = document.getElementById(id).getBoundingClientRect();
    return box.top >= 0 && box.top < window.innerHeight;
  }, last.slice(1), { timeout: 5000 });
});
