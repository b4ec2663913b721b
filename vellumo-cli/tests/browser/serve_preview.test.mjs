// Runs `vellumo-cli serve` on the sample project and watches the preview in
// headless Chromium while the project is edited: the page reloads in place
// and keeps its scroll position, a failed build shows its report above the
// page until it is fixed, style sheet and image changes show up, and a page
// turned away while every update stream is taken listens again later.
//
// Environment: VELLUMO_CLI (the program), CHROMIUM (see chromium.mjs).

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';
import http from 'node:http';
import { appendFileSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openChromium } from './chromium.mjs';
import { endPreview, servingLine } from './serve_process.mjs';

const cli = process.env.VELLUMO_CLI;
assert.ok(cli, 'VELLUMO_CLI must name the vellumo-cli binary');

// Every wait is bounded; none of them measures time.
const wait = { timeout: 15000 };

let workDir, project, server, serverErr = '', context, page, url;

// Resolves with the first line the server prints, or rejects when it ends first.
function replaceIn(file, from, to) {
  const text = readFileSync(file, 'utf8');
  assert.ok(text.includes(from), `${file} contains ${from}`);
  writeFileSync(file, text.replace(from, to));
}

// Marks the window, so that a test can tell that the page was updated in
// place rather than reloaded.
async function markWindow() {
  await page.evaluate(() => { window.vellumoSameWindow = true; });
}

async function assertUpdatedInPlace() {
  assert.equal(await page.evaluate(() => window.vellumoSameWindow), true, 'the page was reloaded');
}

before(async () => {
  workDir = mkdtempSync(join(tmpdir(), 'vellumo-serve-browser-'));
  project = join(workDir, 'demo');
  execFileSync(cli, ['init', project]);
  server = spawn(cli, ['serve', project, '--port', '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
  server.stdout.setEncoding('utf8');
  server.stderr.setEncoding('utf8');
  server.stderr.on('data', (chunk) => { serverErr += chunk; });
  const line = await servingLine(server, () => serverErr);
  const match = /^Serving (http:\/\/127\.0\.0\.1:\d+\/)$/.exec(line);
  assert.ok(match, line);
  url = match[1];

  ({ context, page } = await openChromium(join(workDir, 'profile'), { width: 1280, height: 500 }));
  await page.goto(url, { waitUntil: 'load' });
});

after(() => endPreview({ context, server, workDir }));

test('a source change updates the page in place and keeps the scroll position', async () => {
  await page.evaluate(() => window.scrollTo(0, 900));
  const before = await page.evaluate(() => window.scrollY);
  assert.ok(before > 0, 'the page scrolls');
  await markWindow();
  // Same length: the layout above the reader's position stays the same.
  replaceIn(join(project, 'input.vlm'), 'SIDECAR Capability Demonstration', 'Reloaded Capability Demonstration');
  await page.waitForFunction(() => document.body.innerText.includes('Reloaded Capability'), null, wait);
  await assertUpdatedInPlace();
  assert.equal(await page.evaluate(() => document.title.includes('Reloaded Capability')), true, 'the head follows');
  await page.waitForFunction((y) => Math.abs(window.scrollY - y) <= 1, before, wait)
    .catch(async () => assert.fail(`scrollY ${await page.evaluate(() => window.scrollY)}, was ${before}`));
});

test('a paragraph edit replaces only the section that holds it', async () => {
  await markWindow();
  await page.evaluate(() => {
    document.getElementById('sec-1-1').vellumoOld = true;
    document.getElementById('sec-2').vellumoOld = true;
  });
  replaceIn(join(project, 'input.vlm'), 'The sidecar layer can inject', 'The SIDECAR layer can inject');
  await page.waitForFunction(
    () => document.getElementById('sec-1-1').textContent.includes('The SIDECAR layer can inject'), null, wait);
  await assertUpdatedInPlace();
  assert.equal(await page.evaluate(() => document.getElementById('sec-1-1').vellumoOld), undefined);
  assert.equal(await page.evaluate(() => document.getElementById('sec-2').vellumoOld), true);
  assert.equal(await page.evaluate(() => document.querySelectorAll('#sec-1-1').length), 1);
});

test('a failed build shows its report above the page until it is fixed', async () => {
  const source = join(project, 'input.vlm');
  replaceIn(source, 'This document demonstrates', 'This\tdocument demonstrates');
  const overlay = page.locator('#vellumo-live-overlay');
  await overlay.waitFor({ state: 'visible', ...wait });
  const text = await overlay.textContent();
  assert.match(text, /^Error: Line \d+: Tab character is forbidden \(spaces only\)\.\n$/);
  // On top of the page, and the page is still the last good one.
  const onTop = await page.evaluate(() => document.elementFromPoint(20, 20)?.closest('#vellumo-live-overlay') !== null);
  assert.ok(onTop);
  assert.ok(await page.evaluate(() => document.body.innerText.includes('Reloaded Capability')));
  assert.ok(serverErr.includes(text), 'the report went to standard error too');

  replaceIn(source, 'This\tdocument demonstrates', 'This document demonstrates');
  await page.waitForFunction(() => document.getElementById('vellumo-live-overlay') === null, null, wait);
  assert.ok(await page.evaluate(() => document.body.innerText.includes('This document demonstrates')));
});

test('a style sheet change shows', async () => {
  appendFileSync(join(project, 'SIDECAR', 'css', 'layout.css'), '\n.vlm-layout { background-color: rgb(10, 20, 30); }\n');
  await page.waitForFunction(
    () => getComputedStyle(document.querySelector('.vlm-layout')).backgroundColor === 'rgb(10, 20, 30)', null, wait);
});

test('a figure image change shows', async () => {
  const image = page.locator('img.vlm-figure-img');
  assert.equal(await image.evaluate((img) => img.naturalWidth), 960);
  writeFileSync(join(project, 'SIDECAR', 'assets', 'imgs', 'sidecar-demo.svg'),
    '<svg xmlns="http://www.w3.org/2000/svg" width="321" height="123"><rect width="321" height="123" fill="#c00"/></svg>\n');
  await page.waitForFunction(() => document.querySelector('img.vlm-figure-img')?.naturalWidth === 321, null, wait);
});

test('a figure added in the SIDECAR shows, and its image is watched from then on', async () => {
  const image = join(project, 'SIDECAR', 'assets', 'imgs', 'added.svg');
  const svg = (width) =>
    `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="40"><rect width="${width}" height="40"/></svg>\n`;
  writeFileSync(image, svg(111));
  appendFileSync(join(project, 'SIDECAR', 'sidecar.yaml'), [
    '',
    '  - id: "added-figure"',
    '    type: "figure"',
    '    src: "SIDECAR/assets/imgs/added.svg"',
    '    alt: "Added figure"',
    '    target:',
    '      section: "1.1"',
    '      after_paragraph: 0',
    ''].join('\n'));
  await page.waitForFunction(() => document.querySelector('img[alt="Added figure"]')?.naturalWidth === 111, null, wait);
  writeFileSync(image, svg(222));
  await page.waitForFunction(() => document.querySelector('img[alt="Added figure"]')?.naturalWidth === 222, null, wait);
});

test('a page refused an update stream, every place being taken, listens again once one is free', async () => {
  // The open page holds one of the server's 12 places for update streams;
  // these take the other 11.
  const others = await Promise.all(Array.from({ length: 11 }, () => new Promise((resolve, reject) => {
    const request = http.get(`${url}events`, (response) => {
      assert.equal(response.statusCode, 200);
      resolve(request);
    });
    request.on('error', reject);
  })));
  const second = await context.newPage();
  try {
    const refused = second.waitForResponse((r) => r.url().endsWith('/events') && r.status() === 503, wait);
    await second.goto(url, { waitUntil: 'load' });
    await refused;
    const accepted = second.waitForResponse((r) => r.url().endsWith('/events') && r.status() === 200,
      { timeout: 30000 });
    // The server frees a place when its next heartbeat finds the stream gone.
    for (const request of others) request.destroy();
    await accepted;
    replaceIn(join(project, 'input.vlm'), 'The SIDECAR layer can', 'The listening layer can');
    await second.waitForFunction(() => document.body.innerText.includes('The listening layer can'), null, wait);
    replaceIn(join(project, 'input.vlm'), 'The listening layer can', 'The SIDECAR layer can');
    await page.waitForFunction(() => document.body.innerText.includes('The SIDECAR layer can'), null, wait);
  } finally {
    await second.close();
    for (const request of others) request.destroy();
  }
});

test('a page with scripts of its own is reloaded, at the same scroll position', async () => {
  // The template's script runs once per page load.
  replaceIn(join(project, 'SIDECAR', 'templates', 'base.html'), '</body></html>',
    '<script>window.templateRuns = (window.templateRuns || 0) + 1;</script></body></html>');
  await page.waitForFunction(() => window.templateRuns === 1, null, wait);
  await page.evaluate(() => window.scrollTo(0, 700));
  const before = await page.evaluate(() => window.scrollY);
  await markWindow();
  replaceIn(join(project, 'input.vlm'), 'The SIDECAR layer can', 'The scripted layer can');
  await page.waitForFunction(
    () => document.body.innerText.includes('The scripted layer can') && window.templateRuns === 1, null, wait);
  assert.equal(await page.evaluate(() => window.vellumoSameWindow), undefined, 'a new page was loaded');
  await page.waitForFunction((y) => Math.abs(window.scrollY - y) <= 1, before, wait)
    .catch(async () => assert.fail(`scrollY ${await page.evaluate(() => window.scrollY)}, was ${before}`));
});

test('SIGINT stops the server with status 0', async () => {
  const exited = once(server, 'exit');
  server.kill('SIGINT');
  const [code, signal] = await exited;
  assert.equal(signal, null);
  assert.equal(code, 0);
});
