// The web page's interface to Kestrune: the window's result rule, its number
// reading and box texts, the full-precision chi-square routines and the tests
// from counts, exported to JavaScript under C names. The page computes
// nothing statistical itself.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "chisquare/central.hpp"
#include "chisquare/noncentral.hpp"
#include "chisquare/tables.hpp"
#include "probability_text.hpp"
#include "window_texts.hpp"

namespace {

// JavaScript copies a returned text at once, so one buffer serves every call.
FieldText resultText;

// A field's reading: its number, how many characters (bytes of UTF-8) of
// the text the number took, and 1 where the number is the whole text (blanks
// aside) and decimal, else 0, as doubles. Returned like resultText.
double fieldReading[3];

// Whether a reading took the whole text, blanks aside, as a decimal number:
// the window takes the longest leading number, and reads hexadecimal too;
// every output but the window's twin takes only a text read whole.
bool readWhole(const char* text, int length) {
    const char* const end = text + length;
    if (std::find_if(text, end, [](char c) { return c == 'x' || c == 'X'; }) != end) return false;
    for (const char* rest = end; *rest != '\0'; ++rest) {
        if (!std::isspace(static_cast<unsigned char>(*rest))) return false;
    }
    return length > 0;
}

// The tests from counts. The page writes the counts (row by row) and the
// expected shares into these through the module's memory; a test leaves its
// numbers in testSummary and its steps in testSteps until the next test.
// The largest table is that of the module's measured accuracy, 100 × 100:
// the memory it takes stays bounded (some 0.6 MB at the most, for a goodness
// of fit of 10000 categories), and the page answers each keystroke without a
// wait.
constexpr int kLargestTable = 100 * 100;
std::vector<double> tableCounts;
std::vector<double> tableShares;
ChiSquare::TestSteps testSteps;

// The statistic, its d.f., p, ln p, the effect size (Cramér's V or Cohen's
// w), N, where the steps' expected counts and adjusted residuals lie, one
// number per cell each, and the fault of an invalid table: its kind (as
// TableFault counts), row and cell (from 0; -1 for none).
double testSummary[11];

// Where the numbers lie in the module's memory: a 32-bit address, which a
// double holds exactly.
double address(const std::vector<double>& numbers) {
    return static_cast<double>(reinterpret_cast<std::uintptr_t>(numbers.data()));
}

// Keeps the test's steps in testSteps, and its numbers in testSummary.
const double* summarize(ChiSquare::TableTest&& test) {
    testSteps = std::move(test.steps);
    const ChiSquare::TestResult& result = test.result;
    const double summary[] = {result.statistic,
                              result.df,
                              result.p_value,
                              result.log_p_value,
                              test.effect,
                              testSteps.total,
                              address(testSteps.expected),
                              address(testSteps.adjusted_residuals),
                              static_cast<double>(test.problem.kind),
                              static_cast<double>(test.problem.row),
                              static_cast<double>(test.problem.cell)};
    std::copy(std::begin(summary), std::end(summary), testSummary);
    return testSummary;
}

}  // namespace

extern "C" {

// The result field's text for the two field texts, by the window's own rule.
EMSCRIPTEN_KEEPALIVE const char* kestrune_result_rule(const char* value, const char* df) {
    ProbabilityText(value, df, resultText);
    return resultText;
}

// The number that a field text stands for, judged by the characters that
// the result rule reads, and how many characters (bytes of the UTF-8 text)
// it took, leading white space included; 0 where the text has no leading
// number; and whether it was read whole (readWhole). All three lie at the
// address returned until the next reading.
EMSCRIPTEN_KEEPALIVE const double* kestrune_read_field(const char* text) {
    int length = 0;
    fieldReading[0] = CutFieldNumber(text, &length);
    fieldReading[1] = length;
    fieldReading[2] = readWhole(text, length) ? 1.0 : 0.0;
    return fieldReading;
}

// How many characters (bytes of UTF-8) of a field text the result rule reads.
EMSCRIPTEN_KEEPALIVE int kestrune_field_chars() {
    return kFieldTextSize - 1;
}

// The least d.f. that the result rule gives a probability for.
EMSCRIPTEN_KEEPALIVE double kestrune_least_df() {
    return kLeastDegreesOfFreedom;
}

EMSCRIPTEN_KEEPALIVE double kestrune_chi2_lower(double value, double df) {
    return ChiSquare::chi2_lower(value, df);
}

// ln P(X <= value), for lower tails below the doubles.
EMSCRIPTEN_KEEPALIVE double kestrune_log_chi2_lower(double value, double df) {
    return ChiSquare::log_chi2_lower(value, df);
}

EMSCRIPTEN_KEEPALIVE double kestrune_chi2_upper(double value, double df) {
    return ChiSquare::chi2_upper(value, df);
}

EMSCRIPTEN_KEEPALIVE double kestrune_log_chi2_upper(double value, double df) {
    return ChiSquare::log_chi2_upper(value, df);
}

EMSCRIPTEN_KEEPALIVE double kestrune_chi2_upper_quantile(double prob, double df) {
    return ChiSquare::chi2_upper_quantile(prob, df);
}

EMSCRIPTEN_KEEPALIVE double kestrune_chi2_density(double value, double df) {
    return ChiSquare::chi2_density(value, df);
}

EMSCRIPTEN_KEEPALIVE int kestrune_largest_table() {
    return kLargestTable;
}

// Room for size counts, or with shares set for as many expected shares:
// where the page writes them before a test. Null beyond the largest table.
EMSCRIPTEN_KEEPALIVE double* kestrune_table_input(int size, int shares) {
    if (size < 0 || size > kLargestTable) return nullptr;
    std::vector<double>& input = shares != 0 ? tableShares : tableCounts;
    input.resize(static_cast<std::size_t>(size));
    return input.data();
}

// What the page asks the user about before it tests the rows × cols counts
// written last, as flags: 1 where the last row is the sum of the rows above
// it, 2 where the last column is that of the columns before it, 4 where a
// count is not a whole number. Totals need two or more rows and columns
// besides them (a single row of categories may well end in their sum), one
// count above 0, and agree within the counts' rounding: half of unit, the
// place of their last decimal, for each count added and the total.
EMSCRIPTEN_KEEPALIVE int kestrune_table_checks(int rows, int cols, double unit) {
    if (rows < 1 || cols < 1 || static_cast<std::size_t>(rows) * cols != tableCounts.size())
        return 0;
    const auto at = [cols](int i, int j) {
        return tableCounts[static_cast<std::size_t>(i) * cols + j];
    };
    const auto totals = [&](int lines, int across, bool byRow) {
        if (lines < 3 || across < 2) return false;
        const double tolerance = 0.5 * unit * lines;
        bool counted = false;  // totals of nothing but 0 are no totals
        for (int k = 0; k < across; ++k) {
            double sum = 0.0;
            for (int m = 0; m + 1 < lines; ++m) sum += byRow ? at(m, k) : at(k, m);
            const double last = byRow ? at(lines - 1, k) : at(k, lines - 1);
            if (!(std::fabs(last - sum) <= tolerance)) return false;
            counted = counted || last > 0.0;
        }
        return counted;
    };
    const bool wholeCounts = std::all_of(tableCounts.begin(), tableCounts.end(),
                                         [](double x) { return std::floor(x) == x; });
    return (totals(rows, cols, true) ? 1 : 0) | (totals(cols, rows, false) ? 2 : 0) |
           (wholeCounts ? 0 : 4);
}

// Pearson's X² test of independence of the rows × cols counts, with Cramér's
// V (from the uncorrected X²), and its steps; NaN throughout and the fault
// for an invalid table.
EMSCRIPTEN_KEEPALIVE const double* kestrune_independence_test(int rows, int cols, int yates) {
    // The steps of the last table go before the next are made: the memory
    // never holds two sets at once.
    testSteps = {};
    return summarize(ChiSquare::independence_test(tableCounts, rows, cols, yates != 0));
}

// Pearson's X² test of the counts' goodness of fit to the shares, with
// Cohen's w, and its steps.
EMSCRIPTEN_KEEPALIVE const double* kestrune_goodness_of_fit_test() {
    testSteps = {};
    return summarize(ChiSquare::goodness_of_fit_test(tableCounts, tableShares));
}

// The name of a table's fault, by its kind in a test's summary, as the
// module's header names it ("empty_row"); "" beyond the last kind.
EMSCRIPTEN_KEEPALIVE const char* kestrune_table_fault_name(int kind) {
    static const char* const kNames[] = {"none",
                                         "too_small",
                                         "size_mismatch",
                                         "not_a_count",
                                         "empty_row",
                                         "empty_column",
                                         "zero_total",
                                         "shares_mismatch",
                                         "not_a_share",
                                         "counts_too_far_apart",
                                         "shares_too_far_apart"};
    constexpr int kKinds = static_cast<int>(std::size(kNames));
    static_assert(static_cast<int>(ChiSquare::TableFault::shares_too_far_apart) == kKinds - 1,
                  "a name for each fault");
    return kind >= 0 && kind < kKinds ? kNames[kind] : "";
}

EMSCRIPTEN_KEEPALIVE double kestrune_fisher_exact_2x2(double a, double b, double c, double d) {
    return ChiSquare::fisher_exact_2x2(a, b, c, d);
}

// The power of the chi-square test at level alpha for Cohen's w and n
// subjects, the real n that reaches a given power, and the least whole n.
EMSCRIPTEN_KEEPALIVE double kestrune_chi2_power(double w, double n, double df, double alpha) {
    return ChiSquare::chi2_power(w, n, df, alpha);
}

EMSCRIPTEN_KEEPALIVE double kestrune_chi2_sample_size(double w, double df, double alpha,
                                                      double power) {
    return ChiSquare::chi2_sample_size(w, df, alpha, power);
}

EMSCRIPTEN_KEEPALIVE double kestrune_chi2_subjects_needed(double w, double df, double alpha,
                                                          double power) {
    return ChiSquare::chi2_subjects_needed(w, df, alpha, power);
}

EMSCRIPTEN_KEEPALIVE const char* kestrune_help_caption() {
    return kHelpCaption;
}

EMSCRIPTEN_KEEPALIVE const char* kestrune_help_text() {
    return kHelpText;
}

EMSCRIPTEN_KEEPALIVE const char* kestrune_about_caption() {
    return kAboutCaption;
}

EMSCRIPTEN_KEEPALIVE const char* kestrune_about_text() {
    return kAboutText;
}

// The version of the build, as the project names it ("1.0.0").
EMSCRIPTEN_KEEPALIVE const char* kestrune_version() {
    return KESTRUNE_VERSION;
}

}  // extern "C"
