// The interrupt entries of handlers.asm and what they keep.
#pragma once
#include <stdint.h>

#include "platform/far.h"

extern "C" {
void macpad_int11_entry();
void macpad_int16_entry();
extern FarPtr previous_int11;
extern FarPtr previous_int16;
// Called by the INT 16h entry for functions 00h and 10h with the caller's
// EAX (AH the function); gives the key code for the caller.
uint16_t serve_key_read(uint32_t caller_eax);
// The previous handler's read with that EAX, made with interrupts on and on
// the stack of the program whose read this is.
uint16_t read_previous(uint32_t caller_eax);
}
