// Runs `vellumo-cli serve --no-strict` on a project whose SIDECAR warns and
// watches the preview in headless Chromium: the warnings are listed in a
// small panel that the reader may close, it follows the warnings as the
// SIDECAR changes, and it is gone once they are put right.
//
// Environment: VELLUMO_CLI (the program), CHROMIUM (see chromium.mjs).

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openChromium } from './chromium.mjs';
import { endPreview, servingLine } from './serve_process.mjs';

const cli = process.env.VELLUMO_CLI;
assert.ok(cli, 'VELLUMO_CLI must name the vellumo-cli binary');

// Every wait is bounded; none of them measures time.
const wait = { timeout: 15000 };

const source = 'Panel\n\n Author: A\n Version: v2026.04.19\n\n1. Start\n\nOne.\n\nTwo.\n';
const lost = '  - {type: note, text: Lost, target: {section: "9"}}\n';
const far = '  - {type: code_block, content: ls, target: {section: "1", after_block: 40}}\n';
const fine = '  - {type: note, text: Fine, target: {section: "1", after_block: 0}}\n';

let workDir, project, server, serverErr = '', context, page;

function writeSidecar(...entries) {
  writeFileSync(join(project, 'SIDECAR', 'sidecar.yaml'), `injections:\n${entries.join('')}`);
}

const panelItems = () => page.evaluate(
  () => [...document.querySelectorAll('#vellumo-live-warnings li')].map((item) => item.textContent));

before(async () => {
  workDir = mkdtempSync(join(tmpdir(), 'vellumo-serve-warnings-'));
  project = join(workDir, 'doc');
  mkdirSync(join(project, 'SIDECAR'), { recursive: true });
  writeFileSync(join(project, 'input.vlm'), source);
  writeSidecar(fine, lost);
  server = spawn(cli, ['serve', project, '--port', '0', '--no-strict'], { stdio: ['ignore', 'pipe', 'pipe'] });
  server.stdout.setEncoding('utf8');
  server.stderr.setEncoding('utf8');
  server.stderr.on('data', (chunk) => { serverErr += chunk; });
  const match = /^Serving (http:\/\/127\.0\.0\.1:\d+\/)$/.exec(await servingLine(server, () => serverErr));
  assert.ok(match);
  ({ context, page } = await openChromium(join(workDir, 'profile'), { width: 1000, height: 600 }));
  await page.goto(match[1], { waitUntil: 'load' });
});

after(() => endPreview({ context, server, workDir }));

test('the first page lists its build\'s warning in a panel beside the page', async () => {
  const panel = page.locator('#vellumo-live-warnings');
  await panel.waitFor({ state: 'visible', ...wait });
  assert.deepEqual(await panelItems(), ['target section not found: 9']);
  assert.equal(await panel.locator('strong').textContent(), '1 warning');
  assert.ok(serverErr.includes('WARN: target section not found: 9\n'), 'standard error has it too');
  // The page itself is the built one: the panel is the script's alone.
  const html = await (await fetch(page.url())).text();
  assert.ok(!html.includes('vellumo-live-warnings">'), 'no panel in the served bytes');
});

test('a new warning is listed after the page updates, and closing hides the panel', async () => {
  writeSidecar(fine, lost, far);
  await page.waitForFunction(() => document.querySelectorAll('#vellumo-live-warnings li').length === 2, null, wait);
  assert.match((await panelItems())[1], /^after_block=40 is out of range for section '1\.' with 3 child blocks/);
  await page.click('#vellumo-live-warnings button');
  assert.equal(await page.evaluate(() => document.getElementById('vellumo-live-warnings')), null);

  // The same warnings again (a source edit): it stays closed.
  writeFileSync(join(project, 'input.vlm'), source.replace('Two.', 'Two, edited.'));
  await page.waitForFunction(() => document.body.innerText.includes('Two, edited.'), null, wait);
  assert.equal(await page.evaluate(() => document.getElementById('vellumo-live-warnings')), null);

  // Other warnings: it shows again.
  writeSidecar(fine, far);
  await page.locator('#vellumo-live-warnings').waitFor({ state: 'visible', ...wait });
  assert.equal((await panelItems()).length, 1);
});

test('put right, the panel goes and the page stays', async () => {
  writeSidecar(fine);
  await page.waitForFunction(() => document.getElementById('vellumo-live-warnings') === null, null, wait);
  assert.ok(await page.evaluate(() => document.body.innerText.includes('Fine')));
  assert.ok(readFileSync(join(project, 'SIDECAR', 'sidecar.yaml'), 'utf8').includes('Fine'));
});
