// An `init --minimal` project whose page holds every block type: nested
// sections, paragraphs with links, mail addresses and section references, both
// kinds of list, and from its SIDECAR a figure, a code block, a table and an
// admonition of every level. Built with the real vellumo-cli.

import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

export const admonitionLevels = ['note', 'info', 'tip', 'important', 'warning', 'caution', 'danger', 'example'];

const source = `Field manual
Everything a page can hold

A manual that uses every block the format has.

 Author: Ada
 Version: v2026.04.19

1. Text

A paragraph wrapped
across lines, with a link to example.org, a file named sources.list, mail to
ada@example.org and a reference to Section 2.1.

An address that is long: https://example.org/a/very/long/path/${'segment/'.repeat(20)}end

- One
- Two
  - Two and a half
- Three

1) First
2) Second

1.1 Details

A subsection, so that the outline has an entry with entries below it.

1.1.1 Finer details

And one more level.

2. Blocks

The blocks of the SIDECAR follow.

2.1 Injected

Everything below was injected.
`;

const admonitions = admonitionLevels.map((level, i) => `  - id: "adm-${level}"
    type: "admonition"
    level: "${level}"
    title: "A ${level}"
    text: "Text of the ${level} box."
    target:
      section: "2.1"
      after_block: ${i}
`).join('');

const injections = `injections:
  - id: "figure"
    type: "figure"
    src: "SIDECAR/assets/shape.svg"
    alt: "A blue square"
    caption: "A figure with a caption"
    width: "40%"
    target:
      section: "2"
  - id: "code"
    type: "code_block"
    language: "sh"
    caption: "A long command"
    content: "vellumo-cli build . && echo ${'very-long-argument-'.repeat(12)}done"
    target:
      section: "2"
  - id: "table"
    type: "table"
    columns: ["Name", "Value", "Note"]
    data_source: |
      alpha,1,${'wide '.repeat(30)}
      beta,2,short
    caption: "A table"
    target:
      section: "2"
${admonitions}`;

const shape = '<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40"><rect width="40" height="40" fill="#2d5b8a"/></svg>';

// Writes the project to `dir` with `init --minimal`, adds the blocks, applies
// `editSidecar` (text -> text) to its SIDECAR file and `editSource` to its
// source, builds it and returns the page's path.
export function buildEveryBlockProject(cli, dir, editSidecar = (text) => text, editSource = (text) => text) {
  execFileSync(cli, ['init', '--minimal', dir]);
  writeFileSync(join(dir, 'input.vlm'), editSource(source));
  const sidecar = join(dir, 'SIDECAR', 'sidecar.yaml');
  writeFileSync(sidecar, editSidecar(injections + '\n' + readFileSync(sidecar, 'utf8')));
  mkdirSync(join(dir, 'SIDECAR', 'assets'), { recursive: true });
  writeFileSync(join(dir, 'SIDECAR', 'assets', 'shape.svg'), shape);
  execFileSync(cli, ['build', dir]);
  return join(dir, `${dir.split(/[\\/]/).pop()}.html`);
}

// The minimal SIDECAR with its outline switched on (the theme's outline
// markup, toggles, is already set).
export function withOutline(sidecarText) {
  const switched = sidecarText.replace('  outline:\n    enabled: no\n', '  outline:\n    enabled: yes\n');
  if (switched === sidecarText) throw new Error('the minimal SIDECAR no longer switches its outline off as expected');
  return switched;
}
