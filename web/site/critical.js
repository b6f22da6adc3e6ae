// The critical-value panel: the value whose upper tail is the probability
// given, for the d.f. given. Its d.f. follows the calculator's until the
// user edits it.
import * as address from './address.js';
import * as format from './format.js';
import * as reading from './reading.js';

const $ = (id) => document.getElementById(id);

const kProbabilityRange = {test: (x) => x > 0 && x <= 1, says: 'must be above 0 and at most 1'};
const kDigits = 9;

export function critical(api) {
  const prob = $('crit-prob');
  const df = $('crit-df');
  const out = $('crit-value');
  let following = true;
  df.addEventListener('input', () => {
    following = false;
  });

  function update() {
    const p = reading.check(api, prob, 'probability', kProbabilityRange);
    const d = reading.check(api, df, 'd.f.', reading.ranges.above0);
    const reasons = [p.problem, d.problem].filter(Boolean);
    if (reasons.length > 0) {
      format.put(out, `No value: ${reasons.join('; ')}.`);
      return;
    }
    const x = api.upperQuantile(p.number, d.number);
    if (Number.isFinite(x)) {
      format.put(out, format.compact(x, kDigits), String(x));
    } else {
      format.put(out, 'No value: it lies beyond the largest double.');
    }
  }

  return {
    fields: [prob, df],
    update,
    // Takes the calculator's d.f. text, unless the user has edited this one.
    follow(text) {
      if (following) df.value = text;
      return following;
    },
    stopFollowing() {
      following = false;
    },
    // The address holds the critical d.f. once it no longer follows.
    addressed: () => [...address.changed(prob), ...(following ? [] : [[df.id, df.value]])],
  };
}
