// The words for a field's reading: the note under it and its problem. The
// readings are written as the module gives them: the number, and how many
// characters of the text it took.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {atLeast, note, problem, ranges} from '../../site/reading.js';

const kFieldChars = 80;

test('the note says what a text was read as where that is not the whole text', () => {
  for (const [text, number, length, words] of [
    ['3.84146', 3.84146, 7, ''],
    ['  7.5  ', 7.5, 5, ''],
    ['7.5x', 7.5, 3, 'read as 7.5'],
    ['3,84', 3, 1, 'read as 3: use a point for decimals'],
    // A thousands separator is not a decimal comma.
    ['1,000', 1, 1, 'read as 1'],
    ['1e-400', 0, 6, 'read as 0: below the smallest double'],
    ['0.000', 0, 5, ''],
    [`${' '.repeat(80)}5`, 0, 0, 'read as 0: only the first 80 characters count'],
    [
      `${'1'.repeat(80)}2`,
      1.1111111111111111e79,
      80,
      'read as 1.1111111111111111e79: only the first 80 characters count',
    ],
  ]) {
    assert.equal(note(text, number, length, kFieldChars), words, text);
  }
});

test('a problem names the field, and nothing for a usable number', () => {
  const reading = (text, number, length) => ({text, number, length});
  for (const [read, name, range, words] of [
    [reading('3', 3, 1), 'value', ranges.above0, ''],
    [reading('  ', 0, 0), 'value', ranges.above0, 'the value field is empty'],
    [reading('abc', 0, 0), 'd.f.', ranges.above0, 'the d.f. is not a number'],
    [reading('nan', NaN, 3), 'α', ranges.between0And1, 'α is not a number'],
    [reading('1e999', Infinity, 5), 'value', ranges.above0, 'the value is too large for a double'],
    [reading('inf', Infinity, 3), 'value', ranges.above0, 'the value must be finite'],
    [reading('0', 0, 1), 'value', ranges.above0, 'the value must be above 0'],
    [reading('1', 1, 1), 'α', ranges.between0And1, 'α must lie between 0 and 1'],
    [reading('0.5', 0.5, 3), 'd.f.', atLeast(1), 'the d.f. must be at least 1'],
    [reading('1', 1, 1), 'd.f.', atLeast(1), ''],
  ]) {
    assert.equal(problem(read, name, range), words, read.text);
  }
});

test('a field not read whole gives the text and why, whatever its number', () => {
  // As the module reads them: the number, its length, and not whole.
  const partly = (text, number, length) => ({text, number, length, whole: false, fieldChars: 80});
  for (const [read, words] of [
    [partly('9,49', 9, 1), '9,49: use a point for decimals'],
    [partly(' 0,3 ', 0, 2), '0,3: use a point for decimals'],
    [partly('1,000', 1, 1), '1,000: leave out the thousands separator'],
    [partly('1 000', 1, 1), '1 000: leave out the thousands separator'],
    [partly('12,345.6', 12, 2), '12,345.6: leave out the thousands separator'],
    [partly('3.84abc', 3.84, 4), '3.84abc: write the number alone'],
    [partly('3 d.f.', 3, 1), '3 d.f.: write the number alone'],
    [partly('0x10', 16, 4), '0x10: write the number in decimals, not hexadecimal'],
    [partly('9'.repeat(81), 1e80, 80), `${'9'.repeat(24)}…: only the first 80 characters count`],
  ]) {
    assert.equal(problem(read, 'value', ranges.above0), words, read.text);
  }
});
