// The module's routines for the page: the C names that page_interface.cpp
// exports, bound through cwrap, and the layout of the numbers that the
// tests from counts pass through the module's memory. Nothing else of the
// page knows either.

// The rule reads no more than the first 80 characters of a field; passing
// a little more than that keeps long pasted texts off the module's stack.
const kPassedChars = 256;
const passed = (text) => text.slice(0, kPassedChars);

// The api of the running module (as createKestrune() gives it).
export function bind(module) {
  const text = (name) => module.cwrap(name, 'string', []);
  const number = (name, count) => module.cwrap(name, 'number', Array(count).fill('number'));
  const probabilityText = module.cwrap('kestrune_result_rule', 'string', ['string', 'string']);
  const readField = module.cwrap('kestrune_read_field', 'number', ['string']);
  const doubles = (at, count) => Array.from(module.HEAPF64.subarray(at / 8, at / 8 + count));
  return {
    probabilityText: (value, df) => probabilityText(passed(value), passed(df)),
    // A field's number, how many characters of its text it took (0 where
    // the text has no leading number), and whether that was the whole text
    // as a decimal number (blanks aside), which every output but prob needs.
    readField(field) {
      const [number, length, whole] = doubles(readField(passed(field)), 3);
      return {number, length, whole: whole === 1 && /^\s*$/.test(field.slice(kPassedChars))};
    },
    fieldChars: number('kestrune_field_chars', 0)(),
    // The least d.f. that the result rule gives a probability for.
    leastDf: number('kestrune_least_df', 0)(),
    upper: number('kestrune_chi2_upper', 2),
    logUpper: number('kestrune_log_chi2_upper', 2),
    lower: number('kestrune_chi2_lower', 2),
    logLower: number('kestrune_log_chi2_lower', 2),
    upperQuantile: number('kestrune_chi2_upper_quantile', 2),
    density: number('kestrune_chi2_density', 2),
    power: number('kestrune_chi2_power', 4),
    sampleSize: number('kestrune_chi2_sample_size', 4),
    subjectsNeeded: number('kestrune_chi2_subjects_needed', 4),
    helpCaption: text('kestrune_help_caption'),
    helpText: text('kestrune_help_text'),
    aboutCaption: text('kestrune_about_caption'),
    aboutText: text('kestrune_about_text'),
    version: text('kestrune_version'),
    tableTests: bindTables(module, number, doubles),
  };
}

// The tests from counts take their cells through the module's memory: each
// returns {statistic, df, p, lnP, effect, total, expected, residuals,
// problem}, expected and residuals one number per cell, problem the
// module's fault of the table: {kind (its name in the module's header,
// 'none' for a valid table), row, cell (from 0, -1 for none)}.
function bindTables(module, number, doubles) {
  const input = number('kestrune_table_input', 2);
  const write = (values, shares) => {
    const at = input(values.length, shares);
    if (!at) throw new RangeError(`${values.length} cells: more than the module takes`);
    module.HEAPF64.set(values, at / 8);
  };
  const faultName = module.cwrap('kestrune_table_fault_name', 'string', ['number']);
  // The summary's layout (page_interface.cpp): 11 doubles.
  const result = (summary, cells) => {
    const [statistic, df, p, lnP, effect, total, expected, residuals, kind, row, cell] = doubles(
      summary,
      11,
    );
    return {
      statistic,
      df,
      p,
      lnP,
      effect,
      total,
      expected: doubles(expected, cells),
      residuals: doubles(residuals, cells),
      problem: {kind: faultName(kind), row, cell},
    };
  };
  const checks = number('kestrune_table_checks', 3);
  const independence = number('kestrune_independence_test', 3);
  const goodnessOfFit = number('kestrune_goodness_of_fit_test', 0);
  return {
    largest: number('kestrune_largest_table', 0)(),
    independence(counts, rows, cols, yates) {
      write(counts, 0);
      return result(independence(rows, cols, yates ? 1 : 0), counts.length);
    },
    goodnessOfFit(observed, shares) {
      write(observed, 0);
      write(shares, 1);
      return result(goodnessOfFit(), observed.length);
    },
    fisher: number('kestrune_fisher_exact_2x2', 4),
    // What to ask before a test of the counts, rounded to unit (the place of
    // their last decimal): {totalsRow, totalsColumn, notWhole}.
    checks(counts, rows, cols, unit) {
      write(counts, 0);
      const flags = checks(rows, cols, unit);
      return {
        totalsRow: (flags & 1) !== 0,
        totalsColumn: (flags & 2) !== 0,
        notWhole: (flags & 4) !== 0,
      };
    },
  };
}
