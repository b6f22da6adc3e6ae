// The calculator's one rule: from the texts of the value and d.f. fields to
// the text of the result field. It needs no window system.
#ifndef KESTRUNE_PROBABILITY_TEXT_HPP
#define KESTRUNE_PROBABILITY_TEXT_HPP

// A field text of at most 80 characters and its terminating NUL; the result
// text is written into a buffer of the same size.
constexpr int kFieldTextSize = 81;
using FieldText = char[kFieldTextSize];

// The number that a field text stands for: its longest leading decimal number
// as strtod reads it in the "C" locale, 0 where it has none. Where end is
// given, it receives strtod's end: the first character after the number, or
// text itself where there is none.
double FieldNumber(const char* text, char** end = nullptr);

// The number that a field text of any length stands for, judged by its first
// 80 characters as a window field of that capacity holds them. Where length
// is given, it receives how many of those characters the number took,
// leading white space included: 0 where the text has no leading number.
double CutFieldNumber(const char* text, int* length = nullptr);

// The least d.f. that the rule gives a probability for.
constexpr double kLeastDegreesOfFreedom = 1.0;

// Writes the result text for a value and its degrees of freedom: "*****"
// unless df >= 1 and value > 0, both finite; otherwise the upper-tail
// probability with six decimals ("%.6f"), from the classic prob_chi2 or,
// where that raises, from the full-precision chi2_upper. Never raises.
void ProbabilityResult(double value, double df, FieldText& result) noexcept;

// The whole rule for two field texts of any length, each judged by its first
// 80 characters, as the window reads them.
void ProbabilityText(const char* valueText, const char* dfText, FieldText& result) noexcept;

#endif  // KESTRUNE_PROBABILITY_TEXT_HPP
