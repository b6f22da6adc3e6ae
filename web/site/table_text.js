// Reads a table of counts from text, as pasted from a spreadsheet or typed:
// one table row per line, the cells separated by tabs, semicolons, commas or
// blanks. A first row and a first column of texts that are not numbers are
// kept as labels. Where the text is no table, it says which row, which cell
// and what is wrong. Only reading happens here: every number computed from
// the counts comes from the module.
// The cells are separated by the first of these that the text holds, and
// else by blanks. Where semicolons separate them, as in the files of
// spreadsheets that write decimal commas, a comma marks decimals; else a
// point does. Thousands separators are never read: "1,000" could be 1000
// or 1, and "1.000" 1 or 1000.
const kSeparators = ['\t', ';', ','];
const kNumber = /^[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?$/i;
// A text meant as a number, in either convention; any other is a label.
const kNumberLike = /^[+-]?[\d.,]*\d[\d.,]*(e[+-]?\d+)?$/i;

const isLabel = (cell) => !kNumberLike.test(cell);

// A line's cells, each without the quotes that CSV files put around texts.
// Between blanks, the text before a line's first number is one label, spaces
// and all ("New York 30 25 15").
function cellsOf(line, separator) {
  const unquoted = (cell) => cell.replace(/^"(.*)"$/, '$1');
  if (separator === null) {
    const words = line.trim().split(/\s+/).map(unquoted);
    const firstNumber = words.findIndex((word) => !isLabel(word));
    return firstNumber > 1
      ? [words.slice(0, firstNumber).join(' '), ...words.slice(firstNumber)]
      : words;
  }
  const cells = line.split(separator).map((cell) => unquoted(cell.trim()));
  // A separator at the end of a line adds no cell.
  while (cells.length > 1 && cells[cells.length - 1] === '') cells.pop();
  return cells;
}

// A cell's number, or what is wrong with it (where: "row 2, cell 3").
function number(cell, where, decimalComma, range = {test: (x) => x >= 0, says: 'is negative'}) {
  if (cell === '') return {fault: `${where} is empty`};
  const mark = decimalComma ? ',' : '.';
  const otherMark = decimalComma ? '.' : ',';
  if (kNumberLike.test(cell) && cell.includes(otherMark)) {
    return {
      fault: decimalComma
        ? `${where}: "${cell}" has a point: with semicolons between the cells, use a comma ` +
          'for decimals, and no thousands separators'
        : `${where}: "${cell}" has a comma: use a point for decimals, and no thousands ` +
          'separators (or semicolons between the cells, and a comma for decimals)',
    };
  }
  const plain = cell.replace(mark, '.');
  if (!kNumber.test(plain)) return {fault: `${where}: "${cell}" is not a number`};
  const value = Number(plain);
  if (!Number.isFinite(value)) return {fault: `${where}: "${cell}" is too large for a double`};
  if (!range.test(value)) return {fault: `${where}: "${cell}" ${range.says}`};
  const [digits, exponent = '0'] = plain.toLowerCase().split('e');
  const decimals = (digits.split('.')[1] ?? '').length - Number(exponent);
  return {value, decimals};
}

// A table written as a bracket list, as JSON and Python write it
// ([[30,25,15],[20,30,20]], or one row [30,25,15]), as lines of commas;
// other texts as they are.
function unbracketed(text) {
  if (!/^\s*\[[\s\S]*\]\s*$/.test(text)) return text;
  const rows = [...text.matchAll(/\[([^[\]]*)\]/g)].map((list) => list[1].trim());
  return rows.join('\n');
}

// The character names in reasons.
const kSeparatorNames = {'\t': 'tab', ';': 'semicolon', ',': 'comma'};

// A reason for a table that some lines only read with the separator: which
// line's character made it the separator of every line.
function strayed(fault, text, separator) {
  if (separator === null || !fault.fault) return fault;
  const lines = text.split(/\r\n|\r|\n/).filter((line) => line.trim() !== '');
  const holding = lines.findIndex((line) => line.includes(separator));
  if (lines.every((line) => line.includes(separator))) return fault;
  const name = kSeparatorNames[separator];
  return {
    fault:
      `${fault.fault} (the ${name} in line ${holding + 1} makes ${name}s separate ` +
      'the cells of every line)',
  };
}

// The table in text: {rows, cols, counts (row by row), rowLabels,
// colLabels (null where there are none), lines (each row's line in the
// text, from 1), labelled (whether the counts start at a line's second
// cell), unit (the place of the counts' last decimal: 1, 0.1, ...)}, or
// {fault}.
export function table(written) {
  const text = unbracketed(written);
  const separator = kSeparators.find((s) => text.includes(s)) ?? null;
  const read = tableOf(text, separator);
  return read.fault ? strayed(read, text, separator) : read;
}

function tableOf(text, separator) {
  const lines = text
    .split(/\r\n|\r|\n/)
    .map((line, i) => ({line: i + 1, cells: cellsOf(line, separator)}))
    .filter((row) => row.cells.some((cell) => cell !== ''));
  // A first row of labels only is a header.
  const header = lines.length > 0 && lines[0].cells.every(isLabel) ? lines.shift() : null;
  if (lines.length === 0) {
    return {
      fault: header
        ? 'no counts yet below the header row'
        : 'no counts yet: type or paste them, one table row per line',
    };
  }
  const labelled = lines.every((row) => row.cells.length > 1 && isLabel(row.cells[0]));
  const first = labelled ? 1 : 0;

  const width = lines[0].cells.length;
  const ragged = lines.find((row) => row.cells.length !== width);
  if (ragged) {
    return {
      fault:
        `row ${ragged.line} has ${cellCount(ragged.cells.length)} where row ` +
        `${lines[0].line} has ${width}`,
    };
  }
  const cols = width - first;
  let colLabels = null;
  if (header) {
    const labels = header.cells.length;
    if (labels !== cols && labels !== width) {
      return {
        fault:
          `the header, row ${header.line}, has ${labels} ` +
          `label${labels === 1 ? '' : 's'} for ${cellCount(width)} in a row`,
      };
    }
    colLabels = header.cells.slice(labels - cols);
  }

  const counts = [];
  let decimals = 0;
  const decimalComma = separator === ';';
  for (const row of lines) {
    for (let j = first; j < width; ++j) {
      const read = number(row.cells[j], `row ${row.line}, cell ${j + 1}`, decimalComma);
      if (read.fault) return read;
      counts.push(read.value);
      decimals = Math.max(decimals, read.decimals);
    }
  }
  return {
    rows: lines.length,
    cols,
    counts,
    colLabels,
    rowLabels: labelled ? lines.map((row) => row.cells[0]) : null,
    lines: lines.map((row) => row.line),
    labelled,
    unit: 10 ** -decimals,
  };
}

const cellCount = (n) => `${n} cell${n === 1 ? '' : 's'}`;

// The expected shares, written on one line ("9:3:3:1", "9/16 3/16 3/16
// 1/16" and "56.25% 18.75% 18.75% 6.25%" too): a list of
// numbers above 0, null for an empty text (equal shares), or {fault}.
export function shares(text) {
  if (/^\s*$/.test(text)) return null;
  const separator = [...kSeparators, ':'].find((s) => text.includes(s)) ?? null;
  const values = [];
  const above0 = {test: (x) => x > 0, says: 'is not above 0'};
  for (const [i, cell] of cellsOf(text, separator).entries()) {
    // 56.25% is a share of 56.25, and 9/16 one of 9 over 16.
    const [top, bottom = null, more] = cell.replace(/%$/, '').split('/');
    if (more !== undefined) return {fault: `share ${i + 1}: "${cell}" has two slashes`};
    const read = number(top, `share ${i + 1}`, separator === ';', above0);
    if (read.fault) return read;
    if (bottom === null) {
      values.push(read.value);
      continue;
    }
    const under = number(bottom, `share ${i + 1}`, separator === ';', above0);
    if (under.fault) return under;
    values.push(read.value / under.value);
  }
  return values;
}
