// What every harness shares: a failed comparison with its model ends the run
// the way a sanitizer does, so libFuzzer keeps the input that shows it; and
// the longest input the harness's format allows.
#pragma once
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

inline void check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "model and code differ: %s\n", what);
    std::abort();
}

// libFuzzer tries inputs of at most 4,096 bytes unless its -max_len says
// otherwise (or a seed is longer), which would leave the far end of a format
// untried. It reads its flags after LLVMFuzzerInitialize, so this puts the
// harness's own -max_len in front of them: a run by ctest, by
// scripts/fuzz.sh or by hand gets it, and a -max_len given on the command
// line still wins.
inline int put_max_len_first(int* argc, char*** argv, size_t bytes) {
    static std::string flag;
    static std::vector<char*> args;
    flag = "-max_len=" + std::to_string(bytes);
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, flag.data());
    args.push_back(nullptr);
    ++*argc;
    *argv = args.data();
    return 0;
}

#define FUZZ_MAX_LEN(bytes) \
    extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) { return put_max_len_first(argc, argv, (bytes)); }
