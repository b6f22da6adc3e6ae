// The incomplete beta function at points that BetaInc and BetaRatio both
// serve: mpmath's value, and what each routine gave when it was checked
// against it (pinned.hpp). Both branches of BetaInc's switch point
// (a + 1)/(a + b + 2), a = b = 10 on it (second branch), small and large
// parameters, a fraction that needs many steps (a = b = 50, x near the
// mean), and BetaRatio's long series (x = 0.01, b = 10).
#ifndef CHISQUARE_BETA_CASES_HPP
#define CHISQUARE_BETA_CASES_HPP

struct BetaCase {
    double x, a, b;
    double value;     // I_x(a, b) from mpmath, to 17 digits
    double beta_inc;  // BetaInc's output, pinned
    double ratio;     // BetaRatio's output with beta = LnBeta(a, b), pinned
};

inline const BetaCase kBetaCases[] = {
    {0.5, 2, 3, 0.6875, 0.68749999998965805, 0.68749999998965805},
    {0.3, 0.5, 0.5, 0.36901011956554536, 0.36901011954320695, 0.36901011956126101},
    {0.01, 0.1, 10, 0.82448967090669878, 0.82448967090838499, 0.82448967089071057},
    {0.2, 1, 1, 0.2, 0.1999999999980169, 0.1999999999980169},
    {0.9, 5, 2, 0.885735, 0.88573499999520855, 0.88573499999393879},
    {0.001, 0.5, 30, 0.19276269384046288, 0.1927626938428495, 0.192762693842845},
    {0.7, 30, 12, 0.40104779034960975, 0.40104779150191661, 0.40104779044226013},
    {0.45, 50, 60, 0.4642352914306036, 0.46423529455417412, 0.46423529152177195},
    {1e-10, 0.01, 0.02, 0.52972266975052518, 0.52972266975278981, 0.52972266975278937},
    {0.999, 200, 0.7, 0.67094310072925123, 0.67094310072278451, 0.67094310072270058},
    {0.5, 10, 10, 0.5, 0.50000000001373002, 0.50000000009864742},
    {0.25, 1e-3, 1e-3, 0.49945150751929401, 0.49945150751683437, 0.49945150752149392},
    {0.6, 1000, 700, 0.83781978620784703, 0.83781979483932578, 0.83781978620539754},
    {0.2, 3, 7, 0.261802496, 0.2618024960724743, 0.26180249602459044},
    {0.8, 2.5, 0.75, 0.4535839159397132, 0.45358391602038772, 0.4535839159402334},
};

#endif  // CHISQUARE_BETA_CASES_HPP
