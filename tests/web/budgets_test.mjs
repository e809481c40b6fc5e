// The page's budgets, in headless chromium: its size, its first view from a local server, and an update
// after a keystroke with the longest values of binary64 and binary128. Each time is taken two ways:
//   in processor time, from chromium's trace: what the page's renderer spent, which other programs on
//     the machine do not lengthen; the best of a few runs is held to the budget;
//   on the wall, as a person waits for it: the best and the median of several runs are printed. They
//     are not held to the budget: on two processors that the browser's own processes and other
//     programs keep busy, every run waits for a processor at each step, even beside a compile at a
//     lower priority, so the wall times the machine as much as the page.
import assert from 'node:assert/strict';
import { readdirSync, statSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';

import { PAGE, PAGE_FILES, SITE, launch, newPage, open } from './browser.mjs';

const KB = 1000;
const PAGE_BUDGET_BYTES = 500 * KB;
const FIRST_VIEW_BUDGET_MS = 300;
const UPDATE_BUDGET_MS = { binary64: 16, binary128: 50 };
const WALL_RUNS = 7;
const TRACED_RUNS = 5;
// A display's refresh at 60 Hz: a key lands anywhere in it.
const FRAME_MS = 1000 / 60;

let browser;
const problems = [];

before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
  assert.deepEqual(problems, [], 'no console error, no failed or foreign request');
});

const best = (times) => Math.min(...times);
function median(times) {
  const sorted = [...times].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 === 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}
const ms = (time) => `${time.toFixed(1)} ms`;

// Runs in the page before its own script: each value's element asks the browser to report its first
// paint (Element Timing). `valuesPainted` is when the exact value was first on the screen, in
// milliseconds from the start of the navigation; once it is known, the mark "values-painted" closes
// the span of the renderer's work in a trace.
function reportFirstPaintOfValues() {
  new MutationObserver(() => {
    for (const value of document.querySelectorAll('dd[data-field]:not([elementtiming])')) {
      value.setAttribute('elementtiming', value.dataset.field);
    }
  }).observe(document, { childList: true, subtree: true });
  window.valuesPainted = new Promise((resolve, reject) => {
    setTimeout(() => reject(new Error('no paint of the values reported')), 10_000);
    new PerformanceObserver((list) => {
      const exact = list.getEntries().find((entry) => entry.identifier === 'exact');
      if (!exact) return;
      performance.mark('values-painted');
      resolve(exact.renderTime);
    }).observe({ type: 'element', buffered: true });
  });
}

// The processor time of the renderer that painted the values, every thread's top-level tasks from the
// start of its navigation to the mark, in milliseconds.
function rendererTime(events) {
  const painted = events.find((event) => event.name === 'values-painted');
  const start = events.find((event) => event.name === 'navigationStart' && event.pid === painted?.pid);
  assert.ok(painted && start, 'the navigation and the values painted are in the trace');
  const tasks = events.filter((event) => event.pid === painted.pid && event.ph === 'X' &&
    (event.name === 'ThreadControllerImpl::RunTask' || event.name === 'ThreadPool_RunTask') &&
    event.ts >= start.ts && event.ts <= painted.ts).sort((a, b) => a.ts - b.ts);
  const endOnThread = new Map();
  let total = 0;
  for (const task of tasks) {
    if (task.ts < (endOnThread.get(task.tid) ?? 0)) continue;  // inside a task already counted
    endOnThread.set(task.tid, task.ts + task.dur);
    total += (task.tdur ?? task.dur) / 1000;
  }
  return total;
}

// In the page, before a key: two spans from the moment the browser took the key (the keydown's time
// stamp), in milliseconds. `laidOut` ends when the update is in the document and laid out: the work a
// keystroke costs, on the wall. `shown` ends with the frame that shows it, the first task after it (one
// of the highest priority, posted from the frame's animation callbacks, which its style, layout and
// paint follow): it adds the wait for the display's next refresh, and leaves out the frame's
// rasterisation and display.
function timeNextKey() {
  let pressed;
  addEventListener('keydown', (event) => { pressed = event.timeStamp; }, { capture: true, once: true });
  const updated = new Promise((resolve, reject) => {
    setTimeout(() => reject(new Error('no update after the key')), 10_000);
    // After the page's own listener on the input, so the update is in the document by then.
    document.addEventListener('input', () => resolve(), { once: true });
  });
  return {
    laidOut: updated.then(() => {
      void document.body.offsetHeight;
      return performance.now() - pressed;
    }),
    shown: updated.then(() => new Promise((resolve) => requestAnimationFrame(() => {
      scheduler.postTask(() => resolve(performance.now() - pressed), { priority: 'user-blocking' });
    }))),
  };
}

const afterTwoFrames = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));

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
    // Each load in a fresh context, so nothing of the page is cached, from the start of the navigation
    // to the first paint with the values in it, as chromium reports it: on the wall, to the frame on
    // the screen (and, for comparison, to the page's first paint, the form before its values); in
    // processor time, the renderer's threads until then (a trace slows the page it records, so these
    // loads are not the ones timed on the wall).
    const wall = [];
    const formPainted = [];
    const processors = [];
    for (let run = 0; run < WALL_RUNS + TRACED_RUNS; ++run) {
      const traced = run >= WALL_RUNS;
      const page = await newPage(browser, problems);
      await page.addInitScript(reportFirstPaintOfValues);
      if (traced) await browser.startTracing(page, { categories: ['toplevel', 'blink.user_timing', 'devtools.timeline'] });
      // Not `open`: its wait for the page to be ready is a script of the driver's own in the page, which
      // would delay the very paint timed here.
      await page.goto(new URL('#format=binary64&input=0.1', PAGE).href, { waitUntil: 'commit' });
      const painted = await page.evaluate(() => window.valuesPainted);
      if (traced) processors.push(rendererTime(JSON.parse((await browser.stopTracing()).toString()).traceEvents));
      else {
        wall.push(painted);
        formPainted.push(await page.evaluate(() => performance.getEntriesByName('first-contentful-paint')[0].startTime));
      }
      await page.context().close();
    }
    console.log(`[ first view ] the renderer's processors best ${ms(best(processors))}; on the wall, ` +
      `the values best ${ms(best(wall))}, median ${ms(median(wall))}; ` +
      `the page's first paint best ${ms(best(formPainted))}, median ${ms(median(formPainted))}`);
    assert.ok(best(processors) <= FIRST_VIEW_BUDGET_MS, `the renderer's processors: ${best(processors)} ms`);
  });

  describe('updates within 16 ms for binary64 and 50 ms for binary128 after a keystroke', () => {
    // Each case a text for each run, its last key the timed one, the wall's runs first; the texts
    // differ, so that no run finds its answer, or the shapes of its digits, in a cache.
    const texts = (make) => Array.from({ length: WALL_RUNS + TRACED_RUNS }, (_, run) => make(run));
    const lastDigit = (digits, prefix) => texts((run) => `${prefix}${digits[run]}`);
    const cases = [
      { format: 'binary64', what: 'smallest subnormals, 751 digits', texts: lastDigit('123456789ABC', '0x000000000000000') },
      { format: 'binary64', what: 'largest subnormals', texts: lastDigit('FEDCBA987654', '0x000FFFFFFFFFFFF') },
      { format: 'binary64', what: 'largest finite magnitudes', texts: lastDigit('FEDCBA987654', '0xFFEFFFFFFFFFFFF') },
      { format: 'binary64', what: 'subnormal decimals', texts: texts((run) => `${(4.940656458412465 * (run + 1)).toPrecision(16)}e-324`) },
      { format: 'binary64', what: '0.1 and its kin', texts: texts((run) => `0.${[1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13][run]}`) },
      { format: 'binary128', what: 'smallest subnormals, 11,496 digits', texts: lastDigit('123456789ABC', '0x0000000000000000000000000000000') },
      { format: 'binary128', what: 'largest subnormals', texts: lastDigit('FEDCBA987654', '0x0000FFFFFFFFFFFFFFFFFFFFFFFFFFF') },
      { format: 'binary128', what: 'largest finite', texts: lastDigit('FEDCBA987654', '0x7FFEFFFFFFFFFFFFFFFFFFFFFFFFFFF') },
      { format: 'binary128', what: 'subnormal decimals', texts: texts((run) => `${3 * (run + 1)}e-4940`) },
      { format: 'binary128', what: '0.1 and its kin', texts: texts((run) => `0.${[1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13][run]}`) },
    ];
    let page;
    before(async () => {
      page = await newPage(browser, problems);
    });
    after(async () => {
      await page.context().close();
    });

    for (const c of cases) {
      it(`${c.format} ${c.what}`, async () => {
        await open(page, `#format=${c.format}`);
        const input = page.getByLabel('Input', { exact: true });
        const shownText = page.locator('[data-field="input"]');

        // On the wall: a real key, from the browser taking it to the update laid out and to the frame
        // that shows it, at a random point of the display's refresh. The text but its last character is typed and shown
        // first (for a pattern, a refusal: the key's update writes every value anew).
        const laidOut = [];
        const shown = [];
        for (const text of c.texts.slice(0, WALL_RUNS)) {
          await input.fill(text.slice(0, -1));
          await page.evaluate(afterTwoFrames);
          const timer = await page.evaluateHandle(timeNextKey);
          await new Promise((resolve) => setTimeout(resolve, Math.random() * FRAME_MS));
          await input.press(text.at(-1));
          laidOut.push(await timer.evaluate((spans) => spans.laidOut));
          shown.push(await timer.evaluate((spans) => spans.shown));
          await timer.dispose();
          assert.equal(await shownText.textContent(), text, 'the update was shown');
        }

        // In processor time: each run in a task of its own, the text but its last character and then
        // the whole text, each shown and laid out; the trace gives the second task's time on the
        // page's thread.
        await browser.startTracing(page, { categories: ['devtools.timeline'] });
        await page.evaluate(afterTwoFrames);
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
        }, c.texts.slice(WALL_RUNS));
        const trace = JSON.parse((await browser.stopTracing()).toString());
        const runs = trace.traceEvents.filter((event) => event.name === 'TimerFire' && event.ph === 'X' &&
          timers.includes(event.args.data.timerId));
        // A trace can lack a run (its start reaches the renderer late on a busy machine); the best of
        // the others stands.
        assert.ok(runs.length >= timers.length - 1, `${runs.length} of ${timers.length} runs traced`);
        const thread = best(runs.map((event) => event.tdur / 1000));
        assert.equal(await shownText.textContent(), c.texts.at(-1), 'the update was shown');

        console.log(`[ update ] ${c.format} ${c.what}: the page's thread best ${ms(thread)}; on the wall, ` +
          `laid out best ${ms(best(laidOut))}, median ${ms(median(laidOut))}; ` +
          `shown best ${ms(best(shown))}, median ${ms(median(shown))}`);
        assert.ok(thread <= UPDATE_BUDGET_MS[c.format], `the page's thread: ${thread} ms`);
      });
    }
  });
});
