// The page's behaviour: every number shown comes from the Kestrune module in
// WebAssembly (kestrune.js); this file only reads the fields, formats what the
// module returns and draws it.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);

  function showUnavailable(reason) {
    const notice = $('unavailable');
    notice.textContent = `Kestrune cannot compute here: ${reason} ` +
        'Use a browser with WebAssembly turned on (any current one), or the desktop program.';
    notice.hidden = false;
    document.querySelector('main').hidden = true;
  }

  if (typeof WebAssembly !== 'object') {
    showUnavailable('this browser has no WebAssembly.');
    return;
  }
  if (typeof createKestrune !== 'function') {
    showUnavailable('its module, kestrune.js, did not load.');
    return;
  }

  // The rule reads no more than the first 80 characters of a field; passing
  // a little more than that keeps long pasted texts off the module's stack.
  const kPassedChars = 256;
  const passed = (text) => text.slice(0, kPassedChars);

  function bind(module) {
    const text = (name) => module.cwrap(name, 'string', []);
    const number = (name, count) => module.cwrap(name, 'number', Array(count).fill('number'));
    const probabilityText = module.cwrap('kestrune_probability_text', 'string', ['string', 'string']);
    const fieldNumber = module.cwrap('kestrune_field_number', 'number', ['string']);
    return {
      probabilityText: (value, df) => probabilityText(passed(value), passed(df)),
      fieldNumber: (field) => fieldNumber(passed(field)),
      upper: number('kestrune_chi2_upper', 2),
      logUpper: number('kestrune_log_chi2_upper', 2),
      upperQuantile: number('kestrune_chi2_upper_quantile', 2),
      density: number('kestrune_chi2_density', 2),
      helpCaption: text('kestrune_help_caption'),
      helpText: text('kestrune_help_text'),
      aboutCaption: text('kestrune_about_caption'),
      aboutText: text('kestrune_about_text'),
    };
  }

  // ---- Formatting --------------------------------------------------------

  const kSignificant = 6;
  const kLeastNormal = 2.2250738585072014e-308;

  // p in scientific notation; below the normal doubles, where p has lost
  // digits or is 0, from its natural logarithm.
  function scientific(p, lnP) {
    if (p >= kLeastNormal) return p.toExponential(kSignificant - 1);
    if (lnP === -Infinity) return '0';
    const log10 = lnP / Math.LN10;
    let exponent = Math.floor(log10);
    let mantissa = (10 ** (log10 - exponent)).toFixed(kSignificant - 1);
    if (mantissa.startsWith('10')) {
      mantissa = (1).toFixed(kSignificant - 1);
      exponent += 1;
    }
    return `${mantissa}e${exponent}`;
  }

  function exactText(api, value, df) {
    const p = api.upper(value, df);
    if (Number.isNaN(p)) return 'No tail: the d.f. must be a number above 0.';
    const lnP = api.logUpper(value, df);
    const minusLog10 = lnP === -Infinity ? '∞' : (-lnP / Math.LN10).toFixed(2);
    return `p ≈ ${scientific(p, lnP)} (−log10 p = ${minusLog10})`;
  }

  const shortNumber = (x) => (x === Infinity ? '∞' : String(Number(x.toPrecision(9))));

  // ---- The plot ------------------------------------------------------------

  const kSvg = 'http://www.w3.org/2000/svg';
  const kBox = {left: 46, right: 312, top: 10, bottom: 172};
  const kSamples = 200;
  // The plot spans the distribution's bulk, from its 0.999 to its 0.001
  // upper quantile, widened to take in the value unless that would squeeze
  // the bulk to less than a quarter of the width.
  const kBulkTail = 0.001;
  const kMostWidening = 3;

  function element(name, attributes, content) {
    const node = document.createElementNS(kSvg, name);
    for (const [key, val] of Object.entries(attributes)) node.setAttribute(key, val);
    if (content !== undefined) node.textContent = content;
    return node;
  }

  // About five round steps (1, 2 or 5 times a power of ten) across [lo, hi].
  function ticks(lo, hi) {
    const rough = (hi - lo) / 5;
    const power = 10 ** Math.floor(Math.log10(rough));
    const step = [1, 2, 5, 10].map((m) => m * power).find((s) => s >= rough);
    const marks = [];
    for (let t = Math.ceil(lo / step) * step; t <= hi + step * 1e-9; t += step) {
      marks.push(Number(t.toPrecision(12)));
    }
    return marks;
  }

  function plotRange(api, value, df) {
    const low = api.upperQuantile(1 - kBulkTail, df);
    const high = api.upperQuantile(kBulkTail, df);
    const width = high - low;
    let from = low < width ? 0 : low - 0.15 * width;
    let to = high + 0.05 * (high - from);
    const span = to - from;
    if (value > to && value <= to + kMostWidening * span) to = value + 0.05 * (value - from);
    if (value < from && value >= from - kMostWidening * span) {
      from = Math.max(0, value - 0.05 * (to - value));
    }
    return {from, to};
  }

  function drawPlot(api, plot, value, df) {
    plot.replaceChildren(plot.firstElementChild);  // keeps the title
    const {from, to} = Number.isFinite(df) ? plotRange(api, value, df) : {from: NaN, to: NaN};
    if (!(to > from) || !Number.isFinite(to)) {
      plot.append(element('text', {x: 160, y: 100, 'text-anchor': 'middle'},
                          'No density to draw for this d.f.'));
      return;
    }
    const xs = [];
    const ys = [];
    for (let i = 0; i <= kSamples; ++i) {
      const x = from + ((to - from) * i) / kSamples;
      xs.push(x);
      ys.push(api.density(x, df));
    }
    const finite = ys.filter(Number.isFinite);
    const yMax = Math.max(...finite, Number.MIN_VALUE) * 1.1;
    const sx = (x) => kBox.left + ((x - from) / (to - from)) * (kBox.right - kBox.left);
    const sy = (y) => kBox.bottom - (Math.min(y, yMax) / yMax) * (kBox.bottom - kBox.top);
    const point = (x, y) => `${sx(x).toFixed(2)},${sy(y).toFixed(2)}`;

    if (value < to) {
      const start = Math.max(value, from);
      let tail = `M${point(start, 0)} L${point(start, api.density(start, df))}`;
      xs.forEach((x, i) => { if (x > start) tail += ` L${point(x, ys[i])}`; });
      plot.append(element('path', {id: 'tail', class: 'tail', d: `${tail} L${point(to, 0)} Z`}));
    }
    plot.append(element('path', {class: 'curve', d: `M${xs.map((x, i) => point(x, ys[i])).join(' L')}`}));
    if (value >= from && value <= to) {
      plot.append(element('line', {class: 'marker', x1: sx(value), x2: sx(value), y1: kBox.top,
                                   y2: kBox.bottom}));
    } else if (value > to) {
      plot.append(element('text', {id: 'beyond', x: kBox.right, y: kBox.top + 10,
                                   'text-anchor': 'end'}, 'the value lies to the right →'));
    }

    plot.append(element('path', {class: 'axis',
                                 d: `M${kBox.left},${kBox.top} V${kBox.bottom} H${kBox.right}`}));
    for (const t of ticks(from, to)) {
      plot.append(element('line', {class: 'axis', x1: sx(t), x2: sx(t), y1: kBox.bottom,
                                   y2: kBox.bottom + 4}));
      plot.append(element('text', {class: 'x-tick', x: sx(t), y: kBox.bottom + 15,
                                   'text-anchor': 'middle'}, String(t)));
    }
    for (const t of ticks(0, yMax / 1.1)) {
      plot.append(element('text', {class: 'y-tick', x: kBox.left - 5, y: sy(t) + 3,
                                   'text-anchor': 'end'}, shortNumber(t)));
    }
    plot.append(element('text', {x: (kBox.left + kBox.right) / 2, y: 205, 'text-anchor': 'middle'},
                        'value'));
    plot.append(element('text', {x: 11, y: (kBox.top + kBox.bottom) / 2, 'text-anchor': 'middle',
                                 transform: `rotate(-90 11 ${(kBox.top + kBox.bottom) / 2})`},
                        'density'));
  }

  // ---- The page ------------------------------------------------------------

  // The address keeps the calculator's inputs, written once typing pauses
  // (the browser limits how often a page may rewrite its address).
  const kAddressDelay = 300;

  function start(api) {
    const fields = {value: $('value'), df: $('df')};
    const query = new URLSearchParams(window.location.search);
    for (const [name, field] of Object.entries(fields)) {
      if (query.has(name)) field.value = query.get(name);
    }

    let addressTimer = 0;
    function keepAddress() {
      clearTimeout(addressTimer);
      addressTimer = setTimeout(() => {
        const params = new URLSearchParams({value: fields.value.value, df: fields.df.value});
        window.history.replaceState(null, '', `?${params}`);
      }, kAddressDelay);
    }

    function updateProbability() {
      $('prob').value = api.probabilityText(fields.value.value, fields.df.value);
      const value = api.fieldNumber(fields.value.value);
      const df = api.fieldNumber(fields.df.value);
      $('exact').value = exactText(api, value, df);
      drawPlot(api, $('plot'), value, df);
    }

    function updateCritical() {
      const prob = api.fieldNumber($('crit-prob').value);
      const x = api.upperQuantile(prob, api.fieldNumber($('crit-df').value));
      $('crit-value').value = Number.isNaN(x)
          ? 'No value: the probability must lie from 0 to 1 and the d.f. above 0.'
          : shortNumber(x);
    }

    // Each update is timed; the browser tests read these measures.
    const timed = (update) => () => {
      const began = performance.now();
      update();
      performance.measure('update', {start: began});
    };
    for (const field of Object.values(fields)) {
      field.addEventListener('input', timed(updateProbability));
      field.addEventListener('input', keepAddress);
    }
    for (const id of ['crit-prob', 'crit-df']) $(id).addEventListener('input', timed(updateCritical));

    for (const [button, box, caption, text] of [
      ['help', 'help-box', api.helpCaption(), api.helpText()],
      ['about', 'about-box', api.aboutCaption(), api.aboutText()],
    ]) {
      $(box).querySelector('h2').textContent = caption;
      $(box).querySelector('.box-text').textContent = text;
      $(button).addEventListener('click', () => $(box).showModal());
      $(button).disabled = false;
    }

    updateProbability();
    updateCritical();
    performance.mark('first-result');
  }

  createKestrune().then(
      (module) => start(bind(module)),
      (error) => showUnavailable(`its module did not start (${error}).`));
})();
