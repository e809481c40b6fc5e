// The README's pictures of the page, in headless chromium: the desktop at 1280 px, a phone at 360 px and
// a decimal format's fields at 1280 px.
// Usage (scripts/screenshot_web.sh sets the environment): node screenshots.mjs DOCS
import path from 'node:path';

import { launch, newPage, open } from './browser.mjs';

const docs = process.argv[2];
const shots = [
  { file: 'screenshot-web-desktop.png', width: 1280, height: 1000, hash: '#format=e4m3fn&input=0.3', full: false },
  { file: 'screenshot-web-phone.png', width: 360, height: 780, hash: '#format=binary32&input=0.1', full: false },
  { file: 'screenshot-web-decimal.png', width: 1280, height: 1000, hash: '#format=decimal64dpd&input=-7.50', full: false },
];

const problems = [];
const browser = await launch();
try {
  for (const shot of shots) {
    const page = await newPage(browser, problems, { width: shot.width, height: shot.height });
    await open(page, shot.hash);
    await page.screenshot({ path: path.join(docs, shot.file), fullPage: shot.full });
    console.log(`${shot.file}: ${shot.width}x${shot.height}, ${shot.hash}`);
    await page.context().close();
  }
} finally {
  await browser.close();
}
if (problems.length > 0) {
  console.error(problems.join('\n'));
  process.exit(1);
}
