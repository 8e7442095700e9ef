// The interrupt entries of handlers.asm and what they keep.
#pragma once
#include <stdint.h>

#include "platform/far.h"

extern "C" {
void macpad_int11_entry();
void macpad_int16_entry();
extern FarPtr previous_int11;
extern FarPtr previous_int16;
// Called by the INT 16h entry for functions 00h and 10h (AH, with AL 0);
// gives the key code for the caller.
uint16_t serve_key_read(uint16_t function_ax);
// The previous handler's read (AH = the function), made with interrupts on
// and on the stack of the program whose read this is.
uint16_t read_previous(uint16_t ax);
}
