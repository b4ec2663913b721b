// Builds an `init --minimal` project holding every block type with the real
// vellumo-cli and checks its page in headless Chromium as readers and their
// tools meet it: axe-core finds nothing at phone and desktop widths, in light
// and dark; dark mode changes the colours; a 200-character word does not widen
// a 390 px page; code blocks scroll inside themselves and take the keyboard
// focus; printing hides nothing it should show and prints link addresses.
//
// Environment: VELLUMO_CLI (the program), VELLUMO_MINIMAL_SCREENSHOTS (a
// directory for screenshots, optional), CHROMIUM (see chromium.mjs).

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { openRecordedPage } from './chromium.mjs';
import { admonitionLevels, buildEveryBlockProject } from './every_block_project.mjs';

const cli = process.env.VELLUMO_CLI;
const screenshots = process.env.VELLUMO_MINIMAL_SCREENSHOTS;
assert.ok(cli, 'VELLUMO_CLI must name the vellumo-cli binary');
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const longWord = 'x'.repeat(200);
// The every-block project with a paragraph of one 200-character word.
function withLongWord(source) {
  const edited = source.replace('\n\nAn address that is long:', `\n\n${longWord}\n\nAn address that is long:`);
  if (edited === source) throw new Error('the every-block source no longer has the paragraph the long word goes before');
  return edited;
}

let workDir, pageUrl, context, page, otherRequests, consoleErrors;

before(async () => {
  workDir = mkdtempSync(join(tmpdir(), 'vellumo-minimal-'));
  const project = join(workDir, 'manual');
  pageUrl = pathToFileURL(buildEveryBlockProject(cli, project, undefined, withLongWord)).href;
  ({ context, page, otherRequests, errors: consoleErrors } =
    await openRecordedPage(join(workDir, 'profile'), pageUrl));
});

after(async () => {
  await context?.close();
  if (workDir) rmSync(workDir, { recursive: true, force: true });
});

// Links fade between colours when the scheme changes, and the colours are read
// at once: pages are shown with reduced motion, which switches the fading off
// (the test of reduced motion itself sets it both ways).
async function show(width, colorScheme, reducedMotion = 'reduce') {
  await page.setViewportSize({ width, height: 800 });
  await page.emulateMedia({ media: 'screen', colorScheme, reducedMotion });
}

async function axeViolations() {
  if (!(await page.evaluate(() => typeof window.axe !== 'undefined'))) await page.addScriptTag({ content: axeSource });
  const results = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  return results.violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

async function screenshot(name) {
  if (screenshots) await page.screenshot({ path: join(screenshots, `minimal-${name}.png`), fullPage: true });
}

test('the page holds every block type and requests nothing but itself', async () => {
  for (const selector of ['.vlm-doc-intro h1', '.vlm-section', '.vlm-paragraph', 'ul.vlm-bullet-list',
    'ol.vlm-ordered-list', 'figure.vlm-figure img', 'pre.vlm-pre', 'table.vlm-table-inner', '.vlm-admonition']) {
    assert.ok(await page.locator(selector).count() > 0, `no ${selector}`);
  }
  assert.equal(await page.locator('.vlm-admonition').count(), admonitionLevels.length);
  assert.deepEqual(otherRequests, []);
  assert.deepEqual(consoleErrors, []);
});

for (const width of [390, 1280]) {
  for (const colorScheme of ['light', 'dark']) {
    test(`axe-core finds no violation at ${width} px, ${colorScheme}`, async () => {
      await show(width, colorScheme);
      await screenshot(`${width}-${colorScheme}`);
      assert.deepEqual(await axeViolations(), []);
    });
  }
}

test('dark mode changes the computed colours', async () => {
  const colours = async (colorScheme) => {
    await show(1280, colorScheme);
    return page.evaluate(() => {
      const of = (selector, property) => getComputedStyle(document.querySelector(selector))[property];
      return {
        background: of('body', 'backgroundColor'), text: of('body', 'color'), code: of('pre.vlm-pre', 'backgroundColor'),
        link: of('.vlm-paragraph a', 'color'), warning: of('.vlm-admonition-warning .vlm-admonition-title', 'color'),
      };
    });
  };
  const light = await colours('light');
  const dark = await colours('dark');
  for (const key of Object.keys(light)) assert.notEqual(dark[key], light[key], `${key} is ${light[key]} in both`);
});

test('every admonition level has a colour of its own', async () => {
  await show(1280, 'light');
  const edges = await page.$$eval('.vlm-admonition', (boxes) => boxes.map((box) => getComputedStyle(box).borderLeftColor));
  assert.equal(new Set(edges).size, admonitionLevels.length, edges.join(' '));
});

test('a 200-character word and a long address do not widen a 390 px page', async () => {
  await show(390, 'light');
  const widths = await page.evaluate(() => ({
    scroll: document.documentElement.scrollWidth, client: document.documentElement.clientWidth,
  }));
  assert.ok(widths.scroll <= widths.client, `scrollWidth ${widths.scroll} > clientWidth ${widths.client}`);
});

test('code blocks scroll inside themselves and take the keyboard focus, with a name', async () => {
  await show(390, 'light');
  const code = page.locator('pre.vlm-pre');
  const box = await code.evaluate((pre) => ({ scroll: pre.scrollWidth, client: pre.clientWidth, overflow: getComputedStyle(pre).overflowX }));
  assert.ok(box.scroll > box.client, 'the long command should overflow its block');
  assert.equal(box.overflow, 'auto');
  assert.equal(await code.getAttribute('tabindex'), '0');
  assert.ok((await code.getAttribute('aria-label')).length > 0);
  await page.locator('body').click({ position: { x: 1, y: 1 } });
  let focused = '';
  for (let i = 0; i < 40 && focused !== 'PRE'; ++i) {
    await page.keyboard.press('Tab');
    focused = await page.evaluate(() => document.activeElement.tagName);
  }
  assert.equal(focused, 'PRE');
});

test('the head has a data-URI favicon and the description as meta description; no block inside <summary>', async () => {
  assert.match(await page.locator('link[rel="icon"]').getAttribute('href'), /^data:image\/svg\+xml,/);
  assert.equal(await page.locator('meta[name="description"]').getAttribute('content'),
    'A manual that uses every block the format has.');
  const blocksInSummary = await page.$$eval('summary', (summaries) => summaries.flatMap((summary) =>
    [...summary.querySelectorAll('div, p, ul, ol, section, h1, h2, h3, h4, h5, h6, table, figure')]
      .map((block) => block.tagName)));
  assert.deepEqual(blocksInSummary, []);
  assert.equal(await page.locator('h1').count(), 1);
});

test('reduced motion turns smooth scrolling off', async () => {
  await page.emulateMedia({ reducedMotion: 'no-preference' });
  assert.equal(await page.evaluate(() => getComputedStyle(document.documentElement).scrollBehavior), 'smooth');
  await page.emulateMedia({ reducedMotion: 'reduce' });
  assert.equal(await page.evaluate(() => getComputedStyle(document.documentElement).scrollBehavior), 'auto');
});

test('print: light colours, external addresses after the link text, headings kept with what follows', async () => {
  await page.emulateMedia({ media: 'print', colorScheme: 'dark' });
  const printed = await page.evaluate(() => {
    const external = document.querySelector('.vlm-paragraph a[href^="https://"]');
    const internal = document.querySelector('a.vlm-section-link');
    return {
      background: getComputedStyle(document.body).backgroundColor,
      after: getComputedStyle(external, '::after').content,
      href: external.getAttribute('href'),
      internalAfter: getComputedStyle(internal, '::after').content,
      heading: getComputedStyle(document.querySelector('h2')).breakAfter,
      figure: getComputedStyle(document.querySelector('.vlm-figure')).breakInside,
      table: getComputedStyle(document.querySelector('.vlm-table')).breakInside,
    };
  });
  assert.equal(printed.background, 'rgb(255, 255, 255)');
  assert.equal(printed.after, `" (${printed.href})"`);
  assert.equal(printed.internalAfter, 'none');
  assert.equal(printed.heading, 'avoid');
  assert.equal(printed.figure, 'avoid');
  assert.equal(printed.table, 'avoid');
  const pdf = await page.pdf({ format: 'A4' });
  assert.ok(pdf.length > 1000);
  await page.emulateMedia({ media: 'screen', colorScheme: 'light' });
});
