// The resident stack: the interception and the menu run on it, inside the
// resident copy.
#pragma once
#include <stddef.h>
#include <stdint.h>

// At least twice the deepest use measured anywhere: a beep inside a key
// read of the menu, 218 to 228 bytes on SeaBIOS with its video BIOS (the
// BIOS's own interrupts add to it), 220 on DOSBox's BIOS without one, 214 in
// the emulated PC (there also when a read from inside an interrupt opened
// the menu while a program waited). Twice 228 would leave nothing for a
// second interrupt of the BIOS's nested in the first, or for other
// programs' interrupt handlers: 496 keeps 40 bytes beyond it. Reads wait for
// their keys on their callers' stacks, so the interrupts of a wait do not
// come here.
inline constexpr size_t resident_stack_bytes = 496;

struct ResidentStack {
    char bytes[resident_stack_bytes];
};
extern "C" ResidentStack resident_stack;
