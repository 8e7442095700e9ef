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
// A step of a key read that the INT 16h entry does not take itself; the
// caller's AX is the key read. Gives the key to give in AX, or the next key
// read, for the entry to test, with step_gives 0.
void serve_step(SavedRegisters& caller);
// What the entry leaves for the step: the read's function, and for a
// trigger that its scan found the offset one past it in the table, else 0.
// Whether the step gives the key in AX to the caller.
extern uint8_t read_function;
extern uint16_t trigger_end;
extern uint8_t step_gives;
// The previous handler's read with that AX, made with interrupts on and on
// the stack of the program whose read this is; comes back with them off.
uint16_t read_previous(uint16_t caller_ax);
}
