// Evaluates ChiSquare routines: the one evaluator behind the accuracy
// report, the accuracy columns of the performance report and the pinned
// outputs of the classic tests (tools/reference/evaluator.py drives it).
//
// Reads one call per line from standard input, a routine name and its
// arguments separated by blanks ("prob_chi2 1000 1000"), and writes one line
// per call: the results as hexadecimal floats, exact to the last bit, or
// "raise: " and the error message. Unknown routines and malformed lines give
// "bad: " and the line, so the caller's line count stays in step.
//
// The tests from counts take their counts after the sizes:
// "pearson_independence rows cols yates counts...", "g_independence rows
// cols counts...", "cramers_v rows cols counts...", "independence_steps rows
// cols counts..." (every cell's E, then every term, then every adjusted
// residual), and for goodness of fit
// "pearson_goodness_of_fit k observed(k) shares..." (likewise
// g_goodness_of_fit and cohens_w).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "chisquare/chisquare.hpp"

namespace {

using Args = std::vector<double>;

void Append(std::string& out, double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%a", v);
    if (!out.empty()) out += ' ';
    out += text;
}

void AppendFault(std::string& out, int fault) {
    out += " fault=" + std::to_string(fault);
}

struct Routine {
    const char* name;
    std::size_t arity;  // kAnyArity: at least the leading sizes, then any number
    void (*evaluate)(const Args& args, std::string& out);  // appends the results
};

constexpr std::size_t kAnyArity = static_cast<std::size_t>(-1);

void AppendTest(std::string& out, const ChiSquare::TestResult& r) {
    for (const double v : {r.statistic, r.df, r.p_value, r.log_p_value}) Append(out, v);
}

// The arguments from the first-th on.
std::vector<double> From(const Args& a, std::size_t first) {
    return std::vector<double>(a.begin() + std::min(first, a.size()), a.end());
}

int Size(const Args& a, std::size_t i) {
    return i < a.size() ? static_cast<int>(a[i]) : 0;
}

// Goodness of fit: k, then k observed counts, then the shares.
std::vector<double> Observed(const Args& a) {
    const std::size_t k = std::min(static_cast<std::size_t>(Size(a, 0)), From(a, 1).size());
    return std::vector<double>(a.begin() + 1, a.begin() + 1 + k);
}
std::vector<double> Shares(const Args& a) {
    return From(a, 1 + Observed(a).size());
}

const Routine kRoutines[] = {
    {"LNGAMMA", 1, [](const Args& a, std::string& out) { Append(out, ChiSquare::LNGAMMA(a[0])); }},
    {"GAMMP", 2,
     [](const Args& a, std::string& out) { Append(out, ChiSquare::GAMMP(a[0], a[1])); }},
    {"GAMMQ", 2,
     [](const Args& a, std::string& out) { Append(out, ChiSquare::GAMMQ(a[0], a[1])); }},
    {"prob_chi2", 2,
     [](const Args& a, std::string& out) { Append(out, ChiSquare::prob_chi2(a[0], a[1])); }},
    {"point_normal", 1,
     [](const Args& a, std::string& out) { Append(out, ChiSquare::point_normal(a[0])); }},
    {"point_chi2", 2,
     [](const Args& a, std::string& out) { Append(out, ChiSquare::point_chi2(a[0], a[1])); }},
    // alpha, K (at most 1000), median: the K rates.
    {"discrete_gamma", 3,
     [](const Args& a, std::string& out) {
         const int k = static_cast<int>(a[1]);
         if (k < 1 || k > 1000) return;
         std::vector<double> rates(k), freqs(k), cumfreqs(k);
         ChiSquare::discrete_gamma(a[0], k, rates.data(), freqs.data(), cumfreqs.data(),
                                   static_cast<int>(a[2]));
         for (const double r : rates) Append(out, r);
     }},
    {"BetaInc", 3,
     [](const Args& a, std::string& out) { Append(out, ChiSquare::BetaInc(a[0], a[1], a[2])); }},
    {"BetaRatio", 4,
     [](const Args& a, std::string& out) {
         int fault = -1;
         Append(out, ChiSquare::BetaRatio(a[0], a[1], a[2], a[3], fault));
         AppendFault(out, fault);
     }},
    // The full-precision family: every routine takes two doubles.
    {"gamma_p", 2,
     [](const Args& a, std::string& out) { Append(out, ChiSquare::gamma_p(a[0], a[1])); }},
    {"gamma_q", 2,
     [](const Args& a, std::string& out) { Append(out, ChiSquare::gamma_q(a[0], a[1])); }},
    {"log_gamma_p", 2,
     [](const Args& a, std::string& out) { Append(out, ChiSquare::log_gamma_p(a[0], a[1])); }},
    {"log_gamma_q", 2,
     [](const Args& a, std::string& out) { Append(out, ChiSquare::log_gamma_q(a[0], a[1])); }},
    {"chi2_lower", 2,
     [](const Args& a, std::string& out) { Append(out, ChiSquare::chi2_lower(a[0], a[1])); }},
    {"chi2_upper", 2,
     [](const Args& a, std::string& out) { Append(out, ChiSquare::chi2_upper(a[0], a[1])); }},
    {"log_chi2_upper", 2,
     [](const Args& a, std::string& out) { Append(out, ChiSquare::log_chi2_upper(a[0], a[1])); }},
    {"chi2_density", 2,
     [](const Args& a, std::string& out) { Append(out, ChiSquare::chi2_density(a[0], a[1])); }},
    {"chi2_lower_quantile", 2,
     [](const Args& a, std::string& out) {
         Append(out, ChiSquare::chi2_lower_quantile(a[0], a[1]));
     }},
    {"chi2_upper_quantile", 2,
     [](const Args& a, std::string& out) {
         Append(out, ChiSquare::chi2_upper_quantile(a[0], a[1]));
     }},
    // The noncentral family: (x or prob, df, ncp); the power analysis.
    {"nc_chi2_lower", 3,
     [](const Args& a, std::string& out) {
         Append(out, ChiSquare::nc_chi2_lower(a[0], a[1], a[2]));
     }},
    {"nc_chi2_upper", 3,
     [](const Args& a, std::string& out) {
         Append(out, ChiSquare::nc_chi2_upper(a[0], a[1], a[2]));
     }},
    {"log_nc_chi2_upper", 3,
     [](const Args& a, std::string& out) {
         Append(out, ChiSquare::log_nc_chi2_upper(a[0], a[1], a[2]));
     }},
    {"nc_chi2_lower_quantile", 3,
     [](const Args& a, std::string& out) {
         Append(out, ChiSquare::nc_chi2_lower_quantile(a[0], a[1], a[2]));
     }},
    {"nc_chi2_upper_quantile", 3,
     [](const Args& a, std::string& out) {
         Append(out, ChiSquare::nc_chi2_upper_quantile(a[0], a[1], a[2]));
     }},
    {"chi2_power", 4,
     [](const Args& a, std::string& out) {
         Append(out, ChiSquare::chi2_power(a[0], a[1], a[2], a[3]));
     }},
    {"chi2_sample_size", 4,
     [](const Args& a, std::string& out) {
         Append(out, ChiSquare::chi2_sample_size(a[0], a[1], a[2], a[3]));
     }},
    // The tests from counts.
    {"pearson_independence", kAnyArity,
     [](const Args& a, std::string& out) {
         AppendTest(out, ChiSquare::pearson_independence(From(a, 3), Size(a, 0), Size(a, 1),
                                                         a.size() > 2 && a[2] != 0));
     }},
    {"g_independence", kAnyArity,
     [](const Args& a, std::string& out) {
         AppendTest(out, ChiSquare::g_independence(From(a, 2), Size(a, 0), Size(a, 1)));
     }},
    {"independence_steps", kAnyArity,
     [](const Args& a, std::string& out) {
         const ChiSquare::TestSteps s =
             ChiSquare::independence_steps(From(a, 2), Size(a, 0), Size(a, 1));
         for (const auto* v : {&s.expected, &s.contributions, &s.adjusted_residuals})
             for (const double x : *v) Append(out, x);
     }},
    {"cramers_v", kAnyArity,
     [](const Args& a, std::string& out) {
         Append(out, ChiSquare::cramers_v(From(a, 2), Size(a, 0), Size(a, 1)));
     }},
    {"pearson_goodness_of_fit", kAnyArity,
     [](const Args& a, std::string& out) {
         AppendTest(out, ChiSquare::pearson_goodness_of_fit(Observed(a), Shares(a)));
     }},
    {"g_goodness_of_fit", kAnyArity,
     [](const Args& a, std::string& out) {
         AppendTest(out, ChiSquare::g_goodness_of_fit(Observed(a), Shares(a)));
     }},
    {"cohens_w", kAnyArity,
     [](const Args& a, std::string& out) {
         Append(out, ChiSquare::cohens_w(Observed(a), Shares(a)));
     }},
    {"fisher_exact_2x2", 4,
     [](const Args& a, std::string& out) {
         Append(out, ChiSquare::fisher_exact_2x2(a[0], a[1], a[2], a[3]));
     }},
    {"BetaRatioInverse", 4,
     [](const Args& a, std::string& out) {
         int fault = -1;
         Append(out, ChiSquare::BetaRatioInverse(a[0], a[1], a[2], a[3], fault));
         AppendFault(out, fault);
     }},
};

std::string Evaluate(const std::string& line) {
    std::istringstream in(line);
    std::string name;
    in >> name;
    Args args;
    std::string word;
    while (in >> word) args.push_back(std::strtod(word.c_str(), nullptr));
    for (const Routine& r : kRoutines) {
        if (name != r.name) continue;
        if (r.arity != kAnyArity && args.size() != r.arity) break;
        std::string out;
        try {
            r.evaluate(args, out);
        } catch (const ChiSquare::XMsg& e) {
            return std::string("raise: ") + e.message;
        }
        return out;
    }
    return "bad: " + line;
}

}  // namespace

int main() {
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) std::cout << Evaluate(line) << '\n';
    return 0;
}
