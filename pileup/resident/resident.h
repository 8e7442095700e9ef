// What the resident part of PILEUP consists of, as the start-up part sees it
// in its own image and, at the same offsets, in the resident copy.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "common/key_code.h"
#include "pileup/resident/key_ring.h"
#include "platform/far.h"

inline constexpr uint16_t key_script_name_bytes = 90;

// The switch words are the first two bytes of each hook's code: FA 90 (CLI,
// NOP) and FB 90 (STI, NOP) let the hook run; EB F9 jumps back onto the far
// jump through the previous vector that stands in front of the hook.
namespace switch_word {
inline constexpr uint16_t capture_on = 0x90FA;
inline constexpr uint16_t service_on = 0x90FB;
inline constexpr uint16_t off = 0xF9EB;
}  // namespace switch_word

// AX of the buffer control service's short form, which asks for no
// signature: DL alone names the function.
inline constexpr uint16_t short_form_call = 0xC0DE;

extern "C" {
extern char key_script_name[key_script_name_bytes];
extern KeyRing key_ring;
extern FarPtr previous_int9, previous_int11, previous_int16;
// The shift keys that the key last read carries by its code, when a key
// script or an append brought it: shift-flags bits in the low byte, the
// Left Ctrl and Left Alt bits of INT 16h function 12h in the high byte.
// Zero after a typed key, whose shift keys the BIOS reports itself.
extern uint16_t scripted_shift;
// The hooks' first code bytes; the entry points are their addresses.
extern uint16_t capture_switch, service_switch;
void keystroke_capture();
void keyboard_service();
void control_entry();
}

// Head, tail and slots: the block that a hand-over copies as a whole.
inline constexpr uint16_t ring_block_offset = offsetof(KeyRing, head);
inline constexpr uint16_t ring_block_bytes = sizeof(KeyRing) - ring_block_offset;
static_assert(ring_block_bytes == 1092);
