// The noncentral chi-square upper tail against Boost.Math and R on the same
// grids, in the same run. Points where Boost raises are left out of every
// side's grid (peer_values prints them), so all time the same calls.
#include <string>

#include "chisquare/noncentral.hpp"
#include "grid_timing.hpp"
#include "noncentral_peers.hpp"

namespace {

using grids::NoncentralPoint;

double Ours(const NoncentralPoint& p) {
    return ChiSquare::nc_chi2_upper(p.x, p.df, p.ncp);
}

void RegisterNoncentral() {
    for (const auto& g : grids::NoncentralGrids()) {
        const auto grid = Accepted(g, BoostNcUpper);
        const std::string suffix = std::string("/") + g.name;
        RegisterGrid("BM_nc_chi2_upper" + suffix, grid, Ours);
        RegisterGrid("BM_boost_non_central_chi_squared_complement" + suffix, grid, BoostNcUpper);
        RegisterGrid("BM_r_pnchisq_upper" + suffix, grid, RNcUpper);
    }
}

// Registered before benchmark_main parses the command line.
const bool kRegistered = (RegisterNoncentral(), true);

}  // namespace
