#include "macpad/resident/macro_table.h"

// Slot numbers are held in full registers here: narrower counters cost an
// extension at every index.

uint8_t MacroTable::lookup(KeyCode key) const {
    const unsigned used = in_use();
    for (unsigned slot = 0; slot < used; ++slot) {
        if (head.triggers[slot] == key) return static_cast<uint8_t>(slot);
    }
    return no_slot;
}

void MacroTable::overwrite(uint8_t slot, KeyCode key) {
    if (slot < in_use()) head.triggers[slot] = key;
}

void MacroTable::clear_all() {
    head.count = 0;
    for (KeyCode& trigger : head.triggers) trigger = KeyCode{};
}
