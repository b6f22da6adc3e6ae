// The web page's interface to Kestrune: the window's result rule, its number
// reading and box texts, and the full-precision chi-square routines, exported
// to JavaScript under C names. The page computes nothing statistical itself.
#include <emscripten/emscripten.h>

#include <cmath>

#include "chisquare/full_precision.hpp"
#include "chisquare/noncentral.hpp"
#include "probability_text.hpp"
#include "window_texts.hpp"

namespace {

// JavaScript copies a returned text at once, so one buffer serves every call.
FieldText resultText;

// How much of its text the last field reading took, until the next reading.
int fieldLength = 0;

}  // namespace

extern "C" {

// The result field's text for the two field texts, by the window's own rule.
EMSCRIPTEN_KEEPALIVE const char* kestrune_probability_text(const char* value, const char* df) {
    ProbabilityText(value, df, resultText);
    return resultText;
}

// The number that a field text stands for, judged by its first 80
// characters as the result rule reads it.
EMSCRIPTEN_KEEPALIVE double kestrune_field_number(const char* text) {
    return CutFieldNumber(text, &fieldLength);
}

// How many characters (bytes of the UTF-8 text) the last field number took,
// leading white space included; 0 where the text had no leading number.
EMSCRIPTEN_KEEPALIVE int kestrune_field_length() {
    return fieldLength;
}

EMSCRIPTEN_KEEPALIVE double kestrune_chi2_lower(double value, double df) {
    return ChiSquare::chi2_lower(value, df);
}

// ln P(X <= value), for lower tails below the doubles: P(df/2, value/2) as
// chi2_lower takes it, and -inf where that tail is exactly 0.
EMSCRIPTEN_KEEPALIVE double kestrune_log_chi2_lower(double value, double df) {
    if (value <= 0.0 && df > 0.0) return -HUGE_VAL;
    return ChiSquare::log_gamma_p(0.5 * df, 0.5 * value);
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

// The power of the chi-square test at level alpha for Cohen's w and n
// subjects, and the real n that reaches a given power.
EMSCRIPTEN_KEEPALIVE double kestrune_chi2_power(double w, double n, double df, double alpha) {
    return ChiSquare::chi2_power(w, n, df, alpha);
}

EMSCRIPTEN_KEEPALIVE double kestrune_chi2_sample_size(double w, double df, double alpha,
                                                      double power) {
    return ChiSquare::chi2_sample_size(w, df, alpha, power);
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

}  // extern "C"
