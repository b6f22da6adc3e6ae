// The "Test from counts" panel: Pearson's X² test of independence of a
// table's rows and columns, or of its counts' goodness of fit to expected
// shares, from counts pasted or typed (counts_reading.js reads them). The
// module gives every number: the statistic, p, the effect size, Fisher's
// exact p and the steps, and names what keeps a table from its test
// (counts_checks.js words it); this file shows them, and the steps through
// counts_steps.js.
import * as address from './address.js';
import {alerting, describe} from './announce.js';
import {copyButton} from './copy.js';
import {tableFault} from './counts_checks.js';
import {readShares, readTable, withoutLast} from './counts_reading.js';
import {stepsView as makeStepsView} from './counts_steps.js';
import * as format from './format.js';
import {figure} from './format.js';
import * as reading from './reading.js';

const {mark} = reading;
const $ = (id) => document.getElementById(id);

// Below an expected count of 5 the chi-square tail can be a poor guide.
const kSmallExpected = 5;
// Fisher's exact test sums its tables one by one, in a time that grows as
// √N: under 1 ms in the page for N near 1e9, some 30 times that for 1e12,
// and seconds near 2^53. Beyond this total the page leaves it out, where
// X² is a sound approximation anyway.
const kFisherLargestTotal = 1e9;
// The longest table text that the address keeps, encoded: many servers
// refuse a request line beyond 8 KB (scripts/web's beyond 64 KB), and the
// page would not open again from its own address.
const kLongestAddressed = 8000;

export function counts(api) {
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
  const stepsView = makeStepsView($('test-steps'), $('test-steps-part'));
  const notWhole = $('counts-not-whole');
  const copy = $('copy-test-apa');
  const alert = alerting($('counts-alert'));
  copyButton(copy, apa);
  // One row or column under "independence": the offer to test its fit.
  $('switch-to-fit').addEventListener('click', () => {
    kind.value = 'goodness-of-fit';
    kind.dispatchEvent(new Event('change'));
    text.focus();
  });
  // The user's answer about totals: null until asked, 'leave' or 'keep',
  // for tables of the shape it was given for.
  let totalsChoice = null;
  let choiceShape = '';
  for (const [id, choice] of [
    ['leave-out-totals', 'leave'],
    ['keep-totals', 'keep'],
  ]) {
    $(id).addEventListener('click', () => {
      totalsChoice = choice;
      update();
      text.focus();
    });
  }

  // Nothing is tested while a question stands: outputs empty, the verdict
  // says what is awaited.
  function showQuestion(awaited) {
    alert('');
    copy.disabled = true;
    reason.hidden = true;
    reason.textContent = '';
    for (const output of outputs) format.put(output, '—');
    apa.value = '—';
    verdict.textContent = `No test yet: ${awaited}.`;
    warning.hidden = true;
    stepsView.hide();
  }

  // Totals found by the module are asked about, and left out once the user
  // says so; counts that are not whole wait for the checkbox. Returns the
  // table to test, or null while a question stands.
  function ask(table) {
    const found = tests.checks(table.counts, table.rows, table.cols, table.unit);
    const totals = found.totalsRow || found.totalsColumn;
    const shape = `${table.rows}×${table.cols}`;
    if (!totals || shape !== choiceShape) totalsChoice = null;
    choiceShape = shape;
    $('totals-question').hidden = !totals || totalsChoice !== null;
    if (totals) {
      const which = found.totalsRow
        ? found.totalsColumn
          ? 'The last row and the last column add up the others'
          : 'The last row adds up the rows above it'
        : 'The last column adds up the columns before it';
      $('totals-text').textContent = `${which}: totals, not counts.`;
    }
    if (totals && totalsChoice === null) {
      $('not-whole-question').hidden = true;
      showQuestion('leave the totals out, or test them as counts');
      return null;
    }
    let tested = table;
    if (totalsChoice === 'leave' && found.totalsRow) tested = withoutLast(tested, true);
    if (totalsChoice === 'leave' && found.totalsColumn) tested = withoutLast(tested, false);
    if (!found.notWhole) notWhole.checked = false;
    $('not-whole-question').hidden = !found.notWhole;
    if (found.notWhole && !notWhole.checked) {
      showQuestion('confirm that the numbers are counts');
      return null;
    }
    return tested;
  }

  function showFault(fault) {
    copy.disabled = true;
    reason.textContent = `No test: ${fault}.`;
    alert(reason.textContent);
    reason.hidden = false;
    for (const output of outputs) format.put(output, '—');
    apa.value = '—';
    verdict.textContent = '';
    warning.hidden = true;
    stepsView.hide();
  }

  // The module's test of the table; weights are the shares as read (for a
  // goodness of fit), equal ones where they are none or cannot be read.
  function test(table, fit, weights) {
    if (!fit) return tests.independence(table.counts, table.rows, table.cols, yates.checked);
    const equal = !weights || weights.fault;
    return tests.goodnessOfFit(table.counts, equal ? Array(table.counts.length).fill(1) : weights);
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
    warning.textContent =
      `${which} expected counts ${small.length === 1 ? 'is' : 'are'} ` +
      `below ${kSmallExpected} (the least ${least}), ` +
      'where the chi-square p can be far off' +
      (twoByTwo ? ": Fisher's exact test is the safer choice." : '.');
  }

  // The fields' descriptions: the texts about them that are shown.
  function describeFields() {
    describe(text, [
      'counts-reason',
      'counts-unaddressed',
      'totals-question',
      'not-whole-question',
    ]);
    describe(shares, ['counts-reason']);
  }

  function update() {
    showTest();
    describeFields();
  }

  function showTest() {
    $('counts-unaddressed').hidden = !tooLong();
    const fit = kind.value === 'goodness-of-fit';
    $('yates-field').hidden = fit;
    $('shares-field').hidden = !fit;
    $('test-effect-label').textContent = fit ? "Cohen's w" : "Cramér's V";
    const level = reading.check(api, alpha, 'α', reading.ranges.between0And1);

    let table = readTable(text.value, tests.largest, fit);
    let fault = table.fault ? {fault: table.fault, field: 'counts'} : null;
    let result = null;
    const weights = fit ? readShares(shares.value) : null;
    if (!fault) {
      result = test(table, fit, weights);
      fault = tableFault(result.problem, table, fit, weights);
    }
    // The questions come once the table as read has no fault.
    const asked = fault ? null : ask(table);
    $('totals-question').hidden ||= fault !== null;
    $('not-whole-question').hidden ||= fault !== null;
    if (!fault && !asked) {
      mark(text, false);
      mark(shares, false);
      return;
    }
    if (asked && asked !== table) {
      table = asked;
      result = test(table, fit, weights);
      fault = tableFault(result.problem, table, fit, weights);
    }
    mark(text, fault?.field === 'counts');
    mark(shares, fault?.field === 'shares');
    $('fit-offer').hidden = !(
      fault?.field === 'counts' &&
      !fit &&
      result?.problem.kind === 'too_small' &&
      (table.rows === 1 || table.cols === 1)
    );
    if (fault) {
      showFault(fault.fault);
      return;
    }
    alert('');
    copy.disabled = false;
    reason.hidden = true;
    reason.textContent = '';

    format.put(statistic, figure(result.statistic, 6), String(result.statistic));
    format.put(df, format.shortest(result.df), String(result.df));
    const sideOf = level.problem ? undefined : level.number;
    const shown = format.probability(result.p, result.lnP, sideOf);
    format.put(p, shown.text, shown.value);
    format.put(effect, figure(result.effect, 6), String(result.effect));
    showFisher(table, result.total, fit);
    verdict.textContent = format.verdict(
      result.p,
      level.number,
      level.problem,
      fit
        ? 'the null hypothesis that the counts follow the expected shares'
        : 'the null hypothesis that rows and columns are independent',
    );
    apa.value = format.apaLine(result.statistic, result.df, result.p, result.total, sideOf);
    showWarning(result, !fit && table.rows === 2 && table.cols === 2);
    stepsView.show(table, result);
  }

  // The address holds the table and the choices where they are not the
  // page's first ones; not a table too long for it.
  const tooLong = () =>
    text.value.length > kLongestAddressed ||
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
    if (!kind.value) kind.value = 'independence'; // an unknown kind in the address
    yates.checked = query.get(yates.id) === 'on';
  }

  return {fields: [text, kind, shares, yates, alpha, notWhole], update, addressed, restore};
}
