// The interrupt entries of handlers.asm and what they keep.
#pragma once
#include <stdint.h>

#include "platform/far.h"
#include "platform/saved_registers.h"

extern "C" {
void macpad_int11_entry();
void macpad_int16_entry();
extern FarPtr previous_int11;
extern FarPtr previous_int16;
// Called by the INT 16h entry for functions 00h and 10h (the caller's AH);
// puts the key code into the caller's AX.
void serve_key_read(SavedRegisters& caller);
// The previous handler's read with that AX, made with interrupts on and on
// the stack of the program whose read this is.
uint16_t read_previous(uint16_t caller_ax);
}
