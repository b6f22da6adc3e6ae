// Prints, for every point of the noncentral benchmark grids, our upper tail,
// Boost.Math's (or "raise") and R's as hexadecimal floats, one line each:
// "grid x df ncp ours boost r". bench/noncentral_report.py compares them
// with mpmath, so that the timings come with each side's accuracy.
#include <cstdio>
#include <exception>

#include "chisquare/noncentral.hpp"
#include "noncentral_grids.hpp"
#include "noncentral_peers.hpp"

int main() {
    for (const noncentral_grids::Grid& g : noncentral_grids::Grids()) {
        for (const noncentral_grids::Point& p : g.points) {
            std::printf("%s %a %a %a %a ", g.name, p.x, p.df, p.ncp,
                        ChiSquare::nc_chi2_upper(p.x, p.df, p.ncp));
            try {
                std::printf("%a ", BoostNcUpper(p));
            } catch (const std::exception&) {
                std::printf("raise ");
            }
            std::printf("%a\n", RNcUpper(p));
        }
    }
    return 0;
}
