// The "Test from counts" panel: Pearson's X² test of independence of a
// table's rows and columns, or of its counts' goodness of fit to expected
// shares, from counts pasted or typed (table_text.js reads them). The module
// gives every number: the statistic, p, the effect size, Fisher's exact p
// and the steps; this file words, formats and lays them out.
'use strict';

(() => {
  const {address, format, reading, tableText} = window.Kestrune;
  const {mark} = reading;
  const $ = (id) => document.getElementById(id);

  // Below an expected count of 5 the chi-square tail can be a poor guide.
  const kSmallExpected = 5;
  // Fisher's exact test sums its tables one by one, in a time that grows as
  // √N: under 1 ms in the page for N near 1e9, some 30 times that for 1e12,
  // and seconds near 2^53. Beyond this total the page leaves it out, where
  // X² is a sound approximation anyway.
  const kFisherLargestTotal = 1e9;
  // |adjusted residual| beyond this departs from the null hypothesis at the
  // 5% level, cell by cell.
  const kResidualMark = 1.96;
  // Larger tables have no steps shown: laying out their cells would take a
  // good part of a second at each keystroke.
  const kLargestSteps = 400;
  // The longest table text that the address keeps, encoded: many servers
  // refuse a request line beyond 8 KB (scripts/web's beyond 64 KB), and the
  // page would not open again from its own address.
  const kLongestAddressed = 8000;

  function counts(api) {
    const tests = api.tableTests;
    const text = $('counts');
    const kind = $('test-kind');
    const shares = $('shares');
    const yates = $('yates');
    const alpha = $('test-alpha');
    const reason = $('counts-reason');
    const outputs = ['test-statistic', 'test-df', 'test-p', 'test-effect', 'test-fisher'].map($);
    const [statistic, df, p, effect, fisher] = outputs;
    const apa = $('test-apa');
    const verdict = $('test-verdict');
    const warning = $('test-warning');
    const steps = $('test-steps');
    const stepsPart = $('test-steps-part');

    // What keeps a table from its test, or ''.
    function independenceFault(table) {
      if (table.rows < 2 || table.cols < 2) {
        return `a test of independence needs at least 2 rows and 2 columns of counts; ` +
               `this table has ${size(table)}`;
      }
      for (let i = 0; i < table.rows; ++i) {
        const row = table.counts.slice(i * table.cols, (i + 1) * table.cols);
        if (row.every((x) => x === 0)) return `row ${table.lines[i]} has no counts: every cell is 0`;
      }
      for (let j = 0; j < table.cols; ++j) {
        if (table.lines.every((_, i) => table.counts[i * table.cols + j] === 0)) {
          return `column ${j + 1 + table.labelled} has no counts: every cell is 0`;
        }
      }
      return '';
    }

    function fitFault(table) {
      if (table.rows > 1 && table.cols > 1) {
        return `a test of goodness of fit takes one row or one column of counts; ` +
               `this table has ${size(table)}`;
      }
      if (table.counts.length < 2) return 'a test of goodness of fit needs at least 2 categories';
      if (table.counts.every((x) => x === 0)) return 'the counts add up to 0';
      return '';
    }

    const size = (table) => `${table.rows} row${table.rows === 1 ? '' : 's'} and ` +
                            `${table.cols} column${table.cols === 1 ? '' : 's'}`;

    function showFault(fault) {
      reason.textContent = `No test: ${fault}.`;
      reason.hidden = false;
      for (const output of outputs) format.put(output, '—');
      apa.value = '—';
      verdict.textContent = '';
      warning.hidden = true;
      stepsPart.hidden = true;
    }

    // How many powers of two the values above 0 span.
    function spread(values) {
      const positive = values.filter((v) => v > 0);
      return Math.log2(Math.max(...positive)) - Math.log2(Math.min(...positive));
    }

    // The table's test, or {fault}; weights are the shares as read (for a
    // goodness of fit).
    function test(table, fit, weights) {
      if (fit) {
        mark(shares, weights?.fault);
        if (weights?.fault) return weights;
        const categories = table.counts.length;
        if (weights && weights.length !== categories) {
          mark(shares, true);
          return {fault: `${weights.length} expected share${weights.length === 1 ? '' : 's'} ` +
                         `for ${categories} categories`};
        }
        return tests.goodnessOfFit(table.counts, weights ?? Array(categories).fill(1));
      }
      return tests.independence(table.counts, table.rows, table.cols, yates.checked);
    }

    // Shown for a 2×2 table only, and said so in the output for the others.
    function showFisher(table, total, fit) {
      $('fisher-field').hidden = fit || table.rows !== 2 || table.cols !== 2;
      if ($('fisher-field').hidden) {
        format.put(fisher, 'for 2×2 tables only');
      } else if (!table.counts.every(Number.isInteger)) {
        format.put(fisher, 'for whole counts only');
      } else if (total > kFisherLargestTotal) {
        format.put(fisher, `left out above N = ${format.compact(kFisherLargestTotal)}`);
      } else {
        const exact = tests.fisher(...table.counts);
        if (exact >= format.leastNormal) {
          const shown = format.probability(exact, NaN);
          format.put(fisher, shown.text, shown.value);
        } else {
          format.put(fisher, 'below 2.2e-308', String(exact));
        }
      }
    }

    // Expected counts below 5, and for a 2×2 table the better test then.
    function showWarning(result, twoByTwo) {
      const small = result.expected.filter((e) => e < kSmallExpected);
      warning.hidden = small.length === 0;
      if (warning.hidden) return;
      const least = figure(Math.min(...small), 3);
      const cells = result.expected.length;
      const which = small.length === cells ? `All ${cells}` : `${small.length} of ${cells}`;
      warning.textContent = `${which} expected counts ${small.length === 1 ? 'is' : 'are'} ` +
          `below ${kSmallExpected} (the least ${least}), ` +
          'where the chi-square p can be far off' +
          (twoByTwo ? ': Fisher\'s exact test is the safer choice.' : '.');
    }

    // The steps table's shape and labels, and its cells' two spans each: a
    // keystroke that changes only counts changes only their texts.
    let stepsShape = '';
    let stepCells = [];

    function buildSteps(table) {
      const body = document.createElement('tbody');
      const cell = (tag, content) => {
        const element = document.createElement(tag);
        element.textContent = content;
        return element;
      };
      if (table.colLabels) {
        const head = body.insertRow();
        if (table.rowLabels) head.append(cell('td', ''));
        for (const label of table.colLabels) head.append(cell('th', label));
      }
      stepCells = [];
      for (let i = 0; i < table.rows; ++i) {
        const row = body.insertRow();
        if (table.rowLabels) row.append(cell('th', table.rowLabels[i]));
        for (let j = 0; j < table.cols; ++j) {
          const spans = [cell('span', ''), cell('span', '')];
          row.insertCell().append(spans[0], ' ', spans[1]);
          stepCells.push(spans);
        }
      }
      steps.replaceChildren(body);
    }

    // The expected counts, each with its adjusted residual, in the table's
    // own shape and labels; none for the largest tables.
    function showSteps(table, result) {
      stepsPart.hidden = table.counts.length > kLargestSteps;
      if (stepsPart.hidden) return;
      const shape = JSON.stringify([table.rows, table.cols, table.rowLabels, table.colLabels]);
      if (shape !== stepsShape) buildSteps(table);
      stepsShape = shape;
      stepCells.forEach(([e, r], k) => {
        const expected = result.expected[k];
        const residual = result.residuals[k];
        e.textContent = figure(expected, 4);
        e.dataset.value = String(expected);
        r.textContent = signed(figure(residual, 3));
        r.dataset.value = String(residual);
        r.className = Math.abs(residual) > kResidualMark ? 'residual beyond' : 'residual';
      });
    }

    // A statistic or effect size (∞ where the module gives +inf) to digits.
    const figure = (x, digits) => (Number.isFinite(x) ? format.compact(x, digits, 6)
                                                      : format.shortest(x));
    const signed = (x) => `(${x.startsWith('-') ? `−${x.slice(1)}` : x === '0' ? x : `+${x}`})`;

    function update() {
      $('counts-unaddressed').hidden = !tooLong();
      const fit = kind.value === 'goodness-of-fit';
      $('yates-field').hidden = fit;
      $('shares-field').hidden = !fit;
      $('test-effect-label').textContent = fit ? 'Cohen\'s w' : 'Cramér\'s V';
      const level = reading.check(api, alpha, 'α', reading.ranges.between0And1);

      const table = tableText.table(text.value);
      let fault = table.fault;
      if (!fault && table.counts.length > tests.largest) {
        const side = Math.sqrt(tests.largest);  // the module's largest table is a square one
        fault = `the table has ${table.counts.length} cells; the page tests up to ` +
                `${tests.largest} (${side} × ${side})`;
      }
      fault ||= fit ? fitFault(table) : independenceFault(table);
      mark(text, fault);
      mark(shares, false);
      const weights = fit ? tableText.shares(shares.value) : null;
      const result = fault ? {fault} : test(table, fit, weights);
      // A table that passes the checks above gets NaN from the module only
      // where its counts, or its shares, lie further apart than doubles can
      // hold at once (some 2^1170).
      if (!result.fault && Number.isNaN(result.statistic)) {
        const sharesApart = spread(weights ?? [1]) > spread(table.counts);
        result.fault = `the ${sharesApart ? 'shares' : 'counts'} lie too far apart for doubles: ` +
                       'the largest is some 1e350 times the least above 0, or more';
        mark(sharesApart ? shares : text, true);
      }
      if (result.fault) {
        showFault(result.fault);
        return;
      }
      reason.hidden = true;
      reason.textContent = '';

      format.put(statistic, figure(result.statistic, 6), String(result.statistic));
      format.put(df, format.shortest(result.df), String(result.df));
      const shown = format.probability(result.p, result.lnP);
      format.put(p, shown.text, shown.value);
      format.put(effect, figure(result.effect, 6), String(result.effect));
      showFisher(table, result.total, fit);
      verdict.textContent = format.verdict(result.p, level.number, level.problem,
          fit ? 'the null hypothesis that the counts follow the expected shares'
              : 'the null hypothesis that rows and columns are independent');
      apa.value = format.apaLine(result.statistic, result.df, result.p, result.total);
      showWarning(result, !fit && table.rows === 2 && table.cols === 2);
      showSteps(table, result);
    }

    // The address holds the table and the choices where they are not the
    // page's first ones; not a table too long for it.
    const tooLong = () => text.value.length > kLongestAddressed ||
        new URLSearchParams({[text.id]: text.value}).toString().length > kLongestAddressed;
    const addressed = () => [
      ...[...(tooLong() ? [] : [text]), shares, alpha].flatMap(address.changed),
      ...(kind.value === 'independence' ? [] : [[kind.id, kind.value]]),
      ...(yates.checked ? [[yates.id, 'on']] : []),
    ];

    function restore(query) {
      for (const field of [text, shares, alpha, kind]) {
        if (query.has(field.id)) field.value = query.get(field.id);
      }
      if (!kind.value) kind.value = 'independence';  // an unknown kind in the address
      yates.checked = query.get(yates.id) === 'on';
    }

    return {fields: [text, kind, shares, yates, alpha], update, addressed, restore};
  }

  window.Kestrune.counts = counts;
})();
