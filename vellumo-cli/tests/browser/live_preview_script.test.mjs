// The live preview's script as JavaScript of its own: it compiles in strict
// mode, never closes the script element it goes into, and reads its build
// number from that element, so the program embeds it unchanged.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { Script } from 'node:vm';

const source = readFileSync(new URL('../../src/serve/live_preview.js', import.meta.url), 'utf8');

test('the script compiles', () => {
  assert.doesNotThrow(() => new Script(`'use strict';\n${source}`, { filename: 'live_preview.js' }));
});

test('the script cannot end its own element early', () => {
  assert.doesNotMatch(source, /<\/script/i);
  assert.doesNotMatch(source, /<!--/);
});

test('the build number comes from the script element', () => {
  assert.match(source, /document\.currentScript\.dataset\.vellumoLive/);
});
