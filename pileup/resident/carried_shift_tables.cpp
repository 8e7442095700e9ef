// The tables that carried_shift_of (carried_shift.asm) walks, built at
// compile time and kept resident.
#include "pileup/resident/carried_shift.h"

extern "C" {
extern const carried_shift::Runs carried_shift_runs;
extern const carried_shift::Twins carried_shift_twins;
[[gnu::section(".resident.rodata")]] const carried_shift::Runs carried_shift_runs = carried_shift::extended_runs;
[[gnu::section(".resident.rodata")]] const carried_shift::Twins carried_shift_twins = carried_shift::ctrl_twins;
}
static_assert(sizeof carried_shift_twins.characters == 5, "the count that carried_shift.asm scans");
