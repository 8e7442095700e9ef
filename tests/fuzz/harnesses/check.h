// What every harness shares: a failed comparison with its model ends the run
// the way a sanitizer does, so libFuzzer keeps the input that shows it.
#pragma once
#include <cstdio>
#include <cstdlib>

inline void check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "model and code differ: %s\n", what);
    std::abort();
}
