// The live preview as a writer meets it, in headless Chromium: the time from
// a completed write of the source to the new text being in the loaded page,
// the server's processor use while idle with the page open, and its memory
// after many rebuilds.
//
//   node bench/serve_latency.mjs PROGRAM [sample|SOURCE_BYTES] [ROUNDS] [REBUILDS]
//
// PROGRAM is vellumo-cli; "sample" (the default) serves the project that
// `init` writes, a number serves a generated source of that many bytes
// (vellumo-gen-source beside PROGRAM's build: VELLUMO_GEN_SOURCE). ROUNDS
// (default 20) edits are timed; then the server idles for 10 s with the page
// open; then REBUILDS (default 1000) edits are made one after another, each
// waited for, and the resident memory after the 10th and the last is compared.
// playwright-core comes from the browser tests (npm ci in
// vellumo-cli/tests/browser); CHROMIUM names the browser (/usr/bin/chromium).

import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';

import { openChromium } from '../vellumo-cli/tests/browser/chromium.mjs';

const [cli, shape = 'sample', roundsText = '20', rebuildsText = '1000'] = process.argv.slice(2);
if (!cli) {
  console.error('usage: node bench/serve_latency.mjs PROGRAM [sample|SOURCE_BYTES] [ROUNDS] [REBUILDS]');
  process.exit(2);
}
const rounds = Number(roundsText);
const rebuilds = Number(rebuildsText);

const workDir = mkdtempSync(join(tmpdir(), 'vellumo-serve-latency-'));
// Each round writes the source with "Round N " in one place: the title of
// the sample project (in the page's header), or the start of a paragraph in
// the middle of the generated source (a writer's usual edit).
let source, serveArgs, edited;
if (shape === 'sample') {
  const project = join(workDir, 'demo');
  execFileSync(cli, ['init', project]);
  source = join(project, 'input.vlm');
  serveArgs = [project];
  const original = 'SIDECAR Capability Demonstration';
  edited = (text, n) => text.replace(original, `Round ${n} Capability Demonstration`);
} else {
  const generator = process.env.VELLUMO_GEN_SOURCE ?? join(dirname(cli), '../bench/vellumo-gen-source');
  source = join(workDir, 'doc.vlm');
  writeFileSync(source, execFileSync(generator, [shape], { maxBuffer: 1 << 30 }));
  serveArgs = [source];
  edited = (text, n) => {
    const at = text.indexOf('\nThe compiler keeps', text.length >> 1) + 1;
    return text.slice(0, at) + `Round ${n} ` + text.slice(at);
  };
}
const text = readFileSync(source, 'utf8');
if (!edited(text, 0).includes('Round 0 ')) throw new Error('the source has no place for the edit');

const server = spawn(cli, ['serve', ...serveArgs, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((resolve, reject) => {
  let out = '';
  server.stdout.setEncoding('utf8');
  server.stdout.on('data', (chunk) => {
    out += chunk;
    const match = /^Serving (\S+)\n/.exec(out);
    if (match) resolve(match[1]);
  });
  server.on('exit', (code) => reject(new Error(`serve ended with ${code}`)));
});

const { context, page } = await openChromium(join(workDir, 'profile'));
await page.goto(url, { waitUntil: 'load' });

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const writeRound = (n) => writeFileSync(source, edited(text, n));

// The page notes when each round's text first reaches it, by the clock both
// processes share (milliseconds since the epoch): a mutation observer sees
// the inserted text, and the time is taken once the browser has painted the
// next frame with it. The page is updated in place, so the observer stays.
await page.evaluate(() => {
  window.roundShown = {};
  new MutationObserver((records) => {
    for (const record of records) {
      for (const node of record.addedNodes) {
        for (const [, round] of (node.textContent ?? '').matchAll(/Round (\d+) /g)) {
          if (round in window.roundShown) continue;
          window.roundShown[round] = null;
          requestAnimationFrame(() => setTimeout(() => {
            window.roundShown[round] = performance.timeOrigin + performance.now();
          }));
        }
      }
    }
  }).observe(document, { subtree: true, childList: true });
});
const epochNow = () => performance.timeOrigin + performance.now();

async function untilShown(round, start) {
  for (;;) {
    const shown = await page.evaluate((n) => window.roundShown[n] ?? null, round);
    if (shown !== null) return shown - start;
    await sleep(5);
  }
}

const summary = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return `min ${sorted[0].toFixed(0)} ms, median ${at(0.5).toFixed(0)} ms, max ${sorted.at(-1).toFixed(0)} ms`;
};

const sourceBytes = Buffer.byteLength(text);
const latencies = [];
for (let n = 1; n <= rounds; n++) {
  writeRound(n);
  const start = epochNow();
  latencies.push(await untilShown(n, start));
  await sleep(300);  // apart from the next round by more than the quiet period
}
console.log(`${shape} (${sourceBytes} bytes), ${rounds} edits, write to text shown in Chromium: ${summary(latencies)}`);

// Processor time of the server (user + system, in clock ticks of 10 ms).
const cpuTicks = () => {
  const fields = readFileSync(`/proc/${server.pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return Number(fields[11]) + Number(fields[12]);
};
const residentKb = () => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${server.pid}/status`, 'utf8'))[1]);

// Idle: no edit for the last 3 s (for 2 s after a change, the watcher also
// compares the changed file's content at each poll).
await sleep(3000);
const idleSeconds = 10;
const idleStart = cpuTicks();
await sleep(idleSeconds * 1000);
const idlePercent = (cpuTicks() - idleStart) / idleSeconds;  // ticks of 10 ms per second = percent
console.log(`idle for ${idleSeconds} s with the page open: ${idlePercent.toFixed(2)} % of a core`);

if (rebuilds > 0) {
  // Each edit waited for through the server (no browser), so that every one is a build.
  await page.goto('about:blank');
  let after10 = 0;
  for (let n = 1; n <= rebuilds; n++) {
    const expected = `Round ${rounds + n} `;
    writeRound(rounds + n);
    for (;;) {
      await sleep(5);
      const body = await (await fetch(url)).text();
      if (body.includes(expected)) break;
    }
    if (n === 10) after10 = residentKb();
  }
  const after = residentKb();
  const change = (100 * (after - after10)) / after10;
  console.log(`resident memory after 10 rebuilds ${after10} kB, after ${rebuilds}: ${after} kB (${change.toFixed(1)} %)`);
}

await context.close();
server.kill('SIGINT');
await new Promise((resolve) => server.on('exit', resolve));
rmSync(workDir, { recursive: true, force: true });
