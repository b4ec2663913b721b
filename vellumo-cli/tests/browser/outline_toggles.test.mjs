// The outline of the minimal theme, with its links beside their toggles,
// as readers and their tools meet it in headless Chromium: axe-core finds no
// violation in the Vellumo Guide and in an `init --minimal` page with every
// block type and the outline switched on, at phone and desktop widths, in
// light and dark; the keyboard reaches each link and then its toggle, which
// opens and closes the entries below while the link stays in view.
//
// Environment: VELLUMO_CLI (the program), VELLUMO_GUIDE (the built Guide
// page), CHROMIUM (see chromium.mjs).

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { openRecordedPage } from './chromium.mjs';
import { buildEveryBlockProject, withOutline } from './every_block_project.mjs';

const cli = process.env.VELLUMO_CLI;
const guide = process.env.VELLUMO_GUIDE;
assert.ok(cli, 'VELLUMO_CLI must name the vellumo-cli binary');
assert.ok(guide, 'VELLUMO_GUIDE must name the built Guide page');
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

let workDir;
const opened = {};

before(async () => {
  workDir = mkdtempSync(join(tmpdir(), 'vellumo-outline-'));
  const manual = buildEveryBlockProject(cli, join(workDir, 'manual'), withOutline);
  opened.manual = await openRecordedPage(join(workDir, 'profile-manual'), pathToFileURL(manual).href);
  opened.guide = await openRecordedPage(join(workDir, 'profile-guide'), pathToFileURL(guide).href);
});

after(async () => {
  for (const { context } of Object.values(opened)) await context.close();
  if (workDir) rmSync(workDir, { recursive: true, force: true });
});

// Pages are shown with reduced motion, so that colours are read after no fade.
async function show(page, width, colorScheme) {
  await page.setViewportSize({ width, height: 800 });
  await page.emulateMedia({ media: 'screen', colorScheme, reducedMotion: 'reduce' });
}

async function axeViolations(page) {
  if (!(await page.evaluate(() => typeof window.axe !== 'undefined'))) await page.addScriptTag({ content: axeSource });
  const results = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  return results.violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).slice(0, 5).join(', ')}`);
}

for (const name of ['guide', 'manual']) {
  test(`${name}: loads without console errors and requests nothing else`, () => {
    assert.deepEqual(opened[name].errors, []);
    assert.deepEqual(opened[name].otherRequests, []);
  });

  for (const width of [390, 1280]) {
    for (const colorScheme of ['light', 'dark']) {
      test(`${name}: axe-core finds no violation at ${width} px, ${colorScheme}`, async () => {
        const { page } = opened[name];
        await show(page, width, colorScheme);
        assert.deepEqual(await axeViolations(page), []);
      });
    }
  }

  test(`${name}: every summary of the outline is named by its entry and holds no block or link`, async () => {
    const { page } = opened[name];
    const summaries = await page.$$eval('.vlm-outline summary', (all) => all.map((summary) => ({
      name: summary.textContent,
      link: summary.closest('li').querySelector(':scope > a.vlm-outline-link')?.textContent,
      inside: [...summary.querySelectorAll('*')].map((e) => e.tagName).filter((tag) => tag !== 'SPAN'),
    })));
    assert.ok(summaries.length > 0, 'the outline has no summary');
    for (const summary of summaries) {
      assert.equal(summary.name, summary.link);
      assert.deepEqual(summary.inside, []);
    }
  });
}

test('the keyboard reaches a link, then its toggle, which closes and opens the entries below', async () => {
  const { page } = opened.manual;
  await show(page, 1280, 'light');
  const branch = page.locator('.vlm-outline li.vlm-outline-branch').first();
  const link = branch.locator(':scope > a.vlm-outline-link');
  const details = branch.locator(':scope > details');
  const child = details.locator('a.vlm-outline-link').first();
  assert.equal(await details.getAttribute('open'), '');
  await link.focus();
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.tagName), 'SUMMARY');
  const toggle = await page.evaluate(() => document.activeElement.getBoundingClientRect().toJSON());
  assert.ok(toggle.width >= 24 && toggle.height >= 24, `the toggle is ${toggle.width} x ${toggle.height} px`);

  await page.keyboard.press('Enter');
  assert.equal(await details.getAttribute('open'), null);
  assert.ok(await link.isVisible(), 'the link disappeared with the entries below it');
  assert.ok(!(await child.isVisible()), 'the entries below stayed in view');
  await page.keyboard.press('Space');
  assert.equal(await details.getAttribute('open'), '');
  assert.ok(await child.isVisible());
});

test('the toggle stands on the line of its link, at the right end of the outline', async () => {
  for (const width of [390, 1280]) {
    const { page } = opened.guide;
    await show(page, width, 'light');
    const boxes = await page.$$eval('.vlm-outline li.vlm-outline-branch', (branches) => branches.map((li) => {
      const link = li.querySelector(':scope > a').getBoundingClientRect();
      const summary = li.querySelector(':scope > details > summary').getBoundingClientRect();
      return { linkTop: link.top, linkRight: link.right, top: summary.top, bottom: summary.bottom, left: summary.left };
    }));
    assert.ok(boxes.length > 0);
    for (const box of boxes) {
      assert.ok(box.top <= box.linkTop + 4 && box.bottom >= box.linkTop, `the toggle is off its link's line at ${width} px`);
      assert.ok(box.left >= box.linkRight, `the toggle covers its link at ${width} px`);
    }
  }
});
