// The power panel: the test's power for Cohen's w at N subjects, the least
// whole N that reaches the target power, and the curve of power against N.
import * as address from './address.js';
import * as format from './format.js';
import * as plot from './plot.js';
import * as reading from './reading.js';

const {above0, between0And1} = reading.ranges;

const kAtLeast0 = reading.atLeast(0);
// [field, its name in reasons, its range]: w, d.f., α, N, target.
const kFields = [
  ['w', 'effect size w', kAtLeast0],
  ['df', 'd.f.', above0],
  ['alpha', 'α', between0And1],
  ['n', 'sample size', kAtLeast0],
  ['target', 'target power', between0And1],
];
const kSamples = 100;

export function power(api) {
  const $ = (id) => document.getElementById(`power-${id}`);
  const fields = kFields.map(([id]) => $(id));
  const svg = $('plot');
  const mark = (id, x1, y1, x2, y2) =>
    svg.append(plot.element('line', {id: `power-${id}`, class: 'marker', x1, y1, x2, y2}));

  // From N = 0 past the N given and the N needed, both marked, as is the target.
  function draw(w, df, alpha, n, target, least) {
    const to = Math.min(1.25 * Math.max(n || 0, least || 0) || 1, Number.MAX_VALUE);
    const scale = plot.scales(0, to, 1);
    const {sx, sy, point} = scale;
    const {left, right, bottom} = plot.box;
    const points = [];
    for (let i = 0; i <= kSamples; ++i) {
      const x = to * (i / kSamples);
      points.push(point(x, api.power(w, x, df, alpha)));
    }
    svg.append(
      plot.element('path', {id: 'power-curve', class: 'curve', d: `M${points.join(' L')}`}),
    );
    if (target > 0) {
      mark('target-mark', left, sy(target), right, sy(target));
      svg.append(plot.element('text', {x: left + 4, y: sy(target) - 4}, 'target'));
    }
    if (least >= 0) mark('n-needed-mark', sx(least), sy(target), sx(least), bottom);
    if (n >= 0) {
      svg.append(
        plot.element('circle', {
          id: 'power-n-mark',
          class: 'dot',
          r: 3,
          cx: sx(n),
          cy: sy(api.power(w, n, df, alpha)),
        }),
      );
    }
    plot.axes(svg, scale, [0, 0.2, 0.4, 0.6, 0.8, 1], 'N', 'power');
  }

  function update() {
    const readings = kFields.map(([, name, range], i) =>
      reading.check(api, fields[i], name, range),
    );
    const [w, df, alpha, n, target] = readings.map((r) => r.number);
    const problems = readings.map((r) => r.problem);
    const reasons = (...list) =>
      list
        .map((i) => problems[i])
        .filter(Boolean)
        .join('; ');
    const curveReasons = reasons(0, 1, 2);
    const powerReasons = reasons(0, 1, 2, 3);
    const neededReasons = reasons(0, 1, 2, 4);

    if (powerReasons) {
      format.put($('result'), `No power: ${powerReasons}.`);
    } else {
      const shown = format.probability(api.power(w, n, df, alpha));
      format.put($('result'), shown.text, shown.value);
    }
    let least;
    let words = '';
    if (neededReasons) {
      format.put($('n-needed'), `No N: ${neededReasons}.`);
    } else {
      const real = api.sampleSize(w, df, alpha, target);
      const whole = api.subjectsNeeded(w, df, alpha, target);
      if (Number.isFinite(whole)) {
        least = whole;
        // The real N holds about 11 digits.
        const text = format.compact(whole, 11);
        format.put($('n-needed'), text, String(whole));
        words =
          whole === 0
            ? 'Without subjects the power is α, which already reaches the target.'
            : `The power reaches the target at ${
                real ? `N = ${format.compact(real, 6)}` : 'an N below the least double'
              }, so ${text} ` + `subject${whole === 1 ? '' : 's'}.`;
      } else {
        format.put(
          $('n-needed'),
          `No N: ${w ? 'it lies beyond the largest double' : 'with w = 0 the power stays at α'}.`,
        );
      }
    }
    $('words').textContent = words;
    plot.empty(svg);
    if (curveReasons) {
      plot.showNote(svg, ['No curve for these inputs.']);
    } else {
      draw(w, df, alpha, problems[3] ? NaN : n, problems[4] ? NaN : target, least);
    }
  }

  return {fields, update, addressed: () => fields.flatMap(address.changed)};
}
