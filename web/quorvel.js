// The Inspector in a browser. formats/, compiled to WebAssembly, answers every question about a format:
// explain's JSON row for a text, where the bits of each field lie, a pattern written in a byte order.
// This module shows those answers and keeps the view in the address; no rule of any format is here.
// Three parts, as the desktop Inspector has them: the engine (the module and its calls), the model (the
// view's state, its address and what each action makes of it; no DOM) and the page (its pieces built
// from tables, and the events). In a browser it starts itself; imported elsewhere it only exports.

// ---- The engine ---------------------------------------------------------------------------------------

// WASI errors the shim answers with: a descriptor it does not have.
const WASI_ERRNO_BADF = 8;

// The few WASI calls the module imports. It writes only where its C++ library gives up; the words are
// kept for the error that follows.
function wasiShim(memory, written) {
  return {
    fd_write(fd, iovs, count, writtenAt) {
      const view = new DataView(memory().buffer);
      let total = 0;
      for (let i = 0; i < count; ++i) {
        const base = view.getUint32(iovs + 8 * i, true);
        const length = view.getUint32(iovs + 8 * i + 4, true);
        written.push(new TextDecoder().decode(new Uint8Array(memory().buffer, base, length)));
        total += length;
      }
      view.setUint32(writtenAt, total, true);
      return 0;
    },
    fd_close: () => WASI_ERRNO_BADF,
    fd_seek: () => WASI_ERRNO_BADF,
    proc_exit(code) {
      throw new Error(`the engine stopped (${code}): ${written.join('')}`);
    },
  };
}

// Compiles the module as it arrives where the server says it is WebAssembly, else once it is all there.
async function compileResponse(response) {
  if (response.headers.get('Content-Type')?.startsWith('application/wasm')) {
    return WebAssembly.compileStreaming(response);
  }
  return WebAssembly.compile(await response.arrayBuffer());
}

// formats/ as JavaScript calls: each takes and gives texts, as quorvel-cli does.
export class Engine {
  #exports;
  #encoder = new TextEncoder();
  #decoder = new TextDecoder();

  constructor(exports) {
    this.#exports = exports;
  }

  // The module (its bytes, or the response that brings them) in, the engine out.
  static async load(source) {
    const module = source instanceof Response ? await compileResponse(source) : await WebAssembly.compile(source);
    let instance = null;
    const written = [];
    const shim = wasiShim(() => instance.exports.memory, written);
    const imports = {};
    for (const { module: from, name } of WebAssembly.Module.imports(module)) {
      imports[from] ??= {};
      imports[from][name] = shim[name] ?? (() => {
        throw new Error(`the engine called ${from}.${name}, which the page does not provide`);
      });
    }
    instance = await WebAssembly.instantiate(module, imports);
    instance.exports._initialize();
    return new Engine(instance.exports);
  }

  // Writes `texts` into the module's request buffer, calls `run` with their lengths in bytes, and
  // reads the answer of the length it returns.
  #call(texts, run) {
    const encoded = texts.map((text) => this.#encoder.encode(text));
    const total = encoded.reduce((sum, bytes) => sum + bytes.length, 0);
    let at = this.#exports.qv_request(total) >>> 0;
    for (const bytes of encoded) {
      new Uint8Array(this.#exports.memory.buffer, at, bytes.length).set(bytes);
      at += bytes.length;
    }
    const length = run(encoded.map((bytes) => bytes.length)) >>> 0;
    const answer = this.#exports.qv_answer() >>> 0;
    return this.#decoder.decode(new Uint8Array(this.#exports.memory.buffer, answer, length));
  }

  // Explain's JSON row for `text` as its text (`rowText`, "" for none) and parsed (`row`), and what the
  // page shows beside it: the kind of text, why it is refused, the rounding by the name it prints as,
  // the neighbours as input texts.
  explain(text, options) {
    const answer = this.#call([options.format, options.order, options.rounding, text], ([f, o, r, t]) =>
      this.#exports.qv_explain(f, o, r, options.saturate ? 1 : 0, t));
    const lineFeed = answer.indexOf('\n');
    const rowText = answer.slice(0, lineFeed);
    const details = JSON.parse(answer.slice(lineFeed + 1));
    return {
      rowText,
      row: rowText === '' ? null : JSON.parse(rowText),
      kind: details.kind,
      why: details.why,
      rounding: details.rounding,
      nextDownInput: details.next_down_input,
      nextUpInput: details.next_up_input,
    };
  }

  // The format's name, width, hex digits, byte orders, whether saturation applies, and its fields
  // [{name, high, low}] from the top bit down; {error} for no format.
  layout(format) {
    return JSON.parse(this.#call([format], ([f]) => this.#exports.qv_layout(f)));
  }

  // explain's values in its order, each {name, label, decimal_label, decimal_only}: the words the
  // page labels them with.
  fields() {
    return JSON.parse(this.#call([], () => this.#exports.qv_fields()));
  }

  // The input text of the ABCD pattern `hex` with bit `flip` flipped (-1: none) in the options' byte order.
  patternInput(hex, flip, options) {
    return this.#call([options.format, options.order, hex], ([f, o, h]) =>
      this.#exports.qv_pattern_input(f, o, h, flip));
  }
}

// ---- The model ------------------------------------------------------------------------------------------

export const DEFAULTS = Object.freeze({
  format: 'binary64', order: 'ABCD', rounding: 'nearest-even', saturate: false, input: '',
});

// The address's keys, as quorvel-cli's options are named.
const KEYS = { format: 'format', order: 'byte-order', rounding: 'rounding', saturate: 'saturate', input: 'input' };

// The state an address shows. A format left out is null: the input's digit count, else binary64, picks it.
//   "#format=e4m3fn&input=0x7E" -> {format: 'e4m3fn', input: '0x7E', order: 'ABCD', ...}
export function stateFromAddress(hash) {
  const given = new URLSearchParams(hash.replace(/^#/, ''));
  return {
    format: given.get(KEYS.format) ?? (given.has(KEYS.input) ? null : DEFAULTS.format),
    order: given.get(KEYS.order) ?? DEFAULTS.order,
    rounding: given.get(KEYS.rounding) ?? DEFAULTS.rounding,
    saturate: given.has(KEYS.saturate) && given.get(KEYS.saturate) !== '0',
    input: given.get(KEYS.input) ?? DEFAULTS.input,
  };
}

// The address of a state: the format always, each option where it is not the default, the input last.
//   {format: 'binary32', rounding: 'up', input: '0.1', ...} -> "#format=binary32&rounding=up&input=0.1"
export function addressOf(state) {
  const params = new URLSearchParams();
  params.set(KEYS.format, state.format);
  if (state.order !== DEFAULTS.order) params.set(KEYS.order, state.order);
  if (state.rounding !== DEFAULTS.rounding) params.set(KEYS.rounding, state.rounding);
  if (state.saturate) params.set(KEYS.saturate, '1');
  if (state.input !== '') params.set(KEYS.input, state.input);
  return `#${params}`;
}

// Everything the page shows for a state: the state as it stands (its format by the name it prints as,
// a byte order it has), the layout, the engine's answer; `formatWhy` where the format is no format,
// and then the state of `fallback` stands.
export function inspect(engine, state, fallback = DEFAULTS) {
  let format = state.format;
  if (format === null) {
    const chosen = engine.explain(state.input, { ...state, format: '' });
    format = chosen.row?.format ?? DEFAULTS.format;
  }
  const layout = engine.layout(format);
  if (layout.error) return { ...inspect(engine, { ...state, format: fallback.format }), formatWhy: layout.error };
  // A byte order the format does not have reads as written; a rounding by its name or alias, else the default.
  const order = layout.byte_orders.includes(state.order.toUpperCase()) ? state.order.toUpperCase() : DEFAULTS.order;
  const now = { ...state, format: layout.format, order };
  let answer = engine.explain(now.input, now);
  if (answer.rounding !== now.rounding) {
    now.rounding = answer.rounding === '' ? DEFAULTS.rounding : answer.rounding;
    answer = engine.explain(now.input, now);
  }
  const known = answer.row !== null && answer.why === '';
  return { state: now, layout, answer, known, formatWhy: '' };
}

// The bits of the ABCD hex pattern, index = position (0 the least significant).
//   ("6", 4) -> [false, true, true, false]
export function bitsOf(hex, count) {
  const bits = [];
  for (let i = hex.length - 1; i >= 0 && bits.length < count; --i) {
    const nibble = parseInt(hex[i], 16);
    for (let b = 0; b < 4 && bits.length < count; ++b) bits.push(((nibble >> b) & 1) === 1);
  }
  return bits;
}

// The field each bit position belongs to, from the layout's [{name, high, low}].
export function fieldOfBit(layout) {
  const fields = new Array(layout.bits);
  for (const field of layout.fields) for (let p = field.low; p <= field.high; ++p) fields[p] = field.name;
  return fields;
}

// The lines `quorvel-cli explain` prints: name, tab, value, line feed, in the row's order.
export function explanationLines(row) {
  return Object.entries(row).map(([name, value]) => `${name}\t${value}\n`).join('');
}

// The state after bit `position` is clicked: with no value, the bits start from zero.
export function flipBit(engine, view, position) {
  const from = view.known ? view.answer.row.pattern : '0'.repeat(view.layout.hex_digits);
  return { ...view.state, input: engine.patternInput(from, position, view.state) };
}

// The state one value up or down, or null where there is none.
export function step(view, up) {
  if (!view.known) return null;
  const input = up ? view.answer.nextUpInput : view.answer.nextDownInput;
  return input === '' ? null : { ...view.state, input };
}

// The state after the format changes. A decimal stays as typed and is read anew. A pattern keeps its
// value: the new format's pattern where the value is exact in it, else its exact decimal, so that the
// values say how it rounds. With nothing to keep (no value, no exact value), the text stays.
export function withFormat(engine, view, format) {
  const layout = engine.layout(format);
  if (layout.error) return null;
  const next = { ...view.state, format: layout.format };
  if (!view.known || view.answer.kind !== 'pattern' || view.answer.row.exact === '-') return next;
  const exact = view.answer.row.exact;
  const order = layout.byte_orders.includes(next.order) ? next.order : DEFAULTS.order;
  const there = engine.explain(exact, { ...next, order });
  if (there.row !== null && there.why === '' && there.row.rounding === 'exact') {
    return { ...next, order, input: engine.patternInput(there.row.pattern, -1, { ...next, order }) };
  }
  return { ...next, input: exact };
}

// Every value of a small format, from pattern 0 up: explain's rows, for the table.
export function allValues(engine, layout) {
  const rows = [];
  const options = { ...DEFAULTS, format: layout.format };
  for (let i = 0; i < 2 ** layout.bits; ++i) {
    const hex = i.toString(16).toUpperCase().padStart(layout.hex_digits, '0');
    rows.push(engine.explain(`0x${hex}`, options).row);
  }
  return rows;
}

// ---- The page ---------------------------------------------------------------------------------------------

// The two values that are buttons, each a step: down (false) or up (true).
const STEPS = { next_down: false, next_up: true };

// The bit fields' labels, in the legend's order.
const FIELD_LABELS = {
  sign: 'sign', exponent: 'exponent', integer_bit: 'integer bit', fraction: 'fraction',
  combination: 'combination field', exponent_continuation: 'exponent continuation',
  coefficient_continuation: 'coefficient continuation',
};
const DECLET = /^declet_(\d+)$/;

// A field's words ("declet 3" for DPD's declet_3) and its tint's class (DPD's declets in turn).
function fieldLabel(name) {
  const declet = DECLET.exec(name);
  return declet ? `declet ${declet[1]}` : FIELD_LABELS[name];
}
function fieldClass(name) {
  const declet = DECLET.exec(name);
  if (!declet) return name;
  return Number(declet[1]) % 2 === 1 ? 'odd_declet' : 'declet';
}

// The largest format whose every value the page lists.
const ALL_VALUES_MAX_BITS = 8;

function element(tag, properties = {}, ...children) {
  const made = document.createElement(tag);
  for (const [key, value] of Object.entries(properties)) {
    if (key === 'dataset') Object.assign(made.dataset, value);
    else if (key.startsWith('aria-') || key === 'role') made.setAttribute(key, value);
    else made[key] = value;
  }
  made.append(...children);
  return made;
}

class Page {
  constructor(engine) {
    this.engine = engine;
    this.view = null;
    this.typing = false;  // the current history entry is a run of keystrokes in the input
    this.bitsFormat = null;
    this.tableFormat = null;
    // The values, by explain's names, with explain's labels (a decimal format's own words where its
    // value is not a field of bits: its exponent is spread over two fields, its coefficient's first
    // digit is in the combination field); the two neighbours are buttons that step.
    this.fieldList = engine.fields().map((field) => ({ ...field, up: STEPS[field.name] }));
    this.find();
    this.buildFields();
    this.listen();
  }

  find() {
    const byId = (id) => document.getElementById(id);
    this.format = byId('format');
    this.otherFormatOption = byId('other-format-option');
    this.otherFormat = byId('other-format');
    this.formatWhy = byId('format-why');
    this.order = byId('byte-order');
    this.rounding = byId('rounding');
    this.saturate = byId('saturate');
    this.input = byId('input');
    this.why = byId('why');
    this.bits = byId('bits');
    this.legend = byId('legend');
    this.fields = byId('fields');
    this.copyLines = byId('copy-lines');
    this.copyJson = byId('copy-json');
    this.status = byId('status');
    this.allValues = byId('all-values');
    this.allValuesHeading = byId('all-values-heading');
    this.table = byId('all-values-table').tBodies[0];
  }

  // One <dt>/<dd> pair per value; the neighbours' <dd> holds a button.
  buildFields() {
    this.values = new Map();
    this.terms = new Map();
    for (const field of this.fieldList) {
      const term = element('dt', { id: `label-${field.name}` }, field.label);
      this.terms.set(field.name, term);
      let value;
      if (field.up === undefined) {
        value = element('dd', { dataset: { field: field.name } });
        this.values.set(field.name, value);
        this.fields.append(term, value);
      } else {
        value = element('button', {
          type: 'button', id: `step-${field.name}`, dataset: { field: field.name },
          'aria-labelledby': `label-${field.name} step-${field.name}`,
          title: field.up ? 'Step to the next value up (Alt+Up)' : 'Step to the next value down (Alt+Down)',
        });
        value.addEventListener('click', () => this.step(field.up));
        this.values.set(field.name, value);
        this.fields.append(term, element('dd', {}, value));
      }
    }
  }

  // One button per bit, most significant first, in bytes counted from the least significant bit so
  // that a line breaks between bytes; the first bit of each field a little apart. One tab stop: the
  // arrow keys, Home and End move between the bits.
  // Each cell is a copy of one made once, which is quicker than making each anew, as a format has up
  // to 256 bits.
  buildBits(layout) {
    const fields = fieldOfBit(layout);
    this.bitButtons = new Array(layout.bits);
    const model = element('span', { className: 'cell' },
      element('span', { className: 'position', 'aria-hidden': 'true' }),
      element('button', { type: 'button', tabIndex: -1, 'aria-pressed': 'false' }, '0'));
    const bytes = [];
    let byte = null;
    for (let position = layout.bits - 1; position >= 0; --position) {
      if (byte === null || (position + 1) % 8 === 0) {
        byte = element('span', { className: 'byte' });
        bytes.push(byte);
      }
      const field = fields[position];
      const cell = model.cloneNode(true);
      const [number, button] = cell.children;
      number.textContent = position;
      button.className = `bit ${fieldClass(field)}`;
      if (position === layout.bits - 1) button.tabIndex = 0;
      button.setAttribute('aria-label', `Bit ${position}, ${fieldLabel(field)}`);
      button.dataset.position = position;
      // Where a field starts a byte, the gap between bytes already sets it apart.
      if (position < layout.bits - 1 && (position + 1) % 8 !== 0 && fields[position + 1] !== field) {
        cell.classList.add('starts');
      }
      byte.append(cell);
      this.bitButtons[position] = button;
    }
    this.bits.replaceChildren(...bytes);
    this.legend.replaceChildren(...layout.fields.map((field) =>
      element('li', { className: `swatch ${fieldClass(field.name)}` }, fieldLabel(field.name))));
  }

  // Every value of a format of at most 8 bits, each pattern a link to its own view.
  buildTable(layout) {
    const fields = fieldOfBit(layout);
    const rows = allValues(this.engine, layout).map((row) => {
      const bits = bitsOf(row.pattern, layout.bits);
      const groups = [];
      for (let position = layout.bits - 1; position >= 0; --position) {
        if (position === layout.bits - 1 || fields[position + 1] !== fields[position]) groups.push('');
        groups[groups.length - 1] += bits[position] ? '1' : '0';
      }
      const address = addressOf({ ...DEFAULTS, format: layout.format, input: `0x${row.pattern}` });
      return element('tr', { dataset: { pattern: row.pattern } },
        element('th', { scope: 'row' }, element('a', { href: address }, row.pattern)),
        element('td', { className: 'mono' }, groups.join(' ')),
        element('td', {}, row.class),
        element('td', { className: 'mono' }, row.exact));
    });
    this.table.replaceChildren(...rows);
    this.allValuesHeading.textContent = `All ${rows.length} values of ${layout.format}`;
  }

  listen() {
    this.format.addEventListener('change', () => {
      if (this.format.value === '') {
        this.otherFormat.value = '';
        this.otherFormatOption.hidden = false;
        this.otherFormat.focus();
        return;
      }
      this.chooseFormat(this.format.value);
    });
    // A typed name counts once it is finished: on the way to e5m2, e5 is no format. Left empty, the
    // chooser shows the format as it was.
    this.otherFormat.addEventListener('change', () => {
      const name = this.otherFormat.value.trim();
      if (name === '') this.render();
      else this.chooseFormat(name);
    });
    this.otherFormat.addEventListener('blur', () => {
      if (this.otherFormat.value.trim() === '') this.render();
    });
    this.order.addEventListener('change', () => this.act({ ...this.view.state, order: this.order.value }));
    this.rounding.addEventListener('change', () => this.act({ ...this.view.state, rounding: this.rounding.value }));
    this.saturate.addEventListener('change', () => this.act({ ...this.view.state, saturate: this.saturate.checked }));
    this.input.addEventListener('input', () => {
      this.act({ ...this.view.state, input: this.input.value }, this.typing ? 'replace' : 'push');
      this.typing = true;
    });
    this.input.addEventListener('blur', () => { this.typing = false; });
    document.getElementById('options').addEventListener('submit', (event) => event.preventDefault());
    this.bits.addEventListener('click', (event) => {
      const button = event.target.closest('button.bit');
      if (button) this.act(flipBit(this.engine, this.view, Number(button.dataset.position)));
    });
    this.bits.addEventListener('keydown', (event) => this.moveAmongBits(event));
    this.copyLines.addEventListener('click', () => this.copy(explanationLines(this.view.answer.row), 'the lines'));
    this.copyJson.addEventListener('click', () => this.copy(`${this.view.answer.rowText}\n`, 'the JSON row'));
    document.addEventListener('keydown', (event) => {
      if (!event.altKey || event.ctrlKey || event.metaKey || event.target instanceof HTMLSelectElement) return;
      if (event.key !== 'ArrowUp' && event.key !== 'ArrowDown') return;
      event.preventDefault();
      this.step(event.key === 'ArrowUp');
    });
    window.addEventListener('popstate', () => this.showAddress());
    window.addEventListener('hashchange', () => this.showAddress());
  }

  chooseFormat(name) {
    const state = withFormat(this.engine, this.view, name);
    if (state === null) {
      this.view = { ...this.view, formatWhy: this.engine.layout(name).error };
      this.render();
      return;
    }
    this.act(state);
  }

  step(up) {
    const state = step(this.view, up);
    if (state === null) {
      this.say(this.view.known ? `No next value ${up ? 'up' : 'down'}` : 'No value to step from');
      return;
    }
    this.act(state);
  }

  moveAmongBits(event) {
    const button = event.target.closest('button.bit');
    if (!button) return;
    const position = Number(button.dataset.position);
    const last = this.bitButtons.length - 1;
    const to = { ArrowLeft: position + 1, ArrowRight: position - 1, Home: last, End: 0 }[event.key];
    if (to === undefined || to < 0 || to > last) return;
    event.preventDefault();
    button.tabIndex = -1;
    this.bitButtons[to].tabIndex = 0;
    this.bitButtons[to].focus();
  }

  async copy(text, what) {
    try {
      await navigator.clipboard.writeText(text);
      this.say(`Copied ${what}`);
    } catch {
      // Without the clipboard API (an address that is not secure), the selection's copy.
      const area = element('textarea', { value: text, readOnly: true, className: 'offscreen' });
      document.body.append(area);
      area.select();
      const copied = document.execCommand('copy');
      area.remove();
      this.say(copied ? `Copied ${what}` : `Could not copy ${what}`);
    }
  }

  say(message) {
    this.status.textContent = message;
  }

  // A new state from an action: shown, and written to the address, as a new history entry or in
  // place of the current one (the later keystrokes of a run of typing).
  act(state, history = 'push') {
    if (history === 'push') this.typing = false;
    this.view = inspect(this.engine, state, this.view?.state);
    const address = addressOf(this.view.state);
    if (address !== location.hash) {
      if (history === 'push') window.history.pushState(null, '', address);
      else window.history.replaceState(null, '', address);
    }
    this.render();
  }

  // The state the address names (on load, and on Back, Forward or an edited address).
  showAddress() {
    if (this.view !== null && addressOf(this.view.state) === location.hash) return;
    this.typing = false;
    this.view = inspect(this.engine, stateFromAddress(location.hash), this.view?.state);
    if (location.hash !== '' && addressOf(this.view.state) !== location.hash) {
      window.history.replaceState(null, '', addressOf(this.view.state));
    }
    this.render();
  }

  render() {
    const { state, layout, answer, known, formatWhy } = this.view;
    this.say('');
    this.renderOptions(state, layout, answer.kind, formatWhy);
    if (this.input.value !== state.input) this.input.value = state.input;
    this.why.textContent = answer.why;
    this.input.setAttribute('aria-invalid', answer.why === '' ? 'false' : 'true');

    if (this.bitsFormat !== layout.format) {
      this.buildBits(layout);
      this.bitsFormat = layout.format;
    }
    const bits = known ? bitsOf(answer.row.pattern, layout.bits) : null;
    const blank = answer.kind !== 'empty' && !known;
    this.bitButtons.forEach((button, position) => {
      const set = bits !== null && bits[position];
      button.textContent = blank ? '·' : set ? '1' : '0';
      button.setAttribute('aria-pressed', set ? 'true' : 'false');
    });

    // A decimal format's own values show for it alone.
    const decimal = layout.fields.some((field) => field.name === 'combination');
    for (const field of this.fieldList) {
      const value = this.values.get(field.name), term = this.terms.get(field.name);
      const text = known ? answer.row[field.name] ?? '' : '';
      value.textContent = text;
      if (field.decimal_only) {
        term.hidden = !decimal;
        value.hidden = !decimal;
      }
      const label = decimal && field.decimal_label ? field.decimal_label : field.label;
      if (term.textContent !== label) term.textContent = label;
      if (field.up !== undefined) {
        value.disabled = !known || text === '-';
        value.hidden = !known;
      }
    }
    this.copyLines.disabled = !known;
    this.copyJson.disabled = !known;

    const small = layout.bits <= ALL_VALUES_MAX_BITS;
    this.allValues.hidden = !small;
    if (small && this.tableFormat !== layout.format) {
      this.buildTable(layout);
      this.tableFormat = layout.format;
    }
    if (small) this.markInTable(known ? answer.row.pattern : null);
    document.title = state.input === '' ? 'Quorvel Inspector' : `${state.input} in ${state.format} · Quorvel Inspector`;
  }

  // The row of the pattern shown is marked, and scrolled to within the table where it is out of sight.
  markInTable(pattern) {
    let current = null;
    for (const row of this.table.rows) {
      if (row.dataset.pattern === pattern) {
        row.setAttribute('aria-current', 'true');
        current = row;
      } else {
        row.removeAttribute('aria-current');
      }
    }
    const box = this.table.closest('.table-scroll');
    if (current === null || box === null) return;
    const header = this.table.parentElement.tHead.offsetHeight;
    if (current.offsetTop < box.scrollTop + header || current.offsetTop + current.offsetHeight > box.scrollTop + box.clientHeight) {
      box.scrollTop = current.offsetTop - (box.clientHeight - current.offsetHeight) / 2;
    }
  }

  // The chooser shows the format by its name; a byte order says how a pattern is written, a rounding
  // and saturation how a decimal is read, so each is offered where it means something.
  renderOptions(state, layout, kind, formatWhy) {
    // A typed name that is no format stays in its box beside the reason.
    const named = formatWhy === '' && [...this.format.options].some((option) => option.value === layout.format);
    this.format.value = named ? layout.format : '';
    if (!named && formatWhy === '') this.otherFormat.value = layout.format;
    this.otherFormatOption.hidden = named;
    this.formatWhy.textContent = formatWhy;
    this.otherFormat.setAttribute('aria-invalid', formatWhy === '' ? 'false' : 'true');
    for (const option of this.order.options) option.disabled = !layout.byte_orders.includes(option.value);
    this.order.value = state.order;
    this.order.disabled = layout.byte_orders.length < 2 || kind === 'decimal';
    this.rounding.value = state.rounding;
    this.rounding.disabled = kind === 'pattern';
    this.saturate.checked = state.saturate;
    this.saturate.disabled = kind === 'pattern' || !layout.saturate;
  }
}

async function start() {
  const response = await fetch(new URL('quorvel.wasm', import.meta.url));
  if (!response.ok) throw new Error(`quorvel.wasm: ${response.status} ${response.statusText}`);
  const engine = await Engine.load(response);
  const page = new Page(engine);
  page.showAddress();
  document.documentElement.dataset.ready = 'true';
  performance.mark('quorvel-ready');
}

if (typeof document !== 'undefined') {
  start().catch((error) => {
    const why = document.getElementById('why');
    if (why) why.textContent = `The page could not start: ${error.message}`;
    throw error;
  });
}
