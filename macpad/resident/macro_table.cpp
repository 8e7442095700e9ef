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

uint8_t MacroTable::add(KeyCode key) {
    if (is_full()) return no_slot;
    const unsigned slot = head.count;
    head.triggers[slot] = key;
    head.count = static_cast<uint16_t>(slot + 1);
    return static_cast<uint8_t>(slot);
}

void MacroTable::overwrite(uint8_t slot, KeyCode key) {
    if (slot < in_use()) head.triggers[slot] = key;
}

void MacroTable::remove(uint8_t slot) {
    const unsigned used = in_use();
    if (slot >= used) return;
    const unsigned last = used - 1;
    head.count = static_cast<uint16_t>(last);
    // Moving upward from the gap reads every word before it is overwritten.
    for (unsigned k = slot; k < last; ++k) {
        head.triggers[k] = head.triggers[k + 1];
        bodies[k] = bodies[k + 1];
    }
    head.triggers[last] = KeyCode{};
}

void MacroTable::clear_all() {
    head.count = 0;
    for (KeyCode& trigger : head.triggers) trigger = KeyCode{};
}
