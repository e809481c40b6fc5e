// What the page's tests share: Debian's chromium through playwright-core, the page as its server gives
// it, every problem a page meets along the way, and quorvel-cli, whose answers the page must show.
import { createRequire } from 'node:module';
import path from 'node:path';

export { cliOptions, explain } from './cli.mjs';

const { chromium } = createRequire(path.join(process.env.QUORVEL_NODE_MODULES, 'package.json'))('playwright-core');

export const PAGE = process.env.QUORVEL_PAGE;
export const SITE = process.env.QUORVEL_SITE;

// The page's own files: it asks for nothing else.
export const PAGE_FILES = ['', 'quorvel.css', 'quorvel.js', 'quorvel.wasm'];

// Headless, and without the browser's own work that no page asks for: its calls to the network, and
// the address bar's popup, which chromium builds as a hidden web page of its own, scripts and all,
// for every new context, beside the page being timed, though a headless browser never shows it.
export async function launch() {
  return chromium.launch({
    executablePath: process.env.QUORVEL_CHROMIUM,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync',
      '--disable-features=WebUIOmniboxPopup,WebUIOmniboxFullPopup,WebUIOmniboxAimPopup'],
  });
}

// A page in a fresh context of `width` px and the colour scheme given, whose problems go to `problems`:
// a console error, an uncaught exception, a request that failed or was answered with an error, a
// request for anything but the page's own files.
export async function newPage(browser, problems, { width = 1280, height = 900, colorScheme = 'light' } = {}) {
  const context = await browser.newContext({
    viewport: { width, height }, colorScheme, permissions: ['clipboard-read', 'clipboard-write'],
  });
  const page = await context.newPage();
  const allowed = new Set(PAGE_FILES.map((file) => new URL(file, PAGE).href));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`uncaught: ${error.message}`));
  page.on('request', (request) => {
    const url = new URL(request.url());
    url.hash = '';
    if (!url.href.startsWith('data:') && !allowed.has(url.href)) problems.push(`request for ${request.url()}`);
  });
  page.on('requestfailed', (request) => problems.push(`failed: ${request.url()} ${request.failure()?.errorText}`));
  page.on('response', (response) => {
    if (response.status() >= 400) problems.push(`${response.status()}: ${response.url()}`);
  });
  return page;
}

// Opens the page at `hash` and waits until it shows its first view.
export async function open(page, hash = '') {
  await page.goto(new URL(hash, PAGE).href);
  await page.locator('html[data-ready="true"]').waitFor({ state: 'attached' });
}

// Each value the page shows, by explain's names.
export async function fieldsOnPage(page) {
  return page.locator('[data-field]').evaluateAll((elements) =>
    Object.fromEntries(elements.filter((element) => !element.hidden)
      .map((element) => [element.dataset.field, element.textContent])));
}
