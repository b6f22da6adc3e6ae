// The plot: the chi-square density for the d.f., its upper tail from the
// value shaded, and the helpers that other plots share (scales, axes with
// readable ticks, a note in place of a plot). Every point is the module's;
// this file only scales and draws. Every loop here runs a fixed or bounded
// number of times.
import {compact, shortest} from './format.js';

const kSvg = 'http://www.w3.org/2000/svg';
const kWidth = 320; // of the viewBox
const kBox = {left: 48, right: 298, top: 22, bottom: 172};
const kSamples = 200;
// The plot spans the distribution's bulk, from its 0.999 to its 0.001
// upper quantile, widened to take in the value unless that would squeeze
// the bulk to less than a quarter of the width.
const kBulkTail = 0.001;
const kMostWidening = 3;
// A bulk narrower than this, relative to where it lies, holds too few
// doubles to draw (from about d.f. 1e20 on).
const kLeastRelativeWidth = 1e-9;
const kLeastTicks = 4;
const kMostTicks = 7;
const kMostSteps = 12;
// Tick labels: the space kept between two, and the advance widths of
// their characters at the 11-unit font, generous for the common system
// fonts (a digit is 7 units in DejaVu Sans).
const kTickGap = 4;
const kDigitWidth = 7.2;
const kCharWidths = {'.': 3.8, '-': 4.4, '−': 9.4, '+': 9.4, e: 7};
const labelWidth = (label) => [...label].reduce((w, c) => w + (kCharWidths[c] ?? kDigitWidth), 0);

export function element(name, attributes, content) {
  const node = document.createElementNS(kSvg, name);
  for (const [key, val] of Object.entries(attributes)) node.setAttribute(key, val);
  if (content !== undefined) node.textContent = content;
  return node;
}

// Round steps, 1, 2 or 5 times a power of ten, from the least that is at
// least `least` upward; none where least is no positive double.
function steps(least) {
  const list = [];
  let power = 10 ** Math.floor(Math.log10(least));
  if (!(power > 0) || !Number.isFinite(power)) return list;
  while (list.length < kMostSteps) {
    for (const multiple of [1, 2, 5]) {
      if (multiple * power >= least) list.push(multiple * power);
    }
    power *= 10;
  }
  return list;
}

// The multiples of step from lo to hi, or null where there would be more
// than a plot can show.
function multiples(lo, hi, step) {
  const first = Math.ceil(lo / step);
  const count = Math.floor(hi / step) - first + 1;
  if (!(count >= 0 && count <= 3 * kMostTicks)) return null;
  return Array.from({length: count}, (_, i) => (first + i) * step);
}

// Whether labels, centred at their positions, stay clear of each other.
function clear(labels) {
  return labels.every(
    (label, i) =>
      i === 0 || label.x - labels[i - 1].x >= (label.width + labels[i - 1].width) / 2 + kTickGap,
  );
}

// The ways to label x ticks, in order of preference: the values
// themselves; else their distance from a round value near the middle,
// which the axis title names ("value − 1e6"), written plainly (+4000) or
// as briefly as possible (+4e3). Distances from 0 are the values, and
// are written without a sign or a title's base (5e8).
const plain = (x) => shortest(Number(x.toPrecision(12)));
const kLabelStyles = [
  {relative: false},
  {relative: true, offset: plain},
  {relative: true, offset: (x) => compact(x, 12, 0)},
];

// The roundest of the ticks (the shortest to write), nearest the middle
// among equals.
function roundest(chosen) {
  const middle = (chosen[0].i + chosen[chosen.length - 1].i) / 2;
  const rank = ({t, i}) => [compact(t).length, Math.abs(i - middle)];
  return chosen.reduce((best, tick) => {
    const [a, b] = [rank(tick), rank(best)];
    return a[0] < b[0] || (a[0] === b[0] && a[1] < b[1]) ? tick : best;
  });
}

// X ticks with four to seven readable labels, on every tick or every other
// one. A label that would stick out of the plot is left off. name is the
// axis title's.
function xAxis(from, to, sx, name) {
  for (const style of kLabelStyles) {
    for (const every of [1, 2]) {
      for (const step of steps((to - from) / 12)) {
        const ticks = multiples(from, to, step);
        if (ticks === null) continue;
        let enough = false;
        // Every other tick: those with the roundest first.
        const base = roundest(ticks.map((t, i) => ({t, i})));
        for (let shift = 0; shift < every; ++shift) {
          const first = (base.i + shift) % every;
          const chosen = ticks.map((t, i) => ({t, i})).filter(({i}) => i % every === first);
          const relative = style.relative && base.t !== 0;
          const text = ({t, i}) => {
            if (!style.relative) return plain(t);
            const k = i - base.i;
            return k === 0
              ? '0'
              : `${k < 0 ? '−' : relative ? '+' : ''}${style.offset(Math.abs(k) * step)}`;
          };
          const labels = chosen
            .map((tick) => ({...tick, x: sx(tick.t), text: text(tick)}))
            .map((label) => ({...label, width: labelWidth(label.text)}))
            .filter(({x, width}) => x - width / 2 >= 0 && x + width / 2 <= kWidth);
          enough ||= labels.length >= kLeastTicks;
          if (labels.length >= kLeastTicks && labels.length <= kMostTicks && clear(labels)) {
            return {ticks, labels, title: relative ? `${name} − ${compact(base.t)}` : name};
          }
        }
        if (!enough) break;
      }
    }
  }
  return {ticks: [], labels: [], title: name};
}

function plotRange(api, value, df, widen) {
  const low = api.upperQuantile(1 - kBulkTail, df);
  const high = api.upperQuantile(kBulkTail, df);
  const width = high - low;
  let from = low < width ? 0 : low - 0.15 * width;
  let to = high + 0.05 * (high - from);
  const span = to - from;
  if (widen && value > to && value <= to + kMostWidening * span) {
    to = value + 0.05 * (value - from);
  }
  if (widen && value < from && value >= from - kMostWidening * span) {
    from = Math.max(0, value - 0.05 * (to - value));
  }
  return {from, to};
}

// Empties the plot, all but its title.
export const empty = (plot) => plot.replaceChildren(plot.firstElementChild);

// A note in place of the plot, one text line for each entry.
export function showNote(plot, lines) {
  const note = element('text', {class: 'plot-note', x: kWidth / 2, y: 95, 'text-anchor': 'middle'});
  lines.forEach((line, i) => note.append(element('tspan', {x: kWidth / 2, dy: i ? 15 : 0}, line)));
  plot.append(note);
}

// The plot's scales for x from `from` to `to` and y from 0 to yMax, and a
// point's coordinates in the path syntax.
export function scales(from, to, yMax) {
  const sx = (x) => kBox.left + ((x - from) / (to - from)) * (kBox.right - kBox.left);
  const sy = (y) => kBox.bottom - (Math.min(y, yMax) / yMax) * (kBox.bottom - kBox.top);
  return {from, to, sx, sy, point: (x, y) => `${sx(x).toFixed(2)},${sy(y).toFixed(2)}`};
}

// The axes: x ticks with their labels over the scales' range, the y ticks
// given, and the titles.
export function axes(plot, {from, to, sx, sy}, yTicks, xName, yName) {
  plot.append(
    element('path', {class: 'axis', d: `M${kBox.left},${kBox.top} V${kBox.bottom} H${kBox.right}`}),
  );
  const axis = xAxis(from, to, sx, xName);
  for (const t of axis.ticks) {
    plot.append(
      element('line', {class: 'axis', x1: sx(t), x2: sx(t), y1: kBox.bottom, y2: kBox.bottom + 4}),
    );
  }
  for (const {t, x, text} of axis.labels) {
    plot.append(
      element(
        'text',
        {class: 'x-tick', x, y: kBox.bottom + 15, 'text-anchor': 'middle', 'data-value': t},
        text,
      ),
    );
  }
  for (const t of yTicks) {
    plot.append(
      element(
        'text',
        {class: 'y-tick', x: kBox.left - 5, y: sy(t) + 4, 'text-anchor': 'end', 'data-value': t},
        compact(t),
      ),
    );
  }
  plot.append(
    element(
      'text',
      {class: 'x-title', x: (kBox.left + kBox.right) / 2, y: 205, 'text-anchor': 'middle'},
      axis.title,
    ),
  );
  plot.append(element('text', {x: 4, y: 12}, yName));
}

// Draws the density for df; with shade, also the value's upper tail.
export function draw(api, plot, value, df, shade) {
  empty(plot);
  if (!(df > 0) || !Number.isFinite(df)) {
    showNote(plot, ['No density to draw for this d.f.']);
    return;
  }
  const {from, to} = plotRange(api, value, df, shade);
  if (!(to > 0) || !Number.isFinite(to)) {
    showNote(plot, ['No plot: at this d.f. nearly all of', 'the distribution lies at 0.']);
    return;
  }
  if (to - from < kLeastRelativeWidth * to) {
    showNote(plot, [
      'No plot: at this d.f. the distribution is',
      'too narrow for doubles to draw.',
    ]);
    return;
  }
  const xs = [];
  const ys = [];
  for (let i = 0; i <= kSamples; ++i) {
    const x = from + ((to - from) * i) / kSamples;
    xs.push(x);
    ys.push(api.density(x, df));
  }
  const top = Math.max(...ys.filter(Number.isFinite), Number.MIN_VALUE);
  const scale = scales(from, to, top * 1.1);
  const {sx, point} = scale;

  if (shade && value < to) {
    const start = Math.max(value, from);
    let tail = `M${point(start, 0)} L${point(start, api.density(start, df))}`;
    xs.forEach((x, i) => {
      if (x > start) tail += ` L${point(x, ys[i])}`;
    });
    plot.append(element('path', {id: 'tail', class: 'tail', d: `${tail} L${point(to, 0)} Z`}));
  }
  plot.append(
    element('path', {class: 'curve', d: `M${xs.map((x, i) => point(x, ys[i])).join(' L')}`}),
  );
  if (shade && value >= from && value <= to) {
    plot.append(
      element('line', {
        class: 'marker',
        x1: sx(value),
        x2: sx(value),
        y1: kBox.top,
        y2: kBox.bottom,
      }),
    );
  } else if (shade && value > to) {
    plot.append(
      element(
        'text',
        {id: 'beyond', x: kBox.right, y: kBox.top + 10, 'text-anchor': 'end'},
        'the value lies to the right →',
      ),
    );
  } else if (shade) {
    plot.append(
      element(
        'text',
        {id: 'beyond', x: kBox.left + 6, y: kBox.top + 10},
        '← the value lies to the left',
      ),
    );
  }

  const yTicks =
    steps(top / 5)
      .map((s) => multiples(0, top, s))
      .find((ticks) => ticks !== null && ticks.length <= 6) ?? [];
  axes(plot, scale, yTicks, 'value', 'density');
}

export const box = kBox;
