// The noncentral chi-square upper tail of the peers, called through their
// public interfaces: Boost.Math's non_central_chi_squared (default policy)
// and R's pnchisq from Debian's standalone libRmath.
#ifndef KESTRUNE_BENCH_NONCENTRAL_PEERS_HPP
#define KESTRUNE_BENCH_NONCENTRAL_PEERS_HPP

#include <boost/math/distributions/non_central_chi_squared.hpp>

#define MATHLIB_STANDALONE
#include <Rmath.h>

#include "grids.hpp"

inline double BoostNcUpper(const grids::NoncentralPoint& p) {
    return boost::math::cdf(boost::math::complement(
        boost::math::non_central_chi_squared_distribution<double>(p.df, p.ncp), p.x));
}

inline double RNcUpper(const grids::NoncentralPoint& p) {
    return pnchisq(p.x, p.df, p.ncp, /*lower_tail=*/0, /*log_p=*/0);
}

#endif  // KESTRUNE_BENCH_NONCENTRAL_PEERS_HPP
