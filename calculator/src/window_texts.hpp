// The texts of the calculator's Help and About boxes: shown by the program
// and checked by its end-to-end test.
#ifndef KESTRUNE_WINDOW_TEXTS_HPP
#define KESTRUNE_WINDOW_TEXTS_HPP

inline constexpr char kHelpCaption[] = "Kestrune Help";
inline constexpr char kHelpText[] =
    "Edit the value and degrees of freedom fields\n"
    "and the probability of a chi-square value as\n"
    "high or higher than the one entered is displayed";

inline constexpr char kAboutCaption[] = "About Kestrune";
inline constexpr char kAboutText[] =
    "Kestrune\n"
    "The upper-tail probability of the chi-square distribution\n"
    "for a value and its degrees of freedom\n"
    "\n"
    "Written by the Kestrune developers";

#endif  // KESTRUNE_WINDOW_TEXTS_HPP
