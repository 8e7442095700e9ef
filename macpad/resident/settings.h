// What the resident copy keeps for a later run of MACPAD to change: the
// settings and the macro table. Both copies hold them at the same offsets,
// so the start-up part reaches a resident copy's fields through the offsets
// of its own.
#pragma once
#include <stdint.h>

#include "macpad/resident/macro_table.h"
#include "platform/bios_data.h"
#include "platform/key_code.h"

inline constexpr KeyCode default_hot_key{0x3200};  // Alt-M

// Activation lock values, each the shift-flags bit of the lock that must be
// on alone. The K option chooses Scroll Lock or Caps Lock; Num Lock is only
// the default.
inline constexpr uint8_t lock_scroll = shift_flag::scroll_lock;
inline constexpr uint8_t lock_num = shift_flag::num_lock;
inline constexpr uint8_t lock_caps = shift_flag::caps_lock;
inline constexpr uint8_t default_activation_lock = lock_num;

extern KeyCode hot_key;
// Macros play while the shift flags masked with the lock mask equal this.
extern uint8_t activation_lock;
// menu_row: see screen.h.

// The whole 4,160-byte image. Its head is an empty table in the program
// file; its bodies are where the start-up code lies until the program goes
// resident (the linker script places both).
extern "C" MacroTable macro_table;
