// Taking a resident copy out of memory: every vector it hooked gets back the
// handler that was there before it, and its memory blocks are freed. Only
// when each of those chains still leads to the copy at a place the copy can
// be unlinked from: the vector itself, or the cell of the other program of
// the series that holds the vector and names that cell. Anything else that
// hooked a vector later may have kept the copy's address, so then nothing
// is changed and the message names the vector.
#pragma once
#include <stdint.h>
#include "common/series_copy.h"

namespace removal {

inline constexpr uint8_t most_hooks = 3;

// One hook of the copy, as offsets in its segment (the same as in this
// image): its entry, and the cell that holds the handler to put back.
struct Hook {
    uint8_t vector;
    uint16_t entry;
    uint16_t previous_cell;
};

struct Copy {
    Segment segment;
    const char* name;         // "PILEUP.EXE$"
    SeriesCopy other;         // the other program of the series
    const char* other_name;
};

// Ends the program: exit code 0 with `removed`, or 1 with the reason.
[[noreturn]] void remove(const Copy& copy, const Hook* hooks, uint8_t count, const char* removed);

template <uint8_t N>
[[noreturn]] void remove(const Copy& copy, const Hook (&hooks)[N], const char* removed) {
    static_assert(N <= most_hooks);
    remove(copy, hooks, N, removed);
}

}  // namespace removal
