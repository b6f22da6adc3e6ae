// The number formats: texts written out by hand, as the page shows them.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import * as format from '../../site/format.js';

test('shortest writes the shortest text that reads back, and words for the rest', () => {
  for (const [x, text] of [
    [3.84, '3.84'],
    [1e21, '1e21'],
    [1e-7, '1e-7'],
    [Infinity, '∞'],
    [-Infinity, '−∞'],
    [NaN, 'not a number'],
  ]) {
    assert.equal(format.shortest(x), text);
  }
});

test('compact writes plainly where that is short, else in exponent form', () => {
  for (const [args, text] of [
    [[0.15], '0.15'],
    [[4000], '4000'],
    [[0.0002], '2e-4'],
    [[1e6], '1e6'],
    [[123456789, 5], '1.2346e8'],
    [[7.8147279, 9], '7.8147279'],
    [[12.3456, 3, 6], '12.3'],
  ]) {
    assert.equal(format.compact(...args), text);
  }
});

test('figure gives digits to finite numbers and ∞ to an infinite statistic', () => {
  assert.equal(format.figure(2.0406, 4), '2.041');
  assert.equal(format.figure(Infinity, 6), '∞');
});

test('probability: plain from 0.001, scientific below, from ln p beneath the doubles', () => {
  for (const [p, lnP, text, value] of [
    [0.0575585, Math.log(0.0575585), '0.0575585', '0.0575585'],
    [0.001, Math.log(0.001), '0.00100000', '0.001'],
    [1.2345678e-5, Math.log(1.2345678e-5), '1.23457e-5', '0.000012345678'],
    [0, -Infinity, '0', '0'],
  ]) {
    assert.deepEqual(format.probability(p, lnP), {text, value});
  }
});

test('below the doubles, data-value holds e^lnP to 17 digits', () => {
  // mpmath's e^lnP for the double lnP: a unit or two of the mantissa's last
  // place from it.
  for (const [lnP, text, mantissa, exponent] of [
    [-1000 * Math.LN10, '1.00000e-1000', '1.0000000000000032', -1000],
    [-851.938630834984, '1.01801e-370', '1.0180139005638017', -370],
  ]) {
    const shown = format.probability(0, lnP);
    assert.equal(shown.text, text);
    const [digits, power] = shown.value.split('e');
    assert.equal(digits.replace('.', '').length, 17, shown.value);
    assert.equal(Number(power), exponent);
    assert.ok(Math.abs(Number(digits) / Number(mantissa) - 1) < 5e-16, shown.value);
  }
});

test('p keeps the digits that show its side of α', () => {
  for (const [p, alpha, text, line] of [
    [0.04995, 0.05, '0.0499500', 'p = .04995'],
    [0.04999996, 0.05, '0.04999996', 'p = .04999996'],
    [0.0500435, 0.05, '0.0500435', 'p = .050'],
    [0.05, 0.05, '0.0500000', 'p = .050'],
    [0.0099999999, 0.01, '0.0099999999', 'p = .0099999999'],
    [9.9999996e-5, 1e-4, '9.9999996e-5', 'p < .001'],
    [0.04995, undefined, '0.0499500', 'p = .050'],
  ]) {
    assert.equal(format.probability(p, Math.log(p), alpha).text, text, `${p} beside ${alpha}`);
    assert.ok(format.apaLine(7.5, 3, p, undefined, alpha).endsWith(line), `${p} beside ${alpha}`);
  }
});

test('minusLog10 keeps two decimals while short', () => {
  assert.equal(format.minusLog10(-5 * Math.LN10), '5.00');
  assert.equal(format.minusLog10(-2e7 * Math.LN10), '2e7');
});

test('the APA line rounds p to three decimals, with < .001 and > .999 at the ends', () => {
  for (const [args, line] of [
    [[7.5, 3, 0.0575585], 'χ²(3) = 7.50, p = .058'],
    [[7.5, 2, 0.0235177, 90], 'χ²(2, N = 90) = 7.50, p = .024'],
    [[20, 1, 7.7e-6, 1234], 'χ²(1, N = 1,234) = 20.00, p < .001'],
    [[0.0001, 1, 0.99999], 'χ²(1) = 0.00, p > .999'],
    [[1e300, 1, 0, 0.5], 'χ²(1, N = 0.5) = 1e300, p < .001'],
  ]) {
    assert.equal(format.apaLine(...args), line);
  }
});

test('the verdict compares p with α, or says why there is none', () => {
  assert.equal(
    format.verdict(0.01, 0.05, ''),
    'Significant at α = 0.05: p < α, so the test rejects the null hypothesis.',
  );
  assert.equal(
    format.verdict(0.05, 0.05, '', 'independence'),
    'Not significant at α = 0.05: p ≥ α, so the test does not reject independence.',
  );
  assert.equal(format.verdict(0.01, NaN, 'α is not a number'), 'No verdict: α is not a number.');
});

test('zerosAfterPoint counts the zeros of a p written in exponent form only', () => {
  assert.equal(format.zerosAfterPoint('1.23457e-5'), 4);
  assert.equal(format.zerosAfterPoint('0.0575585'), null);
});
