// The resident stack: the interception and the menu run on it, inside the
// resident copy. Until the program goes resident the same bytes hold the
// installation banner, a "$"-ended message.
#pragma once
#include <stddef.h>

inline constexpr size_t resident_stack_bytes = 776;

struct ResidentStack {
    char bytes[resident_stack_bytes];
};
extern "C" ResidentStack resident_stack;
