// How a field's text was read, in words: the module reads the number (the
// window's own rule: the longest leading number of the characters that a
// window field holds, 80) and says how many characters it took; this file
// says what that means for the user, and why a number cannot be used.
import {describe} from './announce.js';
import {shortest} from './format.js';

const encoder = new TextEncoder();

const blank = (text) => /^\s*$/.test(text);

// True where a number with nonzero digits was read as 0 (1e-400).
function underflowed(read, number) {
  if (number !== 0) return false;
  const unsigned = read.trim().replace(/^[+-]/, '');
  if (/^0x/i.test(unsigned)) return /[1-9a-f]/i.test(unsigned.slice(2).split(/p/i)[0]);
  return /[1-9]/.test(unsigned.split(/e/i)[0]);
}

// A comma that stands for a decimal point ("3,84", "0,05"), as opposed to
// one that groups thousands ("1,000", "12,345.6").
function decimalComma(read, rest) {
  if (!/^\s*[+-]?\d+$/.test(read) || !/^,\d/.test(rest)) return false;
  const thousands = /^\s*[+-]?\d{1,3}$/.test(read) && /^(,\d{3})+(\.\d*)?\s*$/.test(rest);
  return !thousands;
}

// A separator of thousands after the number's first digits ("1,000",
// "1 000", "12'345.6").
function thousands(read, rest) {
  return /^\s*[+-]?\d{1,3}$/.test(read) && /^([, \u00a0\u202f'’]\d{3})+(\.\d*)?\s*$/.test(rest);
}

// Where the number lies beyond the fieldChars characters that are read.
function cutShort(text, length, fieldChars) {
  if (encoder.encode(text).length <= fieldChars) return false;
  return length === fieldChars || blank(text.slice(0, fieldChars));
}

// The note under a field: empty where its whole text is a number (leading
// and trailing blanks aside), else what the number was read as and, where
// it helps, why.
export function note(text, number, length, fieldChars) {
  // The number's characters are ASCII, so the length in bytes that the
  // module counts is also the length in characters here.
  const read = text.slice(0, length);
  const rest = text.slice(length);
  const readAs = `read as ${shortest(number)}`;
  if (blank(rest)) return underflowed(read, number) ? `${readAs}: below the smallest double` : '';
  if (cutShort(text, length, fieldChars)) {
    return `${readAs}: only the first ${fieldChars} characters count`;
  }
  if (decimalComma(read, rest)) return `${readAs}: use a point for decimals`;
  return readAs;
}

// Why a text was not read whole, after the text itself: "9,49: use a point
// for decimals".
const kLongestQuoted = 24;
function notWhole(text, length, fieldChars) {
  const trimmed = text.trim();
  const quoted = trimmed.length > kLongestQuoted ? `${trimmed.slice(0, kLongestQuoted)}…` : trimmed;
  const read = text.slice(0, length);
  const rest = text.slice(length);
  let why = 'write the number alone';
  if (/x/i.test(read)) why = 'write the number in decimals, not hexadecimal';
  else if (cutShort(text, length, fieldChars))
    why = `only the first ${fieldChars} characters count`;
  else if (thousands(read, rest)) why = 'leave out the thousands separator';
  else if (decimalComma(read, rest)) why = 'use a point for decimals';
  return `${quoted}: ${why}`;
}

// Reads a field's text: {text, number, length (how many characters the
// number took, 0 where there is none), whole (whether that was the whole
// text, as a decimal), note}.
function read(api, text) {
  const {number, length, whole} = api.readField(text);
  return {
    text,
    number,
    length,
    whole,
    fieldChars: api.fieldChars,
    note: note(text, number, length, api.fieldChars),
  };
}

// Why a reading cannot be used, or '' where it can: name is the field's
// name in the words ("value", or a symbol such as "α"), range a test of
// the number and what it asks for ("must be above 0").
export function problem(reading, name, range) {
  const subject = /^\w/.test(name) ? `the ${name}` : name;
  if (blank(reading.text)) return `the ${name} field is empty`;
  if (reading.length === 0 || Number.isNaN(reading.number)) return `${subject} is not a number`;
  if (reading.whole === false) return notWhole(reading.text, reading.length, reading.fieldChars);
  if (reading.number === Infinity) {
    return /\d/.test(reading.text)
      ? `${subject} is too large for a double`
      : `${subject} must be finite`;
  }
  return range.test(reading.number) ? '' : `${subject} ${range.says}`;
}

// Marks a field in fault for assistive technology, or clears the mark.
export function mark(field, fault) {
  if (fault) {
    field.setAttribute('aria-invalid', 'true');
  } else {
    field.removeAttribute('aria-invalid');
  }
}

// Reads a field, shows its note under it and marks it where its number
// cannot be used: the reading with its problem ('' where there is none).
// name and range as for problem().
export function check(api, field, name, range) {
  const reading = read(api, field.value);
  reading.problem = problem(reading, name, range);
  document.getElementById(`${field.id}-note`).textContent = reading.note;
  describe(field, [`${field.id}-note`]);
  mark(field, reading.problem !== '');
  return reading;
}

// The ranges that several fields share.
export const ranges = {
  above0: {test: (x) => x > 0, says: 'must be above 0'},
  // α, and the power that a test should reach.
  between0And1: {test: (x) => x > 0 && x < 1, says: 'must lie between 0 and 1'},
};

// A range from least up.
export const atLeast = (least) => ({
  test: (x) => x >= least,
  says: `must be at least ${shortest(least)}`,
});
