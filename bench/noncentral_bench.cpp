// The noncentral chi-square upper tail against Boost.Math and R on the same
// grids, in the same run. Points where Boost raises are left out of every
// side's grid (noncentral_values prints them), so all time the same calls.
#include <benchmark/benchmark.h>

#include <exception>
#include <string>
#include <vector>

#include "chisquare/noncentral.hpp"
#include "grids.hpp"
#include "noncentral_grids.hpp"
#include "noncentral_peers.hpp"

namespace {

using noncentral_grids::Grid;
using noncentral_grids::Point;

std::vector<Point> AcceptedByBoost(const std::vector<Point>& points) {
    std::vector<Point> kept;
    for (const Point& p : points) {
        try {
            BoostNcUpper(p);
            kept.push_back(p);
        } catch (const std::exception&) {
        }
    }
    return kept;
}

double Ours(const Point& p) {
    return ChiSquare::nc_chi2_upper(p.x, p.df, p.ncp);
}

template <typename Call>
void Register(const std::string& name, const std::vector<Point>& grid, Call call) {
    benchmark::RegisterBenchmark(name.c_str(), [grid, call](benchmark::State& state) {
        for (auto _ : state) {
            for (const Point& p : grid) benchmark::DoNotOptimize(call(p));
        }
        CountCalls(state, grid.size());
    });
}

void RegisterNoncentral() {
    for (const Grid& g : noncentral_grids::Grids()) {
        const auto grid = AcceptedByBoost(g.points);
        const std::string suffix = std::string("/") + g.name;
        Register("BM_nc_chi2_upper" + suffix, grid, Ours);
        Register("BM_boost_non_central_chi_squared_complement" + suffix, grid, BoostNcUpper);
        Register("BM_r_pnchisq_upper" + suffix, grid, RNcUpper);
    }
}

// Registered before benchmark_main parses the command line.
const bool kRegistered = (RegisterNoncentral(), true);

}  // namespace
