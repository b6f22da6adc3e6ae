// Number formats shared by the panels. The numbers themselves come from the
// module; these only write them out.
const kSignificant = 6;
// From this p down, the p-value is written in scientific form.
const kPlainDecimalLeast = 0.001;
// The least normal double: below it a double keeps fewer digits.
const kLeastNormal = 2.2250738585072014e-308;
// A logarithm known to within 2e-16 relative gives the mantissa of
// 10^log10 to six digits only while |log10| stays below about 1e8.
const kLargestMantissaExponent = 1e8;

// The shortest text that reads back as x: "3.84", "1e21", "∞".
export function shortest(x) {
  if (x === Infinity) return '∞';
  if (x === -Infinity) return '−∞';
  if (Number.isNaN(x)) return 'not a number';
  return String(x).replace('e+', 'e');
}

// x to the given significant digits, plainly where that takes at most
// shortPlain characters and else in as few as possible, for labels: 0.15,
// 4000, 2e-4, 1e6, 1.2346e8.
export function compact(x, digits = 12, shortPlain = 5) {
  const rounded = Number(x.toPrecision(digits));
  const plain = String(rounded).replace('e+', 'e');
  const exponential = rounded.toExponential().replace('e+', 'e');
  return plain.length <= shortPlain || plain.length <= exponential.length ? plain : exponential;
}

// A statistic or effect size (∞ where the module gives +inf) to digits.
export const figure = (x, digits) => (Number.isFinite(x) ? compact(x, digits, 6) : shortest(x));

// 10^log10 as "m.mmmmme-n", for tails that no double holds.
function fromLog10(log10) {
  if (-log10 > kLargestMantissaExponent) return `10^−${compact(-log10, kSignificant)}`;
  let exponent = Math.floor(log10);
  let mantissa = (10 ** (log10 - exponent)).toFixed(kSignificant - 1);
  if (mantissa.startsWith('10')) {
    mantissa = (1).toFixed(kSignificant - 1);
    exponent += 1;
  }
  return `${mantissa}e${exponent}`;
}

// A tail probability p, with ln p for tails below the normal doubles, to
// six significant digits: plain from 0.001 up, scientific below. Returns
// the text and a machine-readable decimal for data-value.
export function probability(p, lnP) {
  if (lnP === -Infinity) return {text: '0', value: '0'}; // a statistic of +inf
  if (p >= kPlainDecimalLeast) return {text: p.toPrecision(kSignificant), value: String(p)};
  if (p >= kLeastNormal || !Number.isFinite(lnP)) {
    return {text: p.toExponential(kSignificant - 1), value: String(p)};
  }
  const log10 = lnP / Math.LN10;
  return {text: fromLog10(log10), value: fromLog10(log10)};
}

// −log10 p from ln p, with two decimals while that stays short.
export function minusLog10(lnP) {
  const x = -lnP / Math.LN10;
  return x < 1e6 ? x.toFixed(2) : compact(x, kSignificant);
}

// The APA style line of a chi-square test: χ²(3) = 7.50, p = .058, or
// with the sample size n, χ²(2, N = 90) = 7.50, p = .024; p < .001 below a
// thousandth, and p > .999 where three decimals give 1.
export function apaLine(value, df, p, n) {
  const statistic = value < 1e21 ? value.toFixed(2) : shortest(value);
  let pText;
  if (p < 0.001) {
    pText = '< .001';
  } else {
    const rounded = p.toFixed(3);
    pText = rounded === '1.000' ? '> .999' : `= ${rounded.replace(/^0/, '')}`;
  }
  const size = n === undefined ? '' : `, N = ${groupedThousands(n)}`;
  return `χ²(${shortest(df)}${size}) = ${statistic}, p ${pText}`;
}

// Whole numbers with commas between groups of three digits (1,234), as
// APA style writes them; others as shortest writes them.
const groupedThousands = (x) =>
  Number.isInteger(x) && Math.abs(x) < 1e21
    ? String(x).replace(/\B(?=(\d{3})+$)/g, ',')
    : shortest(x);

// The verdict of a test at level α, or why there is none (the α field's
// problem); nullHypothesis names what the test rejects or keeps.
export function verdict(p, alpha, problem, nullHypothesis = 'the null hypothesis') {
  if (problem) return `No verdict: ${problem}.`;
  const level = shortest(alpha);
  return p < alpha
    ? `Significant at α = ${level}: p < α, so the test rejects ${nullHypothesis}.`
    : `Not significant at α = ${level}: p ≥ α, so the test does not reject ${nullHypothesis}.`;
}

// How many zeros follow the decimal point of a p-value written as
// "m.mmmmme-n", before its first digit; null for other forms.
export function zerosAfterPoint(text) {
  const exponent = /e-(\d+)$/.exec(text);
  return exponent ? Number(exponent[1]) - 1 : null;
}

// Writes a number into an output with its decimal for data-value, or,
// without a decimal, a reason in words.
export function put(output, text, value) {
  output.value = text;
  output.classList.toggle('reason', value === undefined);
  if (value === undefined) {
    delete output.dataset.value;
  } else {
    output.dataset.value = value;
  }
}

export const leastNormal = kLeastNormal;
