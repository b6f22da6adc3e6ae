// Reading a table of counts from text: its shape, labels and counts, and
// which row and cell is at fault where it is no table.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {shares, table} from '../../site/table_text.js';

test('a table with labels, as the page first shows it', () => {
  assert.deepEqual(table('\tYes\tNo\nMen\t12\t5\nWomen\t7\t9'), {
    rows: 2,
    cols: 2,
    counts: [12, 5, 7, 9],
    colLabels: ['Yes', 'No'],
    rowLabels: ['Men', 'Women'],
    lines: [2, 3],
    labelled: true,
    unit: 1,
  });
});

test('the separators: tabs, semicolons with decimal commas, commas, blanks', () => {
  for (const [text, counts] of [
    ['1\t2\n3\t4', [1, 2, 3, 4]],
    ['1,5;2\n3;4,25', [1.5, 2, 3, 4.25]],
    ['1,2\n3,4', [1, 2, 3, 4]],
    ['1  2\n\n 3 4 ', [1, 2, 3, 4]],
    ['"1","2"\n"3","4",', [1, 2, 3, 4]],
  ]) {
    const read = table(text);
    assert.deepEqual([read.rows, read.cols, read.counts], [2, 2, counts], text);
  }
});

test('where the text is no table, the fault names the row and cell', () => {
  for (const [text, fault] of [
    ['', 'no counts yet: type or paste them, one table row per line'],
    ['a\tb', 'no counts yet below the header row'],
    ['1 2\n3', 'row 2 has 1 cell where row 1 has 2'],
    ['a b c\n1 2\n3 4', 'the header, row 1, has 3 labels for 2 cells in a row'],
    ['1\t\t2\n3\t4\t5', 'row 1, cell 2 is empty'],
    ['1 2\n3 x4', 'row 2, cell 2: "x4" is not a number'],
    ['1 2\n3 -4', 'row 2, cell 2: "-4" is negative'],
    ['1 2e999\n3 4', 'row 1, cell 2: "2e999" is too large for a double'],
    [
      '1.5\t2\n3\t4,5',
      'row 2, cell 2: "4,5" has a comma: use a point for decimals, and no thousands ' +
        'separators (or semicolons between the cells, and a comma for decimals)',
    ],
    [
      '1;2.5\n3;4',
      'row 1, cell 2: "2.5" has a point: with semicolons between the cells, use a comma ' +
        'for decimals, and no thousands separators',
    ],
  ]) {
    assert.deepEqual(table(text), {fault}, text);
  }
});

test('shares: a list above 0, null for equal shares, or the fault', () => {
  assert.deepEqual(shares('9:3:3:1'), [9, 3, 3, 1]);
  assert.deepEqual(shares('0,25; 0,75'), [0.25, 0.75]);
  assert.equal(shares('  '), null);
  assert.deepEqual(shares('1 0 2'), {fault: 'share 2: "0" is not above 0'});
});

test('bracket lists, labels with spaces and the separator that strayed', () => {
  for (const [text, rows, counts, rowLabels] of [
    ['[[30,25,15],[20,30,20],[25,20,15]]', 3, [30, 25, 15, 20, 30, 20, 25, 20, 15], null],
    ['[[30, 25], [20, 30]]\n', 2, [30, 25, 20, 30], null],
    ['[30, 25, 15]', 1, [30, 25, 15], null],
    ['New York 30 25\nLos Angeles 20 30', 2, [30, 25, 20, 30], ['New York', 'Los Angeles']],
    ['New York\t30\t25\nBoston\t20\t30', 2, [30, 25, 20, 30], ['New York', 'Boston']],
  ]) {
    const read = table(text);
    assert.deepEqual([read.rows, read.counts, read.rowLabels], [rows, counts, rowLabels], text);
  }
  assert.equal(
    table('12 5\n7,9').fault,
    'the header, row 1, has 1 label for 2 cells in a row (the comma in line 2 makes commas ' +
      'separate the cells of every line)',
  );
});

test('shares as fractions and percentages', () => {
  assert.deepEqual(shares('9/16 3/16 3/16 1/16'), [0.5625, 0.1875, 0.1875, 0.0625]);
  assert.deepEqual(shares('56.25% 18.75% 18.75% 6.25%'), [56.25, 18.75, 18.75, 6.25]);
  assert.equal(shares('1/0 1').fault, 'share 1: "0" is not above 0');
});
