// The resident stack: the interception and the menu run on it, inside the
// resident copy.
#pragma once
#include <stddef.h>
#include <stdint.h>

// At least twice the deepest use measured anywhere: a beep inside a key
// read of the menu, 218 to 228 bytes on SeaBIOS with its video BIOS (the
// BIOS's own interrupts add to it), 220 on DOSBox's BIOS without one, 214 in
// the emulated PC (there also when a read from inside an interrupt opened
// the menu while a program waited); the rest is for other programs'
// interrupt handlers. Reads wait for their keys on their callers' stacks, so
// the interrupts of a wait do not come here.
inline constexpr size_t resident_stack_bytes = 456;

struct ResidentStack {
    char bytes[resident_stack_bytes];
};
extern "C" ResidentStack resident_stack;
