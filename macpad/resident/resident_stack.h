// The resident stack: the interception and the menu run on it, inside the
// resident copy.
#pragma once
#include <stddef.h>
#include <stdint.h>

// At least twice the deepest use measured anywhere: 244 bytes in the
// emulated PC (a beep inside a key read of the menu that a read from inside
// an interrupt opened while a program waited), about 210 on SeaBIOS with its
// video BIOS and 202 on DOSBox's BIOS without one; the rest is for other
// programs' interrupt handlers. Reads wait for their keys on their callers'
// stacks, so the interrupts of a wait do not come here.
inline constexpr size_t resident_stack_bytes = 496;

struct ResidentStack {
    char bytes[resident_stack_bytes];
};
extern "C" ResidentStack resident_stack;
