#include "macpad/resident/macro_table.h"

#include "platform/word_scan.h"

// Slot numbers are held in full registers here: narrower counters cost an
// extension at every index.

// Every key a program reads is looked up here while the activation lock is
// on, so the triggers are scanned by the CPU's string instruction.
[[gnu::section(".resident.text")]] uint8_t MacroTable::lookup(KeyCode key) const {
    unsigned slot;
    return word_scan::find(head.triggers, in_use(), key, slot) ? static_cast<uint8_t>(slot) : no_slot;
}
