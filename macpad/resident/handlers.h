// The interrupt entries of handlers.asm and what they keep.
#pragma once
#include "platform/far.h"

extern "C" {
void macpad_int11_entry();
void macpad_int16_entry();
extern FarPtr previous_int11;
extern FarPtr previous_int16;
// Called by the INT 16h entry for functions 00h and 10h; gives the key code
// for the caller.
uint16_t serve_key_read(uint8_t function);
}
