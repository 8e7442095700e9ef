#include "macpad/resident/macro_table.h"

#include "platform/word_scan.h"

// Slot numbers are held in full registers here: narrower counters cost an
// extension at every index.

// The menu's lookup of the trigger it is given; the interception scans the
// triggers itself (handlers.asm).
[[gnu::section(".resident.text")]] uint8_t MacroTable::lookup(KeyCode key) const {
    unsigned slot;
    return word_scan::find(head.triggers, in_use(), key, slot) ? static_cast<uint8_t>(slot) : no_slot;
}
