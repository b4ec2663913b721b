// Prints the Vellumo Guide as CI builds it (build/docs/guide.html) to an A4
// PDF in headless Chromium and checks that printing wastes no paper: every
// page but the last, and but one that ends before a level-1 section, is
// filled to at least 70 % of the height that the fullest page fills.
//
// Environment: VELLUMO_GUIDE (the built page), VELLUMO_GUIDE_PDF (where to
// keep the PDF, optional), CHROMIUM (see chromium.mjs).

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { openChromium } from './chromium.mjs';
import { readPages } from './pdf_pages.mjs';

const guide = process.env.VELLUMO_GUIDE;
assert.ok(guide, 'VELLUMO_GUIDE must name the built Guide page');
const mostBlank = 0.3;

let workDir, context, page;

before(async () => {
  workDir = mkdtempSync(join(tmpdir(), 'vellumo-guide-print-'));
  ({ context, page } = await openChromium(join(workDir, 'profile')));
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await page.goto(pathToFileURL(guide).href, { waitUntil: 'load' });
});

after(async () => {
  await context?.close();
  if (workDir) rmSync(workDir, { recursive: true, force: true });
});

test('no printed A4 page is more than 30 % blank but before a level-1 section', async () => {
  const pdf = await page.pdf({ format: 'A4', printBackground: true });
  if (process.env.VELLUMO_GUIDE_PDF) writeFileSync(process.env.VELLUMO_GUIDE_PDF, pdf);
  const pages = readPages(pdf);
  assert.ok(pages.length >= 10, `the Guide printed on ${pages.length} pages`);

  // The text's area on paper: from the highest mark of any page to the lowest.
  const areaTop = Math.min(...pages.map((p) => p.top));
  const areaBottom = Math.max(...pages.map((p) => p.bottom));
  const areaHeight = areaBottom - areaTop;
  assert.ok(areaHeight > 0.6 * pages[0].height, `the text fills ${areaHeight} of ${pages[0].height} points`);

  // A page that ends before a level-1 section is followed by one that begins
  // with the section's title, in the size of such titles when printed (the
  // PDF's font sizes are CSS pixels).
  await page.emulateMedia({ media: 'print' });
  const levelOneSize = await page.$eval('section.lvl-1 > .vlm-section-title',
    (title) => parseFloat(getComputedStyle(title).fontSize));
  await page.emulateMedia({ media: 'screen' });

  const tooBlank = [];
  pages.slice(0, -1).forEach((p, i) => {
    const blank = (areaBottom - p.bottom) / areaHeight;
    const beforeLevelOne = Math.abs(pages[i + 1].firstFontSize - levelOneSize) < 0.01;
    if (blank > mostBlank && !beforeLevelOne) tooBlank.push(`page ${i + 1}: ${Math.round(blank * 100)} % blank`);
  });
  assert.deepEqual(tooBlank, [], `${pages.length} pages`);
});
