// The peers of the tests from counts: the plain formulas in doubles, the way
// the common tools compute them, with the chi-square tail and the
// hypergeometric probabilities from R's standalone math library (libRmath).
#ifndef KESTRUNE_BENCH_TABLE_TESTS_PEERS_HPP
#define KESTRUNE_BENCH_TABLE_TESTS_PEERS_HPP

#include <algorithm>
#include <cmath>
#include <vector>

#include "chisquare/tables.hpp"

#define MATHLIB_STANDALONE
#include <Rmath.h>

namespace tables_peers {

// The margins and N, summed in doubles.
struct Margins {
    std::vector<double> rows, cols;
    double total = 0.0;
};

inline Margins MarginsOf(const std::vector<double>& counts, int rows, int cols) {
    Margins m{std::vector<double>(rows, 0.0), std::vector<double>(cols, 0.0)};
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const double o = counts[i * cols + j];
            m.rows[i] += o;
            m.cols[j] += o;
            m.total += o;
        }
    }
    return m;
}

inline ChiSquare::TestResult WithUpperTail(double statistic, int rows, int cols) {
    const double df = (rows - 1.0) * (cols - 1.0);
    const double p = pchisq(statistic, df, /*lower_tail=*/0, /*log_p=*/0);
    return {statistic, df, p, std::log(p)};
}

// X² = Σ (O − E)²/E with E = row·column/N, cell by cell in doubles.
inline ChiSquare::TestResult PlainPearson(const std::vector<double>& counts, int rows, int cols) {
    const Margins m = MarginsOf(counts, rows, cols);
    double x2 = 0.0;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const double e = m.rows[i] * m.cols[j] / m.total;
            const double d = counts[i * cols + j] - e;
            x2 += d * d / e;
        }
    }
    return WithUpperTail(x2, rows, cols);
}

// G = 2 Σ O ln(O/E) over the cells with O > 0.
inline ChiSquare::TestResult PlainG(const std::vector<double>& counts, int rows, int cols) {
    const Margins m = MarginsOf(counts, rows, cols);
    double sum = 0.0;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const double o = counts[i * cols + j];
            if (o > 0) sum += o * std::log(o / (m.rows[i] * m.cols[j] / m.total));
        }
    }
    return WithUpperTail(2 * sum, rows, cols);
}

// E, (O − E)²/E and (O − E)/√(E (1 − row/N)(1 − column/N)) for every cell.
inline ChiSquare::TestSteps PlainSteps(const std::vector<double>& counts, int rows, int cols) {
    const Margins m = MarginsOf(counts, rows, cols);
    ChiSquare::TestSteps steps{m.total, {}, {}, {}};
    steps.expected.reserve(counts.size());
    steps.contributions.reserve(counts.size());
    steps.adjusted_residuals.reserve(counts.size());
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const double e = m.rows[i] * m.cols[j] / m.total;
            const double d = counts[i * cols + j] - e;
            steps.expected.push_back(e);
            steps.contributions.push_back(d * d / e);
            steps.adjusted_residuals.push_back(
                d / std::sqrt(e * (1 - m.rows[i] / m.total) * (1 - m.cols[j] / m.total)));
        }
    }
    return steps;
}

// Fisher's two-sided p by its definition: the probabilities (dhyper) of all
// tables with the margins of [[a, b], [c, d]], summed where one is at most
// the observed table's times (1 + 1e-7).
inline double PlainFisher(double a, double b, double c, double d) {
    const double first_col = a + c, second_col = b + d, first_row = a + b;
    const double observed = dhyper(a, first_col, second_col, first_row, /*give_log=*/0);
    const double last = std::min(first_row, first_col);
    double p = 0.0;
    for (double x = std::max(0.0, first_row - second_col); x <= last; ++x) {
        const double probability = dhyper(x, first_col, second_col, first_row, 0);
        if (probability <= observed * (1 + 1e-7)) p += probability;
    }
    return p;
}

}  // namespace tables_peers

#endif  // KESTRUNE_BENCH_TABLE_TESTS_PEERS_HPP
