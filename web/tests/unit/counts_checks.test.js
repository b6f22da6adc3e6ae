// The words for the module's faults of a table, with the field at fault:
// rows and cells named as the text numbers them (its lines, and cells after
// the labels).
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {tableFault} from '../../site/counts_checks.js';
import {readTable} from '../../site/counts_reading.js';

const kFarApart =
  'lie too far apart for doubles: the largest is some 1e350 times the least above 0, or more';
const problem = (kind, row = -1, cell = -1) => ({kind, row, cell});

test('each fault of a table in words, where the text has it', () => {
  // Labels in the first row and column: counts start on line 3, cell 2.
  const labelled = readTable('\tA\tB\tC\n\nx\t1\t0\t2\ny\t0\t0\t0', 10000, false);
  const plain = readTable('5 0 7', 10000, true);
  for (const [table, fit, weights, found, words, field] of [
    [labelled, false, null, problem('none'), null],
    [labelled, false, null, problem('empty_row', 1), 'row 4 has no counts: every cell is 0'],
    [
      labelled,
      false,
      null,
      problem('empty_column', -1, 1),
      'column 3 has no counts: every cell is 0',
    ],
    [
      labelled,
      false,
      null,
      problem('not_a_count', 1, 2),
      'row 4, cell 4 is not a count of 0 or more',
    ],
    [
      readTable('1 2 3', 10000, false),
      false,
      null,
      problem('too_small'),
      'a test of independence needs at least 2 rows and 2 columns of counts; ' +
        'this table has 1 row and 3 columns',
    ],
    [labelled, false, null, problem('counts_too_far_apart'), `the counts ${kFarApart}`],
    [
      readTable('5', 10000, true),
      true,
      null,
      problem('too_small'),
      'a test of goodness of fit needs at least 2 categories',
    ],
    [plain, true, null, problem('zero_total'), 'the counts add up to 0'],
    [
      plain,
      true,
      [1, 2],
      problem('shares_mismatch'),
      '2 expected shares for 3 categories',
      'shares',
    ],
    [plain, true, [1], problem('shares_mismatch'), '1 expected share for 3 categories', 'shares'],
    [plain, true, [1, 0, 1], problem('not_a_share', 0, 1), 'share 2 is not above 0', 'shares'],
    [
      plain,
      true,
      [1, 1, 1e300],
      problem('shares_too_far_apart'),
      `the shares ${kFarApart}`,
      'shares',
    ],
  ]) {
    const expected = words === null ? null : {fault: words, field: field ?? 'counts'};
    assert.deepEqual(tableFault(found, table, fit, weights), expected, found.kind);
  }
});

test('a category of a goodness of fit is named by its line in a column', () => {
  const column = readTable('a\t5\nb\t1\nc\t2', 10000, true);
  assert.deepEqual(tableFault(problem('not_a_count', 0, 1), column, true, null), {
    fault: 'row 2, cell 2 is not a count of 0 or more',
    field: 'counts',
  });
});

test('the shares text is at fault before what the module finds in the shares', () => {
  const table = readTable('5 0 7', 10000, true);
  const weights = {fault: 'share 2: "x" is not a number'};
  assert.deepEqual(tableFault(problem('counts_too_far_apart'), table, true, weights), {
    fault: weights.fault,
    field: 'shares',
  });
  // ... but after what it finds in the counts alone.
  assert.deepEqual(tableFault(problem('zero_total'), table, true, weights), {
    fault: 'the counts add up to 0',
    field: 'counts',
  });
});

test('the page reads tables no larger than the module takes, one row or column to fit', () => {
  assert.deepEqual(readTable('1 2 3\n4 5 6', 4, false), {
    fault: 'the table has 6 cells; the page tests up to 4 (2 × 2)',
  });
  assert.deepEqual(readTable('1 2\n3 4', 10000, true), {
    fault:
      'a test of goodness of fit takes one row or one column of counts; ' +
      'this table has 2 rows and 2 columns',
  });
});
