// The page's model without a browser: the module and the WebAssembly as the page has them, under
// node. The address both ways, the state an address or an action makes, the bits of a pattern, and
// the copied lines against quorvel-cli.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { before, describe, it } from 'node:test';
import { pathToFileURL } from 'node:url';

import { cliOptions, explain } from './cli.mjs';

const SITE = process.env.QUORVEL_SITE;
const page = await import(pathToFileURL(path.join(SITE, 'quorvel.js')).href);
let engine;

before(async () => {
  engine = await page.Engine.load(readFileSync(path.join(SITE, 'quorvel.wasm')));
});

const state = (changes) => ({ ...page.DEFAULTS, ...changes });

describe('the address', () => {
  it('names a state and gives it back, whatever the text holds', () => {
    const cases = [
      [state({ format: 'e4m3fn', input: '0x7E' }), '#format=e4m3fn&input=0x7E'],
      [state({ format: 'binary64' }), '#format=binary64'],
      [state({ format: 'x87', order: 'CDAB', rounding: 'toward-zero', saturate: true, input: '-1e9' }),
        '#format=x87&byte-order=CDAB&rounding=toward-zero&saturate=1&input=-1e9'],
      [state({ format: 'binary32', input: '+1 & 2=3 #4 %5\t6' }), '#format=binary32&input=%2B1+%26+2%3D3+%234+%255%096'],
      [state({ format: 'binary16', input: 'π ≈ 3.14' }), '#format=binary16&input=%CF%80+%E2%89%88+3.14'],
    ];
    for (const [shown, address] of cases) {
      assert.equal(page.addressOf(shown), address);
      assert.deepEqual(page.stateFromAddress(address), shown, address);
    }
  });

  it('reads what is left out as the defaults, and a pattern without a format by its digits', () => {
    assert.deepEqual(page.stateFromAddress(''), page.DEFAULTS);
    assert.deepEqual(page.stateFromAddress('#saturate'), state({ saturate: true }));
    assert.deepEqual(page.stateFromAddress('#saturate=0'), state({}));
    assert.deepEqual(page.stateFromAddress('#input=0x3F800000'), state({ format: null, input: '0x3F800000' }));
    assert.equal(page.inspect(engine, page.stateFromAddress('#input=0x3F800000')).state.format, 'binary32');
    assert.equal(page.inspect(engine, page.stateFromAddress('#input=2.5')).state.format, 'binary64');
  });

  it('shows names by the names they print as, and what the format has', () => {
    const cases = [
      [state({ format: 'HALF', rounding: 'rtz', order: 'dcba', input: '1' }), state({ format: 'binary16', rounding: 'toward-zero', order: 'DCBA', input: '1' })],
      [state({ format: 'float8_e4m3fn', rounding: 'sideways' }), state({ format: 'e4m3fn' })],
      // tf32 is not whole bytes: as written.
      [state({ format: 'tf32', order: 'CDAB' }), state({ format: 'tf32' })],
    ];
    for (const [given, shown] of cases) assert.deepEqual(page.inspect(engine, given).state, shown, given.format);
    const slip = page.inspect(engine, state({ format: 'e5', input: '1' }), state({ format: 'binary32' }));
    assert.equal(slip.formatWhy, "unknown format 'e5': choose one, or type eXmY");
    assert.deepEqual(slip.state, state({ format: 'binary32', input: '1' }));
  });
});

describe('the bits', () => {
  it('reads a pattern into bits and fields by the layout', () => {
    assert.deepEqual(page.bitsOf('6', 4), [false, true, true, false]);
    const tf32 = engine.layout('tf32');
    const bits = page.bitsOf('5EE66', tf32.bits);
    assert.equal(bits.length, 19);
    assert.equal(bits.map((bit) => (bit ? '1' : '0')).reverse().join(''), '1011110111001100110');
    const x87 = page.fieldOfBit(engine.layout('x87'));
    assert.deepEqual([x87[79], x87[64], x87[63], x87[0]], ['sign', 'exponent', 'integer_bit', 'fraction']);
  });

  it('flips a bit and steps, in the byte order of the view', () => {
    const view = page.inspect(engine, state({ format: 'binary32', order: 'CDAB', input: '0x00003F80' }));
    assert.equal(page.flipBit(engine, view, 31).input, '0x0000BF80');
    assert.equal(page.step(view, true).input, '0x00013F80');
    assert.equal(page.step(view, false).input, '0xFFFF3F7F');
    const empty = page.inspect(engine, state({ format: 'e2m1fn' }));
    assert.equal(page.flipBit(engine, empty, 0).input, '0x1');
    assert.equal(page.step(empty, true), null);
    assert.equal(page.step(page.inspect(engine, state({ format: 'e4m3fn', input: '0x7E' })), true), null);
  });
});

describe('the copy', () => {
  it('is the lines quorvel-cli explain prints', () => {
    const cases = [
      { format: 'binary32', text: '0.1' },
      { format: 'x87', order: 'BADC', text: '0xFF3F0000000000000080' },
      { format: 'e4m3fn', rounding: 'up', saturate: true, text: '\t1e9 ' },
      // Refused: no lines, and its row as quorvel-cli writes it.
      { format: 'binary16', text: '"quoted\\"', refused: true },
    ];
    for (const c of cases) {
      const answer = engine.explain(c.text, { ...state(c), format: c.format });
      assert.equal(`${answer.rowText}\n`, explain(['--json', ...cliOptions(c), '--', c.text]), c.text);
      assert.equal(answer.why !== '', c.refused === true, c.text);
      if (!c.refused) assert.equal(page.explanationLines(answer.row), explain([...cliOptions(c), '--', c.text]), c.text);
    }
  });
});
