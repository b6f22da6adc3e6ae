// Why the module found no test for a table, in words: the module checks the
// table and names its fault (kind, row and cell, from 0); this file says
// where that lies in the text and which field is at fault.
import {size} from './counts_reading.js';

// The faults that the module finds before it looks at the shares: these
// come before what is wrong with the shares' text.
const kBeforeShares = new Set(['too_small', 'not_a_count', 'zero_total']);

const kFarApart =
  'lie too far apart for doubles: the largest is some 1e350 times the least above 0, or more';

// Where a count lies in the text: its line and the cell in that line.
function where(table, index) {
  const row = Math.floor(index / table.cols);
  const cell = (index % table.cols) + 1 + table.labelled;
  return `row ${table.lines[row]}, cell ${cell}`;
}

// The words for the module's problem with a table (read by
// counts_reading.js), and the field at fault, 'counts' or 'shares':
// {fault, field}, or null where there is no problem. weights are the shares
// as read, null for equal ones.
export function tableFault(problem, table, fit, weights) {
  const {kind, row, cell} = problem;
  const counts = (fault) => ({fault, field: 'counts'});
  const shares = (fault) => ({fault, field: 'shares'});
  if (weights?.fault && !kBeforeShares.has(kind)) return shares(weights.fault);
  const index = fit ? cell : row * table.cols + cell;
  switch (kind) {
    case 'none':
      return null;
    case 'too_small':
      return counts(
        fit
          ? 'a test of goodness of fit needs at least 2 categories'
          : 'a test of independence needs at least 2 rows and 2 columns of counts; ' +
              `this table has ${size(table)}`,
      );
    case 'not_a_count':
      return counts(`${where(table, index)} is not a count of 0 or more`);
    case 'empty_row':
      return counts(`row ${table.lines[row]} has no counts: every cell is 0`);
    case 'empty_column':
      return counts(`column ${cell + 1 + table.labelled} has no counts: every cell is 0`);
    case 'zero_total':
      return counts('the counts add up to 0');
    case 'shares_mismatch':
      return shares(
        `${weights.length} expected share${weights.length === 1 ? '' : 's'} ` +
          `for ${table.counts.length} categories`,
      );
    case 'not_a_share':
      return shares(`share ${cell + 1} is not above 0`);
    case 'counts_too_far_apart':
      return counts(`the counts ${kFarApart}`);
    case 'shares_too_far_apart':
      return shares(`the shares ${kFarApart}`);
    default:
      return counts(`the module cannot test this table (${kind})`);
  }
}
