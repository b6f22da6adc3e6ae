// Fuzzes the tests from counts with small tables of arbitrary doubles and
// checks the invariants that hold whatever the accuracy:
//   - invalid input gives NaN in every field, valid input never does, unless
//     its counts spread beyond what doubles can hold at once;
//   - the statistic is at least 0, p lies in [0, 1], ln p at or below 0 and
//     in step with p, V in [0, 1], w at least 0;
//   - Yates' correction never raises X², only shrinking each |O − E|;
//   - the steps' expected counts and terms are at least 0, the adjusted
//     residuals numbers with the sign of O − E;
//   - a table and its transpose give the same statistics (where the sums are
//     exact, each within its promise) and Fisher's p (within its promise up
//     to a total of 1e6, to 1e-14 beyond), though their sums run in another
//     order.
// Fisher's counts stay below 2^32, where a call takes milliseconds: its time
// grows with √N, to seconds near 2^53.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

#include "chisquare/tables.hpp"
#include "fuzz_input.hpp"
#include "fuzz_report.hpp"
#include "tail_checks.hpp"

namespace {

// X² and G of a table and of its transpose each keep their promise where the
// sums are exact (G summed in doubles where p is below the least normal
// double); Fisher's p, summed in another order, each its own up to a total
// of 1e6. Beyond, where no digits are promised, within some ulp (2.4e-15
// seen over 11.5 million tables).
const double kSymmetry = 2 * std::fmax(kPromiseTablesStatistic, kPromiseTablesStatisticGInDoubles);
const double kFisherSymmetry = 2 * kPromiseTablesFisherP;
const double kFisherSymmetryBeyondThePromise = 1e-14;
const double kFisherPromisedTotal = 1e6;

bool Close(double a, double b, double tolerance = kSymmetry) {
    return a == b || std::fabs(a - b) <= tolerance * std::fmax(std::fabs(a), std::fabs(b));
}

// A count: mostly a small whole number, so that valid tables are common;
// sometimes any double the input makes.
double Count(FuzzInput& in) {
    const std::uint8_t form = in.Byte();
    if (form < 160) return form % 32;
    if (form < 224) return in.Int(0, 65535) * std::ldexp(1.0, in.Byte() % 64 - 16);
    return in.Double();
}

bool IsCount(double x) {
    return x >= 0 && x <= DBL_MAX;
}

// How many powers of two lie between the largest and the least of the values
// above 0. A table spread over more than kAlwaysLost cannot be held in doubles
// and gives NaN; one within kAlwaysKept never does; between, either.
const int kAlwaysKept = 1100;
const int kAlwaysLost = 1280;

int Spread(const std::vector<double>& values) {
    double least = HUGE_VAL, largest = 0;
    for (const double v : values) {
        if (v > 0 && v <= DBL_MAX) {
            least = std::fmin(least, v);
            largest = std::fmax(largest, v);
        }
    }
    return largest > 0 ? std::ilogb(largest) - std::ilogb(least) : 0;
}

// Up to this spread, the row, column and grand sums of up to 25 counts are
// exact in double-double (49 + 53 bits, and 5 for the sum): there the
// statistics are the exact values rounded, whatever the order of the sums.
// Beyond, the sums' rounding may limit O − E, in different ways for a table
// and its transpose.
const int kExactSums = 49;

// Whether a test of values so spread gives numbers, given that it did or not.
bool KeptAtSpread(const std::vector<double>& values, bool gave_numbers) {
    const int spread = Spread(values);
    return spread <= kAlwaysKept || (spread < kAlwaysLost && gave_numbers);
}

// The steps of a valid test for the counts: expected counts and terms at or
// above 0, and each adjusted residual a number (±inf only where it lies
// beyond the doubles); where the sums are exact and O and E normal numbers
// that clearly differ, with the sign of O − E.
void ExpectSteps(const ChiSquare::TestSteps& steps, const std::vector<double>& counts, bool exact) {
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const double o = counts[i], e = steps.expected[i], r = steps.adjusted_residuals[i];
        Expect(e >= 0, "expected count below 0 or NaN", e);
        Expect(steps.contributions[i] >= 0, "term below 0 or NaN", steps.contributions[i]);
        Expect(!std::isnan(r), "adjusted residual NaN", r);
        const bool normal = e >= DBL_MIN && (o == 0 || o >= DBL_MIN);
        if (exact && normal && std::fabs(o - e) > 1e-14 * std::fmax(o, e))
            Expect(o > e ? r > 0 : r < 0, "adjusted residual of the wrong sign", r);
    }
}

void ExpectResult(const ChiSquare::TestResult& r, bool valid, double df) {
    if (!valid) {
        Expect(std::isnan(r.statistic) && std::isnan(r.df) && std::isnan(r.p_value) &&
                   std::isnan(r.log_p_value),
               "invalid input without NaN in every field", r.statistic);
        return;
    }
    Expect(r.statistic >= 0, "statistic below 0 or NaN", r.statistic);
    Expect(r.df == df, "wrong d.f.", r.df);
    Expect(r.p_value >= 0 && r.p_value <= 1, "p outside [0, 1]", r.p_value);
    Expect(r.log_p_value <= 0, "ln p above 0 or NaN", r.log_p_value);
    ExpectLogMatches(r.p_value, r.log_p_value, "ln p does not match p", kPromiseTablesP,
                     kPromiseTablesLogP);
}

void FuzzIndependence(FuzzInput& in) {
    const int rows = in.Byte() % 6;
    const int cols = in.Byte() % 6;
    std::vector<double> counts(rows * cols);
    for (double& c : counts) c = Count(in);
    const std::uint8_t resize = in.Byte();
    if (resize == 1) counts.push_back(1);
    if (resize == 2 && !counts.empty()) counts.pop_back();
    Describe("independence, %d × %d, %zu counts, first %a", rows, cols, counts.size(),
             counts.empty() ? 0.0 : counts[0]);

    bool valid = rows >= 2 && cols >= 2 && counts.size() == static_cast<std::size_t>(rows * cols);
    for (const double c : counts) valid = valid && IsCount(c);
    for (int i = 0; valid && i < rows; ++i) {
        bool any = false;
        for (int j = 0; j < cols; ++j) any = any || counts[i * cols + j] > 0;
        valid = any;
    }
    for (int j = 0; valid && j < cols; ++j) {
        bool any = false;
        for (int i = 0; i < rows; ++i) any = any || counts[i * cols + j] > 0;
        valid = any;
    }

    const double df = (rows - 1.0) * (cols - 1.0);
    const ChiSquare::TestResult x2 = ChiSquare::pearson_independence(counts, rows, cols);
    valid = valid && KeptAtSpread(counts, !std::isnan(x2.statistic));
    const ChiSquare::TestResult yates = ChiSquare::pearson_independence(counts, rows, cols, true);
    const ChiSquare::TestResult g = ChiSquare::g_independence(counts, rows, cols);
    const double v = ChiSquare::cramers_v(counts, rows, cols);
    ExpectResult(x2, valid, df);
    ExpectResult(yates, valid, df);
    ExpectResult(g, valid, df);
    if (!valid) {
        Expect(std::isnan(v), "invalid input without NaN for V", v);
        return;
    }
    Expect(yates.statistic <= x2.statistic, "Yates' correction raises X²", yates.statistic);
    Expect(v >= 0 && v <= 1, "V outside [0, 1]", v);
    ExpectSteps(ChiSquare::independence_steps(counts, rows, cols), counts,
                Spread(counts) <= kExactSums);

    if (Spread(counts) > kExactSums) return;
    std::vector<double> transposed(counts.size());
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) transposed[j * rows + i] = counts[i * cols + j];
    }
    Expect(Close(ChiSquare::pearson_independence(transposed, cols, rows).statistic, x2.statistic),
           "X² of the transpose differs", x2.statistic);
    Expect(Close(ChiSquare::g_independence(transposed, cols, rows).statistic, g.statistic),
           "G of the transpose differs", g.statistic);
}

void FuzzGoodnessOfFit(FuzzInput& in) {
    const int categories = in.Byte() % 8;
    std::vector<double> observed(categories), shares(categories);
    for (double& c : observed) c = Count(in);
    for (double& s : shares) s = in.Byte() < 200 ? in.Byte() % 16 : in.Double();
    if (in.Byte() == 1) shares.push_back(1);
    Describe("goodness of fit, %d categories, first %a with share %a", categories,
             observed.empty() ? 0.0 : observed[0], shares.empty() ? 0.0 : shares[0]);

    bool valid = categories >= 2 && shares.size() == observed.size();
    bool any = false;
    for (const double c : observed) {
        valid = valid && IsCount(c);
        any = any || c > 0;
    }
    for (const double s : shares) valid = valid && s > 0 && s <= DBL_MAX;
    valid = valid && any;

    const double df = categories - 1.0;
    const ChiSquare::TestResult x2 = ChiSquare::pearson_goodness_of_fit(observed, shares);
    const bool gave_numbers = !std::isnan(x2.statistic);
    valid = valid && KeptAtSpread(observed, gave_numbers) && KeptAtSpread(shares, gave_numbers);
    ExpectResult(x2, valid, df);
    ExpectResult(ChiSquare::g_goodness_of_fit(observed, shares), valid, df);
    const double w = ChiSquare::cohens_w(observed, shares);
    Expect(valid ? w >= 0 : std::isnan(w), "w below 0, or NaN for valid input", w);
    if (valid) {
        ExpectSteps(ChiSquare::goodness_of_fit_steps(observed, shares), observed,
                    Spread(observed) <= kExactSums && Spread(shares) <= kExactSums);
    }
}

// A Fisher count: a whole number below 2^32, or now and then an invalid one.
double FisherCount(FuzzInput& in) {
    const std::uint8_t form = in.Byte();
    if (form < 128) return form % 40;
    if (form < 240) return static_cast<double>(in.Int(0, 65535)) * in.Int(0, 65535);
    const double invalid[] = {-1.0, 0.5, NAN, HUGE_VAL, 0x1p53, 1e300};
    return invalid[form % 6];
}

void FuzzFisher(FuzzInput& in) {
    const double a = FisherCount(in), b = FisherCount(in), c = FisherCount(in), d = FisherCount(in);
    Describe("fisher_exact_2x2(%a, %a, %a, %a)", a, b, c, d);
    bool valid = a + b > 0 && c + d > 0 && a + c > 0 && b + d > 0 && a + b + c + d < 0x1p53;
    for (const double x : {a, b, c, d}) valid = valid && x >= 0 && std::floor(x) == x;
    const double p = ChiSquare::fisher_exact_2x2(a, b, c, d);
    if (!valid) {
        Expect(std::isnan(p), "invalid table without NaN", p);
        return;
    }
    Expect(p >= 0 && p <= 1, "p outside [0, 1]", p);
    const bool promised = a + b + c + d <= kFisherPromisedTotal;
    Expect(Close(ChiSquare::fisher_exact_2x2(a, c, b, d), p,
                 promised ? kFisherSymmetry : kFisherSymmetryBeyondThePromise),
           "p of the transpose differs", p);
}

const Fuzzer kFuzzers[] = {FuzzIndependence, FuzzGoodnessOfFit, FuzzFisher};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    PickCheck(in, kFuzzers)(in);
    return 0;
}
