// Builds the sample project with the real vellumo-cli and checks the page in
// headless Chromium: self-contained, styled, navigable, and free of errors.
//
// Environment: VELLUMO_CLI (the program), VELLUMO_SCREENSHOT (where to save a
// full-page screenshot), CHROMIUM (see chromium.mjs).

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { openRecordedPage } from './chromium.mjs';

const cli = process.env.VELLUMO_CLI;
const screenshotPath = process.env.VELLUMO_SCREENSHOT;
assert.ok(cli, 'VELLUMO_CLI must name the vellumo-cli binary');

let workDir, context, page, otherRequests, consoleErrors;

before(async () => {
  workDir = mkdtempSync(join(tmpdir(), 'vellumo-browser-'));
  const project = join(workDir, 'demo');
  execFileSync(cli, ['init', project]);
  execFileSync(cli, ['build', project]);
  ({ context, page, otherRequests, errors: consoleErrors } =
    await openRecordedPage(join(workDir, 'profile'), pathToFileURL(join(project, 'demo.html')).href));
});

after(async () => {
  await context?.close();
  if (workDir) rmSync(workDir, { recursive: true, force: true });
});

test('the page requests nothing but itself', () => {
  assert.deepEqual(otherRequests, []);
});

test('the header logo and the injected figure decode', async () => {
  for (const selector of ['img.vlm-header-logo', 'img.vlm-figure-img']) {
    const image = page.locator(selector);
    await assert.doesNotReject(image.waitFor({ state: 'visible' }));
    const width = await image.evaluate((img) => img.naturalWidth);
    assert.ok(width > 0, `${selector} has naturalWidth ${width}`);
    const src = await image.getAttribute('src');
    assert.match(src, /^data:image\/svg\+xml;base64,/);
  }
});

test('the style sheets apply: two-column grid and sticky header', async () => {
  const layout = await page.locator('.vlm-layout').evaluate((el) => {
    const style = getComputedStyle(el);
    return { display: style.display, columns: style.gridTemplateColumns.split(' ').length };
  });
  assert.deepEqual(layout, { display: 'grid', columns: 2 });
  const position = await page.locator('.vlm-header').evaluate((el) => getComputedStyle(el).position);
  assert.equal(position, 'sticky');
});

test('every outline link points at an element, and 2.3 scrolls into view', async () => {
  const missing = await page.$$eval('a.vlm-outline-link', (links) =>
    links.map((a) => a.getAttribute('href')).filter((href) => !document.getElementById(href.slice(1))));
  assert.deepEqual(missing, []);
  const linkCount = await page.locator('a.vlm-outline-link').count();
  assert.equal(linkCount, 8);

  await page.locator('a.vlm-outline-link[href="#sec-2-3"]').click();
  await page.waitForFunction(() => {
    const box = document.getElementById('sec-2-3').getBoundingClientRect();
    return box.top >= 0 && box.top < window.innerHeight;
  }, null, { timeout: 5000 });
});

test('outline details start open as the depth setting says and toggle on click', async () => {
  // The sample sets max_depth 3: entries of levels 1 and 2 with children start open.
  const states = await page.$$eval('.vlm-outline details', (all) => all.map((details) => {
    let level = 1;
    for (let p = details.parentElement; p; p = p.parentElement) if (p.tagName === 'DETAILS') level += 1;
    return { level, open: details.open };
  }));
  assert.ok(states.length >= 2);
  for (const { level, open } of states) assert.equal(open, level < 3);

  // Clicking the toggle marker (not the link beside it) folds and unfolds the entry.
  const first = page.locator('.vlm-outline details').first();
  const toggle = first.locator('summary .vlm-outline-toggle').first();
  await toggle.click();
  assert.equal(await first.evaluate((d) => d.open), false);
  await toggle.click();
  assert.equal(await first.evaluate((d) => d.open), true);
});

test('admonitions, code block and table are visible with their content', async () => {
  const titles = await page.locator('.vlm-admonition-title').allInnerTexts();
  assert.deepEqual(titles.map((t) => t.trim().toUpperCase()), ['SELECTOR FAMILIES', 'RECLASSIFIED RANGE']);
  for (const selector of ['.vlm-admonition-info', '.vlm-admonition-note', '.vlm-code', '.vlm-table-inner']) {
    assert.ok(await page.locator(selector).first().isVisible(), `${selector} is visible`);
  }
  assert.match(await page.locator('.vlm-code').innerText(), /after_paragraph: 0/);
  assert.deepEqual(await page.locator('.vlm-table-inner th').allInnerTexts(), ['Capability', 'Example']);
  assert.equal(await page.locator('.vlm-table-inner tbody tr').count(), 5);
  assert.equal(await page.locator('.vlm-table-inner td').first().innerText(), 'Admonition');
});

test('the console shows no error', () => {
  assert.deepEqual(consoleErrors, []);
});

test('a full-page screenshot is saved', async () => {
  if (!screenshotPath) return;
  await page.evaluate(() => window.scrollTo(0, 0));
  await page.screenshot({ path: screenshotPath, fullPage: true });
});
