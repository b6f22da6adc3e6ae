// The counts panel's input as read: the table from its text (table_text.js)
// and the expected shares, with the page's own limits on them. What the
// module checks (rows, columns and totals of 0, too few categories) it
// checks itself: see counts_checks.js.
import * as tableText from './table_text.js';

// "2 rows and 3 columns".
export const size = (table) =>
  `${table.rows} row${table.rows === 1 ? '' : 's'} and ` +
  `${table.cols} column${table.cols === 1 ? '' : 's'}`;

// The table in text (as tableText.table gives it), or {fault}: largest is
// the module's largest table in cells, fit whether the test is one of
// goodness of fit, whose categories are one row or one column.
export function readTable(text, largest, fit) {
  const table = tableText.table(text);
  if (table.fault) return table;
  if (table.counts.length > largest) {
    const side = Math.sqrt(largest); // the module's largest table is a square one
    return {
      fault:
        `the table has ${table.counts.length} cells; the page tests up to ` +
        `${largest} (${side} × ${side})`,
    };
  }
  if (fit && table.rows > 1 && table.cols > 1) {
    return {
      fault:
        'a test of goodness of fit takes one row or one column of counts; ' +
        `this table has ${size(table)}`,
    };
  }
  return table;
}

// The expected shares as read: a list of numbers above 0, null for equal
// shares, or {fault}.
export const readShares = tableText.shares;

// The table without its last row or its last column (its totals).
export function withoutLast(table, row) {
  const {rows, cols} = table;
  if (row) {
    return {
      ...table,
      rows: rows - 1,
      counts: table.counts.slice(0, (rows - 1) * cols),
      rowLabels: table.rowLabels?.slice(0, -1) ?? null,
      lines: table.lines.slice(0, -1),
    };
  }
  return {
    ...table,
    cols: cols - 1,
    counts: table.counts.filter((_, k) => k % cols !== cols - 1),
    colLabels: table.colLabels?.slice(0, -1) ?? null,
  };
}
