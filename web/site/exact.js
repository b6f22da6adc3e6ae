// The exact-tail panel: the p-value and the lower tail to six significant
// digits, −log10 p where p is small, a verdict at α, the APA line, and the
// plot. It gives reasons where the calculator's result shows "*****".
import * as address from './address.js';
import {copyButton} from './copy.js';
import * as format from './format.js';
import * as plot from './plot.js';
import * as reading from './reading.js';

const $ = (id) => document.getElementById(id);

// Below this p, −log10 p is shown and explained.
const kSmallP = 0.001;

export function exact(api) {
  const upper = $('exact');
  const lower = $('exact-lower');
  const remark = $('exact-remark');
  const alpha = $('alpha');
  const verdict = $('verdict');
  const apa = $('apa');
  const copy = $('copy-apa');

  copyButton(copy, apa);

  function showLog(p, lnP, pText) {
    const line = $('exact-log-line');
    line.hidden = !(p < kSmallP);
    if (line.hidden) return;
    const log = format.minusLog10(lnP);
    format.put($('exact-log'), log, String(-lnP / Math.LN10));
    const zeros = format.zerosAfterPoint(pText);
    $('exact-log-words').textContent =
      `, so p = 10^−${log}` +
      (zeros === null ? '.' : `: ${zeros} zeros follow the decimal point before its first digit.`);
  }

  // state: the calculator's readings, each with its problem by the
  // window's rule. A d.f. above 0 and below the rule's least still has a
  // tail here.
  function update(state) {
    const value = state.value.number;
    const df = state.df.number;
    const belowLeast = state.df.problem !== '' && df > 0 && df < api.leastDf;
    const reasons = [state.value.problem, belowLeast ? '' : state.df.problem].filter(Boolean);
    const level = reading.check(api, alpha, 'α', reading.ranges.between0And1);

    remark.hidden = !belowLeast || reasons.length > 0;
    remark.textContent = remark.hidden
      ? ''
      : `The desktop rule needs d.f. ≥ ${format.shortest(api.leastDf)}, so prob shows *****; ` +
        `this tail is for d.f. ${format.shortest(df)}.`;
    if (reasons.length > 0) {
      format.put(upper, `No probability: ${reasons.join('; ')}.`);
      format.put(lower, '—');
      $('exact-log-line').hidden = true;
      verdict.textContent = '';
      apa.value = '—';
      copy.disabled = true;
      plot.draw(api, $('plot'), NaN, state.df.problem === '' || belowLeast ? df : NaN, false);
      return;
    }

    const p = api.upper(value, df);
    const lnP = api.logUpper(value, df);
    const sideOf = level.problem ? undefined : level.number;
    const shown = format.probability(p, lnP, sideOf);
    format.put(upper, shown.text, shown.value);
    const lowerShown = format.probability(api.lower(value, df), api.logLower(value, df));
    format.put(lower, lowerShown.text, lowerShown.value);
    showLog(p, lnP, shown.text);
    verdict.textContent = format.verdict(p, level.number, level.problem);
    apa.value = format.apaLine(value, df, p, undefined, sideOf);
    copy.disabled = false;
    plot.draw(api, $('plot'), value, df, true);
  }

  return {fields: [alpha], update, addressed: () => address.changed(alpha)};
}
