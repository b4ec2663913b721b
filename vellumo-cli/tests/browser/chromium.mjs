// Headless Chromium as every browser test and the live preview's benchmark
// start it: Debian's package (or CHROMIUM), driven by the pinned
// playwright-core, with a fresh profile in `profileDir` and nothing running
// in the background that could make requests of its own.

import { chromium } from 'playwright-core';

// Resolves with the browser context and its first page.
export async function openChromium(profileDir, viewport = { width: 1280, height: 800 }) {
  const context = await chromium.launchPersistentContext(profileDir, {
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    viewport,
    args: [
      '--headless', '--no-sandbox', '--disable-gpu', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
    ],
  });
  const page = context.pages()[0] ?? await context.newPage();
  return { context, page };
}

// Opens the page at `pageUrl` and resolves once it has loaded, with what it
// did on the way: every URL it requested besides itself and `data:` ones
// (`otherRequests`, which should stay empty for a self-contained page), and
// every console error and uncaught exception (`errors`), both kept up to date.
export async function openRecordedPage(profileDir, pageUrl) {
  const { context, page } = await openChromium(profileDir);
  const otherRequests = [];
  const errors = [];
  page.on('request', (request) => {
    const url = request.url();
    if (url !== pageUrl && !url.startsWith('data:')) otherRequests.push(url);
  });
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(pageUrl, { waitUntil: 'load' });
  return { context, page, otherRequests, errors };
}
