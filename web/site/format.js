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

// The most digits a double's decimal can use.
const kMostDigits = 17;

// p written by write(digits), from digits up, with as many more digits as it
// takes for the text to lie on p's side of alpha: 0.04995 is not written
// .050 beside α = 0.05. Without an alpha (undefined, or one in fault) the
// digits as given.
export function sided(p, alpha, write, digits, most = kMostDigits) {
  let text = write(digits);
  if (!(alpha > 0)) return text;
  for (let more = digits; more < most;) {
    if (p < alpha === Number(text) < alpha) break;
    text = write(++more);
  }
  return text;
}

// ln 10 in two parts, the first of 34 bits, so that k times it is exact for
// exponents k up to 2^19; beyond them lnP's own last place outweighs the
// product's rounding.
const kLn10High = 2.3025850928388536;
const kLn10Low = 1.5519208637700024e-10;

// e^lnP to 17 significant digits, for tails that no double holds: lnP =
// k ln 10 + r, r split off exactly enough that e^r adds no more than a unit
// or two in the last place to the error of lnP itself.
function fromLog(lnP) {
  let exponent = Math.floor(lnP / Math.LN10);
  let mantissa = Math.exp(lnP - exponent * kLn10High - exponent * kLn10Low);
  if (mantissa >= 10) {
    mantissa /= 10;
    exponent += 1;
  } else if (mantissa < 1) {
    mantissa *= 10;
    exponent -= 1;
  }
  return `${mantissa.toPrecision(kMostDigits)}e${exponent}`;
}

// A tail probability p, with ln p for tails below the normal doubles, to
// six significant digits (more where that takes to show p's side of alpha,
// when given): plain from 0.001 up, scientific below. Returns the text and a
// machine-readable decimal for data-value.
export function probability(p, lnP, alpha) {
  if (lnP === -Infinity) return {text: '0', value: '0'}; // a statistic of +inf
  if (p >= kPlainDecimalLeast) {
    return {text: sided(p, alpha, (d) => p.toPrecision(d), kSignificant), value: String(p)};
  }
  if (p >= kLeastNormal || !Number.isFinite(lnP)) {
    const text = sided(p, alpha, (d) => p.toExponential(d - 1), kSignificant);
    return {text, value: String(p)};
  }
  const log10 = lnP / Math.LN10;
  const beyond = -log10 > kLargestMantissaExponent;
  return {text: fromLog10(log10), value: beyond ? fromLog10(log10) : fromLog(lnP)};
}

// −log10 p from ln p, with two decimals while that stays short.
export function minusLog10(lnP) {
  const x = -lnP / Math.LN10;
  return x < 1e6 ? x.toFixed(2) : compact(x, kSignificant);
}

// The APA style line of a chi-square test: χ²(3) = 7.50, p = .058, or
// with the sample size n, χ²(2, N = 90) = 7.50, p = .024; p < .001 below a
// thousandth, and p > .999 where three decimals give 1. Beside a level
// alpha, p keeps the decimals that show its side of it: p = .04995.
export function apaLine(value, df, p, n, alpha) {
  const statistic = value < 1e21 ? value.toFixed(2) : shortest(value);
  let pText;
  if (p < 0.001) {
    pText = '< .001';
  } else {
    const rounded = sided(p, alpha, (d) => p.toFixed(d), 3, 20);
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
