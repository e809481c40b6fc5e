// The page's budgets, in headless chromium: its size, its first view from a local server, and the time
// of an update after a keystroke with the longest values of binary64 and binary128. Each time is the
// processors' time the page took, from chromium's trace, the best of a few runs; the time on the wall
// is printed beside it, and is longer as much as other programs take the processors meanwhile.
import assert from 'node:assert/strict';
import { readdirSync, statSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';

import { PAGE_FILES, SITE, launch, newPage, open } from './browser.mjs';

const KB = 1000;
const PAGE_BUDGET_BYTES = 500 * KB;
const FIRST_VIEW_BUDGET_MS = 300;
const UPDATE_BUDGET_MS = { binary64: 16, binary128: 50 };
const RUNS = 5;

let browser;
const problems = [];

before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
  assert.deepEqual(problems, [], 'no console error, no failed or foreign request');
});

// The processor time of the renderer that marked the first view, every thread's top-level tasks from
// the start of its navigation to the mark, in milliseconds.
function rendererTime(events) {
  const ready = events.find((event) => event.name === 'quorvel-ready');
  const start = events.find((event) => event.name === 'navigationStart' && event.pid === ready.pid);
  assert.ok(ready && start, 'the navigation and the first view are in the trace');
  const tasks = events.filter((event) => event.pid === ready.pid && event.ph === 'X' &&
    (event.name === 'ThreadControllerImpl::RunTask' || event.name === 'ThreadPool_RunTask') &&
    event.ts >= start.ts && event.ts <= ready.ts).sort((a, b) => a.ts - b.ts);
  const endOnThread = new Map();
  let total = 0;
  for (const task of tasks) {
    if (task.ts < (endOnThread.get(task.tid) ?? 0)) continue;  // inside a task already counted
    endOnThread.set(task.tid, task.ts + task.dur);
    total += (task.tdur ?? task.dur) / 1000;
  }
  return total;
}

describe('budgets', () => {
  it('is at most 500 KB, every file counted', async () => {
    const files = readdirSync(SITE).filter((file) => statSync(path.join(SITE, file)).isFile());
    assert.deepEqual(files.sort(), PAGE_FILES.map((file) => file || 'index.html').sort());
    const sizes = Object.fromEntries(files.map((file) => [file, statSync(path.join(SITE, file)).size]));
    const total = Object.values(sizes).reduce((sum, size) => sum + size, 0);
    console.log(`[ size ] ${JSON.stringify(sizes)}: ${total} bytes`);
    assert.ok(total <= PAGE_BUDGET_BYTES, `${total} bytes`);
  });

  it('shows its first view within 300 ms', async () => {
    // Each load in a fresh context, so nothing of the page is cached. The trace gives the time the
    // page's renderer spent on the processors from the start of the navigation to the first view
    // shown, all its threads together (what the page costs, whatever else the machine runs); the
    // clock on the wall is printed beside it.
    const loads = [];
    for (let run = 0; run < RUNS; ++run) {
      const page = await newPage(browser, problems);
      await browser.startTracing(page, { categories: ['toplevel', 'blink.user_timing', 'devtools.timeline'] });
      await open(page, '#format=binary64&input=0.1');
      const wall = await page.evaluate(() => performance.getEntriesByName('quorvel-ready')[0].startTime);
      const trace = JSON.parse((await browser.stopTracing()).toString());
      loads.push({ wall, renderer: rendererTime(trace.traceEvents) });
      await page.context().close();
    }
    const best = Math.min(...loads.map((load) => load.renderer));
    console.log(`[ first view ] best ${best.toFixed(1)} ms of the renderer's processors, ` +
      `${Math.min(...loads.map((load) => load.wall)).toFixed(1)} ms on the wall; ` +
      `${loads.map((load) => `${load.renderer.toFixed(1)}/${load.wall.toFixed(1)}`).join(', ')}`);
    assert.ok(best <= FIRST_VIEW_BUDGET_MS, `${best} ms`);
  });

  it('updates within 16 ms for binary64 and 50 ms for binary128 after a keystroke', async () => {
    const page = await newPage(browser, problems);
    // Each case five values near one another, so that no run finds its answer in the engine's caches.
    const five = (make) => [1, 3, 5, 7, 9].map(make);
    const cases = [
      { format: 'binary64', what: 'smallest subnormals, 751 digits', texts: five((d) => `0x000000000000000${d}`) },
      { format: 'binary64', what: 'largest subnormals', texts: ['F', 'D', 'B', '9', '7'].map((h) => `0x000FFFFFFFFFFFF${h}`) },
      { format: 'binary64', what: 'largest magnitudes', texts: ['F', 'D', 'B', '9', '7'].map((h) => `0xFFEFFFFFFFFFFFF${h}`) },
      { format: 'binary64', what: 'subnormal decimals', texts: five((d) => `${d}.940656458412465e-324`) },
      { format: 'binary128', what: 'smallest subnormals, 11,496 digits', texts: five((d) => `0x0000000000000000000000000000000${d}`) },
      { format: 'binary128', what: 'largest subnormals', texts: ['F', 'D', 'B', '9', '7'].map((h) => `0x0000FFFFFFFFFFFFFFFFFFFFFFFFFFF${h}`) },
      { format: 'binary128', what: 'subnormal decimals', texts: five((d) => `${d}e-4940`) },
    ];
    for (const c of cases) {
      await open(page, `#format=${c.format}`);
      const input = page.getByLabel('Input', { exact: true });
      await browser.startTracing(page, { categories: ['devtools.timeline'] });
      // Each run in a task of its own: the text but its last character, then the last key, each
      // shown and laid out. The trace gives the second task's time on the page's thread (what the
      // update costs, whatever else the machine runs) and on the wall.
      const timers = await input.evaluate(async (element, texts) => {
        const measured = [];
        const inTask = (text) => new Promise((resolve) => {
          const timer = setTimeout(() => {
            element.value = text;
            element.dispatchEvent(new InputEvent('input', { bubbles: true, data: text.slice(-1) }));
            void document.body.offsetHeight;
            resolve(timer);
          }, 0);
        });
        for (const text of texts) {
          await inTask(text.slice(0, -1));
          measured.push(await inTask(text));
        }
        return measured;
      }, c.texts);
      const trace = JSON.parse((await browser.stopTracing()).toString());
      const runs = trace.traceEvents.filter((event) => event.name === 'TimerFire' && event.ph === 'X' &&
        timers.includes(event.args.data.timerId));
      assert.equal(runs.length, c.texts.length, 'every run traced');
      const thread = Math.min(...runs.map((event) => event.tdur / 1000));
      const wall = Math.min(...runs.map((event) => event.dur / 1000));
      console.log(`[ update ] ${c.format} ${c.what}: best ${thread.toFixed(1)} ms of the thread, ${wall.toFixed(1)} ms on the wall`);
      assert.ok(thread <= UPDATE_BUDGET_MS[c.format], `${c.format} ${c.what}: ${thread} ms`);
      assert.equal(await page.locator('[data-field="input"]').textContent(), c.texts.at(-1), 'the update was shown');
    }
    await page.context().close();
});
});
