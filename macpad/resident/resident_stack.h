// The resident stack: the interception's steps and the menu run on it,
// inside the resident copy. Until the program goes resident the same bytes, and the
// menu's saved row right behind them (the linker script keeps the two
// together), hold the installation banner, a "$"-ended message.
#pragma once
#include <stddef.h>
#include <stdint.h>

// At least twice the deepest use measured anywhere: a beep inside a key
// read of the menu, 214 bytes on SeaBIOS with its video BIOS, 212 on
// DOSBox's BIOS without one, 206 in the emulated PC (there also when a read
// from inside an interrupt opened the menu while a program waited); the
// rest is for other programs' interrupt handlers. Reads wait for their keys
// on their callers' stacks, so the interrupts of a wait do not come here.
// The banner needs at least 547 bytes here, which is what is kept.
inline constexpr size_t resident_stack_bytes = 548;

struct ResidentStack {
    char bytes[resident_stack_bytes];
};
extern "C" ResidentStack resident_stack;
