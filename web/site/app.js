// The page's start: it loads the Kestrune module (kestrune.js, WebAssembly),
// binds its exported routines, and wires the panels (calculator.js, exact.js,
// critical.js, counts.js, power.js) to the fields and the address. Every number shown
// comes from the module; the scripts only read fields, format, word and draw.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);

  function showUnavailable(reason) {
    const notice = $('unavailable');
    notice.textContent = reason;
    notice.hidden = false;
    document.querySelector('main').hidden = true;
  }

  const kBrowserAdvice = 'Use a browser with WebAssembly turned on (any current one), ' +
      'or the desktop program.';
  if (window.location.protocol === 'file:') {
    showUnavailable('Opened from disk, this page cannot load its module. Serve its folder ' +
        'instead: run scripts/web in Kestrune\'s folder, or any static server in this folder ' +
        '(such as python3 -m http.server), and open the address it prints.');
    return;
  }
  if (typeof WebAssembly !== 'object') {
    showUnavailable(`Kestrune cannot compute here: this browser has no WebAssembly. ${kBrowserAdvice}`);
    return;
  }
  if (typeof DecompressionStream !== 'function') {
    showUnavailable(`Kestrune cannot compute here: this browser cannot unpack its module. ${kBrowserAdvice}`);
    return;
  }
  if (typeof createKestrune !== 'function') {
    showUnavailable(`Kestrune cannot compute here: its module, kestrune.js, did not load. ${kBrowserAdvice}`);
    return;
  }

  // The rule reads no more than the first 80 characters of a field; passing
  // a little more than that keeps long pasted texts off the module's stack.
  const kPassedChars = 256;
  const passed = (text) => text.slice(0, kPassedChars);

  function bind(module) {
    const text = (name) => module.cwrap(name, 'string', []);
    const number = (name, count) => module.cwrap(name, 'number', Array(count).fill('number'));
    const probabilityText = module.cwrap('kestrune_result_rule', 'string', ['string', 'string']);
    const fieldNumber = module.cwrap('kestrune_field_number', 'number', ['string']);
    return {
      probabilityText: (value, df) => probabilityText(passed(value), passed(df)),
      fieldNumber: (field) => fieldNumber(passed(field)),
      fieldLength: number('kestrune_field_length', 0),
      fieldChars: number('kestrune_field_chars', 0)(),
      upper: number('kestrune_chi2_upper', 2),
      logUpper: number('kestrune_log_chi2_upper', 2),
      lower: number('kestrune_chi2_lower', 2),
      logLower: number('kestrune_log_chi2_lower', 2),
      upperQuantile: number('kestrune_chi2_upper_quantile', 2),
      density: number('kestrune_chi2_density', 2),
      power: number('kestrune_chi2_power', 4),
      sampleSize: number('kestrune_chi2_sample_size', 4),
      subjectsNeeded: number('kestrune_chi2_subjects_needed', 4),
      helpCaption: text('kestrune_help_caption'),
      helpText: text('kestrune_help_text'),
      aboutCaption: text('kestrune_about_caption'),
      aboutText: text('kestrune_about_text'),
      tableTests: bindTables(module, number),
    };
  }

  // The tests from counts take their cells through the module's memory:
  // each returns {statistic, df, p, lnP, effect, total, expected,
  // residuals}, the last two one number per cell.
  function bindTables(module, number) {
    const input = number('kestrune_table_input', 2);
    const write = (values, shares) => {
      const at = input(values.length, shares);
      if (!at) throw new RangeError(`${values.length} cells: more than the module takes`);
      module.HEAPF64.set(values, at / 8);
    };
    const read = (at, count) => Array.from(module.HEAPF64.subarray(at / 8, at / 8 + count));
    const result = (summary, cells) => {
      const [statistic, df, p, lnP, effect, total, expected, residuals] = read(summary, 8);
      return {statistic, df, p, lnP, effect, total, expected: read(expected, cells),
              residuals: read(residuals, cells)};
    };
    const independence = number('kestrune_independence_test', 3);
    const goodnessOfFit = number('kestrune_goodness_of_fit_test', 0);
    return {
      largest: number('kestrune_largest_table', 0)(),
      independence(counts, rows, cols, yates) {
        write(counts, 0);
        return result(independence(rows, cols, yates ? 1 : 0), counts.length);
      },
      goodnessOfFit(observed, shares) {
        write(observed, 0);
        write(shares, 1);
        return result(goodnessOfFit(), observed.length);
      },
      fisher: number('kestrune_fisher_exact_2x2', 4),
    };
  }

  function start(api) {
    const {address, calculator, exact, critical, counts, power} = window.Kestrune;
    const calc = calculator(api);
    const tail = exact(api);
    const crit = critical(api);
    const table = counts(api);
    const pow = power(api);

    const query = address.restore();
    for (const field of [...calc.fields, ...tail.fields, ...crit.fields, ...pow.fields]) {
      if (query.has(field.id)) field.value = query.get(field.id);
    }
    if (query.has('crit-df')) crit.stopFollowing();
    table.restore(query);
    const kept = () => [...calc.addressed(), ...tail.addressed(), ...crit.addressed(),
                        ...table.addressed(), ...pow.addressed()];

    let state = null;
    const updateProbability = () => {
      state = calc.update();
      tail.update(state);
      if (crit.follow(calc.df.value)) crit.update();
    };
    for (const field of calc.fields) field.addEventListener('input', updateProbability);
    for (const field of tail.fields) field.addEventListener('input', () => tail.update(state));
    for (const field of crit.fields) field.addEventListener('input', crit.update);
    // A select's choice always fires change, and not always input.
    const edited = (field) => (field.tagName === 'SELECT' ? 'change' : 'input');
    for (const field of table.fields) field.addEventListener(edited(field), table.update);
    for (const field of pow.fields) field.addEventListener('input', pow.update);
    for (const field of document.querySelectorAll('main input, main textarea, main select')) {
      field.addEventListener(edited(field), () => address.keep(kept));
    }

    updateProbability();
    crit.update();
    table.update();
    pow.update();
    calc.enable();
    performance.mark('first-result');
  }

  const failed = (error) => showUnavailable(
      `Kestrune cannot compute here: its module did not start (${error}). ${kBrowserAdvice}`);

  // The module comes gzipped (kestrune.wasm.gz). A server that labels it as
  // gzip-encoded has the browser unpack it already: the magic number tells.
  async function moduleBytes() {
    const response = await fetch('kestrune.wasm.gz', {credentials: 'same-origin'});
    if (!response.ok) throw new Error(`kestrune.wasm.gz: ${response.status}`);
    const packed = await response.arrayBuffer();
    const gzipped = new Uint8Array(packed, 0, 2).every((byte, i) => byte === [0x1f, 0x8b][i]);
    if (!gzipped) return packed;
    const unpacked = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Response(unpacked).arrayBuffer();
  }

  createKestrune({
    instantiateWasm(imports, receive) {
      moduleBytes()
          .then((bytes) => WebAssembly.instantiate(bytes, imports))
          .then((result) => receive(result.instance, result.module), failed);
      return {};  // the exports arrive through receive
    },
  }).then((module) => start(bind(module)), failed);

  // After the first visit, the page's files come from the cache when the
  // network does not answer (service-worker.js).
  if ('serviceWorker' in navigator) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('service-worker.js').catch(
          (error) => console.warn(`Kestrune works online only: ${error}`));
    });
  }
})();
