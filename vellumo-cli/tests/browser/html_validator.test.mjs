// The W3C validator (vnu, from the vnu-jar package, run by the system's Java)
// finds no error in the pages of the minimal theme: an `init --minimal` page
// holding every block type, as init writes its SIDECAR and with the outline
// switched on, and the Vellumo Guide, which wears the theme with its outline.
//
// Environment: VELLUMO_CLI (the program), VELLUMO_GUIDE (the built Guide
// page), JAVA (the java program, default: java on PATH).

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { buildEveryBlockProject, withOutline } from './every_block_project.mjs';

const cli = process.env.VELLUMO_CLI;
const guide = process.env.VELLUMO_GUIDE;
assert.ok(cli, 'VELLUMO_CLI must name the vellumo-cli binary');
assert.ok(guide, 'VELLUMO_GUIDE must name the built Guide page');
const vnuJar = String(createRequire(import.meta.url)('vnu-jar'));

let workDir;
const pages = {};
let messages = [];
let checked = [];

// Every message the validator gives on `files`, each with the file's URL,
// and the files it says it checked (it passes over a file it cannot find).
function validate(files) {
  const run = spawnSync(process.env.JAVA || 'java',
    ['-jar', vnuJar, '--format', 'json', '--stdout', '--exit-zero-always', '--verbose', ...files],
    { encoding: 'utf8', maxBuffer: 256 * 1024 * 1024 });
  assert.equal(run.status, 0, `the validator did not run: ${run.error ?? run.stderr}`);
  return { messages: JSON.parse(run.stdout).messages, checked: run.stderr.split('\n').filter((line) => line) };
}

before(() => {
  workDir = mkdtempSync(join(tmpdir(), 'vellumo-vnu-'));
  pages.minimal = buildEveryBlockProject(cli, join(workDir, 'manual'));
  pages.outline = buildEveryBlockProject(cli, join(workDir, 'outlined'), withOutline);
  pages.guide = guide;
  ({ messages, checked } = validate(Object.values(pages)));
});

after(() => {
  if (workDir) rmSync(workDir, { recursive: true, force: true });
});

function errorsOf(file) {
  const url = pathToFileURL(file).href.replace(/^file:\/\/\//, 'file:/');
  return messages
    .filter((m) => m.url === url && (m.type === 'error' || m.type === 'non-document-error'))
    .map((m) => `line ${m.lastLine}: ${m.message}\n    ${(m.extract ?? '').replaceAll('\n', ' ')}`);
}

test('the validator checked every page', () => {
  assert.deepEqual(checked, Object.values(pages));
});

test('the outline pages hold summaries, with links beside them', () => {
  for (const name of ['outline', 'guide']) {
    const html = readFileSync(pages[name], 'utf8');
    assert.match(html, /<li class="vlm-outline-branch"><a class="vlm-outline-link"[^>]*>[^<]*<\/a><details( open)?><summary>/,
      `${name}: no toggle beside a link`);
    assert.doesNotMatch(html, /<summary>(?:(?!<\/summary>).)*<(div|a)[ >]/s, `${name}: a div or a link in a summary`);
  }
});

for (const [name, title] of [['minimal', 'an init --minimal page with every block type'],
  ['outline', 'the same page with the outline switched on'], ['guide', 'the Vellumo Guide']]) {
  test(`vnu: no error in ${title}`, () => {
    assert.deepEqual(errorsOf(pages[name]), []);
  });
}
