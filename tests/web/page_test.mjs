// The page in a browser, driven by its labels and roles, against quorvel-cli: values typed, bits
// clicked, formats and options changed, steps; its address and history; the keyboard alone; every
// value of e4m3fn; a phone's width and both colour schemes. No test may meet a console error or a
// request that fails or leaves the page's own files.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';

import { cliOptions, explain, fieldsOnPage, launch, newPage, open } from './browser.mjs';

let browser;
const problems = [];
let page;

before(async () => {
  browser = await launch();
  page = await newPage(browser, problems);
});
after(async () => {
  await browser?.close();
  assert.deepEqual(problems, [], 'no console error, no failed or foreign request');
});

const input = () => page.getByLabel('Input', { exact: true });
const bit = (position, field) => page.getByRole('button', { name: `Bit ${position}, ${field}`, exact: true });

// Chooses a format as a person does: from the list, or typed as eXmY (a name counts once finished).
async function chooseFormat(format) {
  const chooser = page.getByLabel('Format', { exact: true });
  const listed = await chooser.locator('option').evaluateAll((options) => options.map((option) => option.value));
  if (listed.includes(format)) {
    await chooser.selectOption(format);
  } else {
    await chooser.selectOption({ label: 'other eXmY…' });
    await page.getByLabel('eXmY', { exact: true }).fill(format);
    await page.getByLabel('eXmY', { exact: true }).press('Enter');
  }
}

// Sets the options of a case, with the input empty so that each is offered, then types the text.
async function show({ format, order = 'ABCD', rounding = 'nearest-even', saturate = false, text }) {
  await input().fill('');
  await chooseFormat(format);
  const orderChooser = page.getByLabel('Byte order', { exact: true });
  if (await orderChooser.isEnabled()) await orderChooser.selectOption(order);
  await page.getByLabel('Rounding', { exact: true }).selectOption(rounding);
  const saturation = page.getByLabel('Saturate', { exact: true });
  if (await saturation.isEnabled()) await saturation.setChecked(saturate);
  await input().fill(text);
}

// Every value on the page against quorvel-cli's JSON row for the same text and options; where it
// refuses the text, no values and the reason beside the input.
async function assertFieldsAsExplain(c, text = c.text) {
  const expected = JSON.parse(explain(['--json', ...cliOptions(c), '--', text]));
  const shown = await fieldsOnPage(page);
  if (expected.error !== undefined && expected.pattern === undefined) {
    assert.ok(Object.values(shown).every((value) => value === ''), `${c.format} ${text}: no values`);
    assert.equal(await input().getAttribute('aria-invalid'), 'true', `${c.format} ${text}: refused`);
  } else {
    assert.deepEqual(shown, expected, `${c.format} ${text}`);
  }
  return expected;
}

const hash = () => page.evaluate(() => location.hash);

// The bits on the page, most significant first, as '0' and '1'.
async function bitsOnPage() {
  return page.getByRole('group', { name: 'Bits' }).getByRole('button').evaluateAll((buttons) =>
    buttons.map((button) => (button.getAttribute('aria-pressed') === 'true' ? '1' : '0')).join(''));
}

function bitsOfHex(hex, count) {
  return [...hex].map((digit) => parseInt(digit, 16).toString(2).padStart(4, '0')).join('').slice(-count);
}

describe('values typed, against quorvel-cli explain', () => {
  before(async () => open(page));

  const cases = [
    { format: 'binary64', text: '0.1' },
    { format: 'binary64', text: '4.9e-324' },
    { format: 'binary64', text: '-1.7976931348623157e308', rounding: 'toward-zero' },
    { format: 'binary32', text: '0x0000803F', order: 'DCBA' },
    { format: 'binary32', text: '0x7FC00001' },
    { format: 'binary16', text: '65520' },
    { format: 'binary16', text: '65520', rounding: 'toward-zero' },
    { format: 'binary16', text: '1e9', saturate: true },
    { format: 'bfloat16', text: '-nan' },
    { format: 'tf32', text: '0x1EE66' },
    { format: 'x87', text: '0x7FFF0000000000000001' },
    { format: 'x87', text: '0x0000FFFF000000000001', order: 'CDAB' },
    { format: 'x87', text: '1e-4950', rounding: 'up' },
    { format: 'binary128', text: '1e-4940' },
    { format: 'binary160', text: '0.1', rounding: 'up' },
    { format: 'binary256', text: '-2.5e-78000' },
    { format: 'e4m3fn', text: '500' },
    { format: 'e4m3fn', text: '500', rounding: 'toward-zero' },
    { format: 'e4m3fn', text: '-inf', saturate: true },
    { format: 'e4m3fnuz', text: 'nan' },
    { format: 'e5m2fnuz', text: '-0' },
    { format: 'e4m3b11fnuz', text: '0x80' },
    { format: 'e8m0fnu', text: '3' },
    { format: 'e3m2fn', text: '0x3F' },
    { format: 'e2m3fn', text: '7.3', rounding: 'down' },
    { format: 'e2m1fn', text: '0x9' },
    { format: 'e5m2', text: '-1e9', saturate: true },
    { format: 'e4m3', text: '0.3', rounding: 'nearest-away' },
    { format: 'e3m4', text: '0x7F' },
    { format: 'e6m9', text: '0.3' },
    { format: 'e11m4', text: '0x3FF0', order: 'BADC' },
    { format: 'decimal64dpd', text: '-7.50' },
    { format: 'decimal64dpd', text: '0xA23000000000036E' },
    { format: 'decimal32', text: '0xFFFFBF6C', order: 'DCBA' },
    { format: 'decimal128', text: 'snan7' },
    { format: 'decimal32dpd', text: '1E+97', rounding: 'down' },
  ];
  for (const c of cases) {
    it(`${c.format} ${c.text}${c.order ? ` ${c.order}` : ''}${c.rounding ? ` ${c.rounding}` : ''}${c.saturate ? ' saturate' : ''}`, async () => {
      await show(c);
      const expected = await assertFieldsAsExplain(c);
      const bits = await bitsOnPage();
      assert.equal(bits, bitsOfHex(expected.pattern, bits.length));
    });
  }

  it('shows each value as it is typed, a key at a time', async () => {
    const c = { format: 'binary32' };
    await show({ ...c, text: '' });
    for (const key of '-3.25e-2') {
      await input().press(key === '-' ? 'Minus' : key);
      await assertFieldsAsExplain(c, await input().inputValue());
    }
  });

  it('copies the lines and the JSON row that quorvel-cli prints', async () => {
    const c = { format: 'e4m3fn', text: '0.3', rounding: 'up' };
    await show(c);
    await page.getByRole('button', { name: 'Copy lines' }).click();
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), explain([...cliOptions(c), c.text]));
    await page.getByRole('button', { name: 'Copy JSON row' }).click();
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), explain(['--json', ...cliOptions(c), c.text]));
    await expectStatus('Copied the JSON row');
  });
});

async function expectStatus(text) {
  await page.getByRole('status').filter({ hasText: text }).waitFor();
}

describe('refusals, with the reason', () => {
  before(async () => open(page));

  const cases = [
    { format: 'binary32', text: '0x3F80', why: 'a binary32 pattern has 8 hex digits, not 4' },
    { format: 'binary32', text: '0x3G800000', why: "'G' is not a hex digit" },
    { format: 'tf32', text: '0x8EE66', why: 'the bits above the 19 of tf32 must be 0' },
    { format: 'e2m1fn', text: 'nan', why: 'e2m1fn has no NaN' },
    { format: 'binary16', text: '1.2.3', why: 'not a number: a decimal such as -1.5e-3, inf or nan, or a pattern 0xHHHH' },
  ];
  for (const c of cases) {
    it(`${c.format} ${c.text}`, async () => {
      await show(c);
      await page.getByText(c.why, { exact: true }).waitFor();
      assert.equal(await input().getAttribute('aria-invalid'), 'true');
      assert.ok(Object.values(await fieldsOnPage(page)).every((value) => value === ''), 'no values');
      assert.equal(await page.getByRole('button', { name: 'Copy lines' }).isDisabled(), true);
      assert.match(await bitsOnPage(), /^0+$/);
    });
  }

  it('says why a typed format is no format, and keeps the one before', async () => {
    await show({ format: 'binary32', text: '1' });
    await page.getByLabel('Format', { exact: true }).selectOption({ label: 'other eXmY…' });
    await page.getByLabel('eXmY', { exact: true }).fill('e5');
    await page.getByLabel('eXmY', { exact: true }).press('Enter');
    await page.getByText("unknown format 'e5': choose one, or type eXmY", { exact: true }).waitFor();
    assert.equal((await fieldsOnPage(page)).format, 'binary32');
  });

  it('shows a text as text, never as markup or code', async () => {
    const text = '<img src=x onerror="window.ran=1">';
    await show({ format: 'binary64', text });
    assert.equal(await input().inputValue(), text);
    assert.equal(await page.evaluate(() => window.ran), undefined);
    assert.equal(await page.locator('img').count(), 0);
    await page.goto(new URL(`#format=binary64&input=${encodeURIComponent(text)}`, page.url()).href);
    assert.equal(await input().inputValue(), text);
    assert.equal(await page.evaluate(() => window.ran), undefined);
  });
});

describe('bits, steps and formats', () => {
  before(async () => open(page));

  it('lays out the bits of each field with their positions, from the engine', async () => {
    await show({ format: 'x87', text: '1' });
    assert.equal(await page.getByRole('group', { name: 'Bits' }).getByRole('button').count(), 80);
    await bit(79, 'sign').waitFor();
    await bit(64, 'exponent').waitFor();
    await bit(63, 'integer bit').waitFor();
    await bit(62, 'fraction').waitFor();
    await show({ format: 'e8m0fnu', text: '1' });
    assert.equal(await page.getByRole('group', { name: 'Bits' }).getByRole('button').count(), 8);
    await bit(7, 'exponent').waitFor();
  });

  it('flips a bit on a click, on Space and on Enter', async () => {
    const c = { format: 'binary32', text: '1' };
    await show(c);
    await bit(31, 'sign').click();
    assert.equal(await input().inputValue(), '0xBF800000');
    await assertFieldsAsExplain(c, '0xBF800000');
    await bit(0, 'fraction').focus();
    await page.keyboard.press('Space');
    assert.equal(await input().inputValue(), '0xBF800001');
    await page.keyboard.press('Enter');
    assert.equal(await input().inputValue(), '0xBF800000');
    assert.equal(await bit(31, 'sign').getAttribute('aria-pressed'), 'true');
  });

  it('writes a flipped bit in the byte order chosen', async () => {
    const c = { format: 'binary32', order: 'DCBA', text: '0x0000803F' };
    await show(c);
    await bit(31, 'sign').click();
    assert.equal(await input().inputValue(), '0x000080BF');
    await assertFieldsAsExplain(c, '0x000080BF');
  });

  it('starts from zero where there is no value yet', async () => {
    await show({ format: 'binary16', text: '' });
    await bit(14, 'exponent').click();
    assert.equal(await input().inputValue(), '0x4000');
  });

  it('steps to the next value down and up, with the buttons and Alt+arrows, and not past the end', async () => {
    const c = { format: 'e4m3fn', text: '0x7D' };
    await show(c);
    await page.getByRole('button', { name: /^Next up/ }).click();
    assert.equal(await input().inputValue(), '0x7E');
    await assertFieldsAsExplain(c, '0x7E');
    assert.equal(await page.getByRole('button', { name: /^Next up/ }).isDisabled(), true);
    await page.keyboard.press('Alt+ArrowDown');
    await page.keyboard.press('Alt+ArrowDown');
    assert.equal(await input().inputValue(), '0x7C');
    await page.keyboard.press('Alt+ArrowUp');
    assert.equal(await input().inputValue(), '0x7D');
    await show({ format: 'binary64', text: '-0' });
    await page.getByRole('button', { name: /^Next up/ }).click();
    await assertFieldsAsExplain({ format: 'binary64' }, '0x0000000000000001');
  });

  it('keeps the value when the format changes', async () => {
    const cases = [
      // An exact value: the new format's pattern.
      { from: 'binary32', text: '0x3F800000', to: 'binary16', shows: '0x3C00' },
      { from: 'binary16', text: '0xFC00', to: 'x87', shows: '0xFFFF8000000000000000' },
      // Not exact there: its exact decimal, which the values then show rounded.
      { from: 'binary32', text: '0x3DCCCCCD', to: 'binary16', shows: '1.00000001490116119384765625e-1' },
      // A decimal stays as typed.
      { from: 'binary32', text: '0.1', to: 'e4m3fn', shows: '0.1' },
    ];
    for (const c of cases) {
      await show({ format: c.from, text: c.text });
      await chooseFormat(c.to);
      assert.equal(await input().inputValue(), c.shows, `${c.from} ${c.text} -> ${c.to}`);
      await assertFieldsAsExplain({ format: c.to }, c.shows);
    }
  });

  it('names a decimal format\'s exponent and coefficient in its own words', async () => {
    const terms = () => page.getByRole('term').allTextContents();
    await show({ format: 'decimal64dpd', text: '-7.50' });
    const decimal = await terms();
    assert.ok(decimal.includes('Biased exponent') && decimal.includes('Coefficient'), decimal.join(', '));
    assert.ok(!decimal.includes('Exponent field') && !decimal.includes('Fraction field'), decimal.join(', '));
    assert.equal((await fieldsOnPage(page)).fraction_field, '750');
    await chooseFormat('binary32');
    const binary = await terms();
    assert.ok(binary.includes('Exponent field') && binary.includes('Fraction field'), binary.join(', '));
  });

  it('offers a byte order for a pattern, a rounding and saturation for a decimal', async () => {
    await show({ format: 'binary32', text: '0x3F800000' });
    assert.equal(await page.getByLabel('Rounding', { exact: true }).isDisabled(), true);
    assert.equal(await page.getByLabel('Byte order', { exact: true }).isEnabled(), true);
    await input().fill('1');
    assert.equal(await page.getByLabel('Byte order', { exact: true }).isDisabled(), true);
    assert.equal(await page.getByLabel('Saturate', { exact: true }).isEnabled(), true);
    // tf32 is not whole bytes; e2m1fn can overflow into neither infinity nor NaN.
    await show({ format: 'tf32', text: '' });
    assert.equal(await page.getByLabel('Byte order', { exact: true }).isDisabled(), true);
    await show({ format: 'e2m1fn', text: '' });
    assert.equal(await page.getByLabel('Saturate', { exact: true }).isDisabled(), true);
  });
});

describe('the address', () => {
  it('opens the view it names, and names the view shown', async () => {
    await open(page, '#format=e4m3fn&input=0x7E');
    assert.equal((await fieldsOnPage(page)).exact, '4.48e2');
    await open(page, '#format=x87&byte-order=CDAB&input=0x0000FFFF000000000001');
    await assertFieldsAsExplain({ format: 'x87', order: 'CDAB' }, '0x0000FFFF000000000001');
    await open(page, '#format=e4m3fn&rounding=toward-zero&saturate=1&input=500');
    await assertFieldsAsExplain({ format: 'e4m3fn', rounding: 'toward-zero', saturate: true }, '500');
    // Without a format, a pattern's digit count picks it; aliases read as the names they stand for.
    await open(page, '#input=0x3F800000');
    assert.equal(await page.getByLabel('Format', { exact: true }).inputValue(), 'binary32');
    assert.equal(await hash(), '#format=binary32&input=0x3F800000');
    await open(page, '#format=half&rounding=rtz&input=1.1');
    assert.equal(await hash(), '#format=binary16&rounding=toward-zero&input=1.1');

    await show({ format: 'binary16', rounding: 'up', saturate: true, text: '+1e9 x' });
    assert.equal(await hash(), '#format=binary16&rounding=up&saturate=1&input=%2B1e9+x');
    await page.reload();
    await page.locator('html[data-ready="true"]').waitFor({ state: 'attached' });
    assert.equal(await input().inputValue(), '+1e9 x');
    assert.equal(await page.getByLabel('Rounding', { exact: true }).inputValue(), 'up');
    assert.equal(await page.getByLabel('Saturate', { exact: true }).isChecked(), true);
  });

  it('steps back and forward through what was done, a run of typing as one step', async () => {
    await open(page, '#format=binary32');
    await input().pressSequentially('1.5');
    await bit(31, 'sign').click();
    await page.getByRole('button', { name: /^Next up/ }).click();
    await chooseFormat('binary64');
    const seen = [];
    for (let i = 0; i < 4; ++i) {
      await page.goBack();
      seen.push(await input().inputValue());
    }
    assert.deepEqual(seen, ['0xBFBFFFFF', '0xBFC00000', '1.5', '']);
    assert.equal(await page.getByLabel('Format', { exact: true }).inputValue(), 'binary32');
    await page.goForward();
    await page.goForward();
    assert.equal(await input().inputValue(), '0xBFC00000');
    await assertFieldsAsExplain({ format: 'binary32' }, '0xBFC00000');
    await page.goForward();
    await page.goForward();
    assert.equal(await page.getByLabel('Format', { exact: true }).inputValue(), 'binary64');
    assert.equal(await input().inputValue(), '0xBFF7FFFFE0000000');  // exact in binary64
  });
});

describe('the keyboard alone', () => {
  it('chooses, types, flips a bit, steps and copies without a pointer', async () => {
    await open(page);
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.labels?.[0]?.textContent), 'Format');
    // binary64 -> x87 -> binary128
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.getByLabel('Format', { exact: true }).inputValue(), 'binary128');
    for (let i = 0; i < 4; ++i) await page.keyboard.press('Tab');  // byte order, rounding, saturate, input
    assert.equal(await page.evaluate(() => document.activeElement.labels?.[0]?.textContent), 'Input');
    await page.keyboard.type('1');
    await page.keyboard.press('Tab');  // the bits: one stop, at the top bit first
    await page.keyboard.press('ArrowLeft');  // nothing above the top bit
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Space');  // bit 126, the exponent's top: 1 becomes infinity
    assert.equal(await input().inputValue(), '0x7FFF0000000000000000000000000000');
    await page.keyboard.press('End');
    await page.keyboard.press('Enter');  // bit 0: a signalling NaN, which has no neighbours
    assert.equal(await input().inputValue(), '0x7FFF0000000000000000000000000001');
    const c = { format: 'binary128' };
    await page.keyboard.press('Alt+ArrowDown');
    await expectStatus('No next value down');
    await assertFieldsAsExplain(c, '0x7FFF0000000000000000000000000001');
    await page.keyboard.press('Shift+Tab');  // back to the input, its text selected
    await page.keyboard.type('0.1');
    await page.keyboard.press('Alt+ArrowUp');
    await assertFieldsAsExplain(c, '0x3FFB999999999999999999999999999B');
    for (let tab = 0; tab < 40; ++tab) {
      await page.keyboard.press('Tab');
      if (await page.evaluate(() => document.activeElement.textContent) === 'Copy lines') break;
    }
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()),
      explain([...cliOptions(c), '0x3FFB999999999999999999999999999B']));
  });
});

describe('every value of a small format', () => {
  it('lists all 256 values of e4m3fn as explain --all does', async () => {
    await open(page, '#format=e4m3fn&input=0x7E');
    const expected = explain(['--all', '--format', 'e4m3fn']).trimEnd().split('\n').map((line) => {
      const values = line.split('\t');
      return [values[2], values[10], values[12]];  // pattern, class, exact
    });
    const table = page.getByRole('table');
    const rows = await table.getByRole('row').evaluateAll((trs) => trs.slice(1).map((tr) =>
      [tr.cells[0].textContent, tr.cells[2].textContent, tr.cells[3].textContent]));
    assert.equal(rows.length, 256);
    assert.deepEqual(rows, expected);
    assert.equal(await table.getByRole('row', { name: /^7E / }).getAttribute('aria-current'), 'true');
    await table.getByRole('link', { name: '81', exact: true }).click();
    await assertFieldsAsExplain({ format: 'e4m3fn' }, '0x81');
    await page.goBack();
    assert.equal(await input().inputValue(), '0x7E');
  });

  it('lists them for formats of at most 8 bits only, in either byte order', async () => {
    await open(page, '#format=e2m1fn');
    assert.equal(await page.getByRole('table').getByRole('row').count(), 1 + 16);
    await open(page, '#format=e8m0fnu&byte-order=DCBA&input=0xFF');
    assert.equal(await page.getByRole('table').getByRole('row').count(), 1 + 256);
    assert.equal(await page.getByRole('table').getByRole('row', { name: /^00 / }).locator('td').last().textContent(),
      JSON.parse(explain(['--json', '--format', 'e8m0fnu', '0x00'])).exact);
    await open(page, '#format=binary16');
    assert.equal(await page.getByRole('table').count(), 0);
  });
});

describe('any screen, either scheme', () => {
  it('fits a phone 360 px wide, the bits wrapping between bytes, each line starting at the same edge', async () => {
    const phone = await newPage(browser, problems, { width: 360, height: 740 });
    for (const hash of ['#format=binary256&input=0.1', '#format=x87&input=1', '#format=tf32&input=1',
      '#format=binary128&input=0x00000000000000000000000000000001', '#format=decimal128dpd&input=-7.50',
      '#format=decimal64&input=0.1']) {
      await open(phone, hash);
      assert.ok(await phone.evaluate(() => document.documentElement.scrollWidth <= 360), `${hash}: no sideways scroll`);
      // Within a byte, the bits share a line.
      const boxes = await phone.getByRole('group', { name: 'Bits' }).getByRole('button').evaluateAll((buttons) =>
        buttons.map((button) => {
          const box = button.getBoundingClientRect();
          return { top: Math.round(box.top), left: Math.round(box.left) };
        }));
      const count = boxes.length;
      const lineStarts = new Set([boxes[0].left]);
      for (let i = 1; i < count; ++i) {
        const position = count - 1 - i;
        if ((position + 1) % 8 !== 0) assert.equal(boxes[i].top, boxes[i - 1].top, `${hash}: bit ${position} on its byte's line`);
        if (boxes[i].top !== boxes[i - 1].top) lineStarts.add(boxes[i].left);
      }
      assert.ok(new Set(boxes.map((box) => box.top)).size > 1 || count <= 32, `${hash}: wraps`);
      // A field that starts a line (DPD's declets do) is not indented.
      assert.equal(lineStarts.size, 1, `${hash}: every line of bits starts at the same edge`);
    }
    await phone.context().close();
  });

  it('follows the system\'s light and dark schemes', async () => {
    const luminance = (rgb) => {
      const [r, g, b] = rgb.match(/\d+/g).map(Number);
      return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255;
    };
    for (const [scheme, dark] of [['light', false], ['dark', true]]) {
      const themed = await newPage(browser, problems, { colorScheme: scheme });
      await open(themed, '#format=binary32&input=1');
      const body = await themed.evaluate(() => getComputedStyle(document.body).backgroundColor);
      const text = await themed.evaluate(() => getComputedStyle(document.body).color);
      const sign = await themed.getByRole('button', { name: 'Bit 31, sign' }).evaluate((b) => getComputedStyle(b).backgroundColor);
      assert.equal(luminance(body) < 0.3, dark, `${scheme} page`);
      assert.equal(luminance(text) > 0.7, dark, `${scheme} text`);
      assert.equal(luminance(sign) < 0.5, dark, `${scheme} bits`);
      await themed.context().close();
    }
  });
});
