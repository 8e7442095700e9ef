#include "macpad/resident/settings.h"

[[gnu::section(".resident.data")]] KeyCode hot_key = default_hot_key;
[[gnu::section(".resident.data")]] uint8_t activation_lock = default_activation_lock;

// The table's head as the program file holds it; the linker script puts it
// at macro_table and the bodies' area right behind it.
extern "C" {
[[gnu::section(".resident.table"), gnu::used]] MacroTableHead macro_table_head = fresh_macro_table_head();
}
