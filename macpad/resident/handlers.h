// The interrupt entries of handlers.asm and what they keep.
#pragma once
#include <stdint.h>

#include "platform/far.h"

extern "C" {
void macpad_int11_entry();
void macpad_int16_entry();
extern FarPtr previous_int11;
extern FarPtr previous_int16;
// A step of a key read that the INT 16h entry does not take itself, for the
// key read. Gives that key back for the caller, or the next key read (by
// read_previous), for the entry to test unless it is a macro's next key.
uint16_t serve_step(uint16_t key);
// What the entry leaves for the step: the read's function, and for a
// trigger that its scan found the offset of its body, else 0.
extern uint8_t read_function;
extern uint16_t trigger_body;
// The previous handler's read with that AX, made with interrupts on and on
// the stack of the program whose read this is; comes back with read_function
// set to AH again and a macro's next key counted, with interrupts off while
// more of the macro's keys wait, else on.
uint16_t read_previous(uint16_t caller_ax);
}
