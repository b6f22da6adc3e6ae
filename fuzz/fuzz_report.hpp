// The report of a failed check in a fuzz target: the call under test,
// described before it runs, what failed and what it got.
#ifndef KESTRUNE_FUZZ_REPORT_HPP
#define KESTRUNE_FUZZ_REPORT_HPP

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

inline char g_call[512];  // the call under test

inline void Describe(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(g_call, sizeof g_call, format, args);
    va_end(args);
}

[[noreturn]] inline void Fail(const char* what, double got) {
    std::fprintf(stderr, "%s: %s, got %.17g\n", g_call, what, got);
    std::abort();
}

inline void Expect(bool ok, const char* what, double got) {
    if (!ok) Fail(what, got);
}

#endif  // KESTRUNE_FUZZ_REPORT_HPP
