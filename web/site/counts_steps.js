// The steps of a test from counts: the expected counts, each with its
// adjusted residual, in the table's own shape and labels.
import {figure} from './format.js';

// |adjusted residual| beyond this departs from the null hypothesis at the
// 5% level, cell by cell.
const kResidualMark = 1.96;
// Larger tables have no steps shown: laying out their cells would take a
// good part of a second at each keystroke.
const kLargestSteps = 400;

// A residual in brackets with its sign: (+1.23), (−0.5), (0).
const signed = (x) => `(${x.startsWith('-') ? `−${x.slice(1)}` : x === '0' ? x : `+${x}`})`;

// The view in the table element steps, inside part, which is hidden for
// the largest tables and where there is no test.
export function stepsView(steps, part) {
  // The steps table's shape and labels, and its cells' two spans each: a
  // keystroke that changes only counts changes only their texts.
  let shape = '';
  let cells = [];

  function build(table) {
    const body = document.createElement('tbody');
    const cell = (tag, content) => {
      const element = document.createElement(tag);
      element.textContent = content;
      return element;
    };
    if (table.colLabels) {
      const head = body.insertRow();
      if (table.rowLabels) head.append(cell('td', ''));
      for (const label of table.colLabels) head.append(cell('th', label));
    }
    cells = [];
    for (let i = 0; i < table.rows; ++i) {
      const row = body.insertRow();
      if (table.rowLabels) row.append(cell('th', table.rowLabels[i]));
      for (let j = 0; j < table.cols; ++j) {
        const spans = [cell('span', ''), cell('span', '')];
        row.insertCell().append(spans[0], ' ', spans[1]);
        cells.push(spans);
      }
    }
    steps.replaceChildren(body);
  }

  // The steps of the table's test; none for the largest tables.
  function show(table, result) {
    part.hidden = table.counts.length > kLargestSteps;
    if (part.hidden) return;
    const next = JSON.stringify([table.rows, table.cols, table.rowLabels, table.colLabels]);
    if (next !== shape) build(table);
    shape = next;
    cells.forEach(([e, r], k) => {
      const expected = result.expected[k];
      const residual = result.residuals[k];
      e.textContent = figure(expected, 4);
      e.dataset.value = String(expected);
      r.textContent = signed(figure(residual, 3));
      r.dataset.value = String(residual);
      r.className = Math.abs(residual) > kResidualMark ? 'residual beyond' : 'residual';
    });
  }

  const hide = () => {
    part.hidden = true;
  };

  return {show, hide};
}
