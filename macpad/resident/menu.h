// The pop-up menu's saved screen row: 80 cells, character in the low byte,
// attribute in the high byte. Before the program goes resident its first
// word is free for the two-byte INT 27h instruction.
#pragma once
#include <stdint.h>

inline constexpr uint8_t menu_columns = 80;
struct SavedRow {
    uint16_t cells[menu_columns];
};
// Defined with the resident stack, which the linker script keeps in front
// of it.
extern SavedRow saved_row;
