// The resident stack: the interception and the menu run on it, inside the
// resident copy. Until the program goes resident the same bytes, and the
// menu's saved row right behind them (the linker script keeps the two
// together), hold the installation banner, a "$"-ended message.
#pragma once
#include <stddef.h>
#include <stdint.h>

// At least twice the deepest use measured anywhere: 256 bytes in the
// emulated PC (a beep inside a key read of the menu that a read from inside
// an interrupt opened while a program waited; 186 without such a read),
// about 206 on SeaBIOS with its video BIOS and 198 on DOSBox's BIOS without
// one; the rest is for other programs' interrupt handlers. Reads wait for their keys on their
// callers' stacks, so the interrupts of a wait do not come here. The
// banner needs at least 547 bytes here.
inline constexpr size_t resident_stack_bytes = 560;

struct ResidentStack {
    char bytes[resident_stack_bytes];
};
extern "C" ResidentStack resident_stack;
