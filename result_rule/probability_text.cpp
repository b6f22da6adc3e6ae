#include "probability_text.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "chisquare/chisquare.hpp"

namespace {

const char kInvalid[] = "*****";

}  // namespace

double FieldNumber(const char* text, char** end) {
    return std::strtod(text, end);
}

double CutFieldNumber(const char* text, int* length) {
    FieldText field = {};
    std::strncpy(field, text, kFieldTextSize - 1);
    char* end = field;
    const double number = FieldNumber(field, &end);
    if (length != nullptr) *length = static_cast<int>(end - field);
    return number;
}

void ProbabilityResult(double value, double df, FieldText& result) noexcept {
    // The comparisons are false for NaN, so it is rejected with the rest.
    // An infinite value or d.f. is no usable number either.
    const bool valid =
        df >= kLeastDegreesOfFreedom && value > 0.0 && std::isfinite(df) && std::isfinite(value);
    if (!valid) {
        std::memcpy(result, kInvalid, sizeof kInvalid);
        return;
    }
    double p = 0.0;
    try {
        p = ChiSquare::prob_chi2(value, df);
    } catch (const ChiSquare::XMsg&) {
        // The classic series or fraction did not settle (from about 780 d.f.
        // near the mean): the full-precision tail gives the same probability.
        p = ChiSquare::chi2_upper(value, df);
    }
    std::snprintf(result, kFieldTextSize, "%.6f", p);
}

void ProbabilityText(const char* valueText, const char* dfText, FieldText& result) noexcept {
    ProbabilityResult(CutFieldNumber(valueText), CutFieldNumber(dfText), result);
}
