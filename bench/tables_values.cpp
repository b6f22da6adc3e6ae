// Prints, for the tables of the tests-from-counts benchmark, the counts and
// both sides' values (ours and the plain formulas') as hexadecimal floats,
// one line each:
//   table T rows cols counts…
//   pearson_independence T ours_statistic ours_p peer_statistic peer_p
//   g_independence T (the same)
//   independence_steps T cell ours_E ours_contribution ours_residual peer_E …
//   fisher_exact_2x2 QUARTER SHIFT ours_p peer_p
// bench/tables_report.py compares them with exact fractions and mpmath,
// so that the timings come with each side's accuracy.
#include <cstddef>
#include <cstdio>
#include <vector>

#include "chisquare/tables.hpp"
#include "tables_cases.hpp"
#include "tables_peers.hpp"

namespace {

using tables_cases::kSide;

void PrintTest(const char* name, int table, const ChiSquare::TestResult& ours,
               const ChiSquare::TestResult& peer) {
    std::printf("%s %d %a %a %a %a\n", name, table, ours.statistic, ours.p_value, peer.statistic,
                peer.p_value);
}

}  // namespace

int main() {
    for (int t = 0; t < 2; ++t) {
        const std::vector<double> counts = tables_cases::Table(t);
        std::printf("table %d %d %d", t, kSide, kSide);
        for (const double c : counts) std::printf(" %a", c);
        std::printf("\n");
        PrintTest("pearson_independence", t, ChiSquare::pearson_independence(counts, kSide, kSide),
                  tables_peers::PlainPearson(counts, kSide, kSide));
        PrintTest("g_independence", t, ChiSquare::g_independence(counts, kSide, kSide),
                  tables_peers::PlainG(counts, kSide, kSide));
        if (t != 0) continue;  // the steps are timed on the first table alone
        const ChiSquare::TestSteps ours = ChiSquare::independence_steps(counts, kSide, kSide);
        const ChiSquare::TestSteps peer = tables_peers::PlainSteps(counts, kSide, kSide);
        for (std::size_t i = 0; i < counts.size(); ++i) {
            std::printf("independence_steps %d %zu %a %a %a %a %a %a\n", t, i, ours.expected[i],
                        ours.contributions[i], ours.adjusted_residuals[i], peer.expected[i],
                        peer.contributions[i], peer.adjusted_residuals[i]);
        }
    }
    for (const tables_cases::FisherCase& c : tables_cases::FisherCases()) {
        const double q = static_cast<double>(c.quarter), s = static_cast<double>(c.shift);
        std::printf("fisher_exact_2x2 %lld %lld %a %a\n", c.quarter, c.shift,
                    ChiSquare::fisher_exact_2x2(q + s, q - s, q - s, q + s),
                    tables_peers::PlainFisher(q + s, q - s, q - s, q + s));
    }
    return 0;
}
