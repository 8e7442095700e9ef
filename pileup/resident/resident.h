// What the resident part of PILEUP consists of, as the start-up part sees it
// in its own image and, at the same offsets, in the resident copy.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "common/series_service.h"
#include "pileup/resident/key_ring.h"
#include "platform/bios_data.h"
#include "platform/far.h"
#include "platform/key_code.h"

// The key script's file name, as the options give it. The start-up part
// alone reads it: it lies there, behind the resident part, and the resident
// header's name buffer position names it in the program's own layout, as
// the start-up position names the start-up code.
inline constexpr uint16_t key_script_name_bytes = 90;

// Ctrl and Left Shift held, Alt and Right Shift up: a keystroke empties the
// ring instead of adding to it.
inline constexpr uint8_t flush_chord_mask = 0x0F;
inline constexpr uint8_t flush_chord = shift_flag::ctrl | shift_flag::left_shift;

extern "C" {
extern char key_script_name[key_script_name_bytes];
extern KeyRing key_ring;
// What the installation learned of the BIOS's standard functions: the
// bits enhanced_key::keeps_high_scans and keeps_alt_characters.
extern uint8_t bios_keeps;
extern FarPtr previous_int9, previous_int11, previous_int16;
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
