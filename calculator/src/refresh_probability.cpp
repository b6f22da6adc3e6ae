#include "refresh_probability.hpp"

#include "probability_text.hpp"
#include "resource.h"

void RefreshProbability(HWND window) {
    // One buffer holds the value text, then the d.f. text, then the result.
    FieldText text = {};
    GetWindowTextA(GetDlgItem(window, IDC_VALUE), text, kFieldTextSize);
    const double value = FieldNumber(text);
    GetWindowTextA(GetDlgItem(window, IDC_DF), text, kFieldTextSize);
    const double df = FieldNumber(text);
    HWND result = GetDlgItem(window, IDC_PROB);
    // Raises nothing, so nothing can try to unwind through the platform's frames.
    ProbabilityResult(value, df, text);
    SetWindowTextA(result, text);
}
