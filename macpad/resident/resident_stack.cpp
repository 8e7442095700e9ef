/*
 * Gives the stack and the saved row separate sections, which the linker script orders.
 */
#include "macpad/resident/resident_stack.h"

#include "macpad/resident/menu.h"

extern "C" {
[[gnu::section(".resident.stack"), gnu::used]] alignas(4) ResidentStack resident_stack{};
}
[[gnu::section(".resident.stack.row"), gnu::used]] SavedRow saved_row{};
