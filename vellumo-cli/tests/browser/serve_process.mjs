// A `vellumo-cli serve` process for the preview's browser tests: its
// "Serving URL" line, and the ending of a test's server, browser and files.

import { once } from 'node:events';
import { rmSync } from 'node:fs';

// The first line the server prints; fails with `errorText()` (its standard
// error so far) when it ends first.
export function servingLine(child, errorText) {
  return new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const end = out.indexOf('\n');
      if (end >= 0) resolve(out.slice(0, end));
    });
    child.on('exit', (code) => reject(new Error(`serve ended with ${code}: ${errorText()}`)));
  });
}

// Closes the browser, kills the server if it still runs, removes the files.
export async function endPreview({ context, server, workDir }) {
  await context?.close();
  if (server && server.exitCode === null) {
    server.kill('SIGKILL');
    await once(server, 'exit');
  }
  if (workDir) rmSync(workDir, { recursive: true, force: true });
}
