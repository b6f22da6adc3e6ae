// ChiSquare, the whole module: include this header for every family, or the
// header of the one family a program uses.
#ifndef CHISQUARE_CHISQUARE_HPP
#define CHISQUARE_CHISQUARE_HPP

// The classic routines as published: gamma, chi-square, normal and beta.
#include "chisquare/classic.hpp"
// The central chi-square and incomplete gamma to full precision.
#include "chisquare/central.hpp"
// The noncentral chi-square distribution and the power of the test.
#include "chisquare/noncentral.hpp"
// Tests from a table of counts.
#include "chisquare/tables.hpp"
// What a report needs: effect sizes with intervals, cell p, the 2×2 measures.
#include "chisquare/report.hpp"
// Exact tests from counts: Fisher's r×c test, the multinomial, Monte Carlo.
#include "chisquare/exact.hpp"

#endif  // CHISQUARE_CHISQUARE_HPP
