// The resident copy of a program of the series, found through its presence
// call, and the cells of its previous vectors that it names in its header:
// another program of the series can put its own handler there, below it, and
// take it out again.
#pragma once
#include <stdint.h>
#include "platform/far.h"

struct SeriesCopy {
    Segment segment;                   // 0 when no copy answered
    uint16_t previous_int11_cell = 0;  // 0 when the copy names none
    uint16_t previous_int16_cell = 0;

    bool resident() const { return segment.value != 0; }
    // The cell through which the copy passes calls of `vector` on, 0 for none.
    uint16_t cell_for(uint8_t vector) const {
        return vector == 0x11 ? previous_int11_cell : vector == 0x16 ? previous_int16_cell : 0;
    }
};

// Only MACPAD names cells, and only a copy of this version is trusted to.
SeriesCopy find_series_copy(uint16_t signature);

// A run never touches a resident copy of another version of itself: it
// says so, naming the program ("$"-ended), and ends with code 1. The check
// passes with no copy resident.
[[noreturn]] void exit_other_version(const char* name);
void refuse_other_version(Segment resident, const char* name);
