// The BIOS data area at 0040:0000 and the interrupt vector table at
// 0000:0000: every field the programs touch, named once.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "platform/far.h"

inline constexpr Segment bios_data_segment{0x0040};
inline constexpr Segment vector_table_segment{0x0000};

// Shift-flags byte bits (0040:0017).
namespace shift_flag {
inline constexpr uint8_t right_shift = 0x01;
inline constexpr uint8_t left_shift = 0x02;
inline constexpr uint8_t ctrl = 0x04;
inline constexpr uint8_t alt = 0x08;
inline constexpr uint8_t scroll_lock = 0x10;
inline constexpr uint8_t num_lock = 0x20;
inline constexpr uint8_t caps_lock = 0x40;
inline constexpr uint8_t insert = 0x80;
inline constexpr uint8_t lock_mask = 0x70;
}  // namespace shift_flag

// Bits of the second byte that INT 16h function 12h returns (AH).
namespace extended_shift_flag {
inline constexpr uint8_t left_ctrl = 0x01;
inline constexpr uint8_t left_alt = 0x02;
}  // namespace extended_shift_flag

struct BiosData {
    uint8_t other_00[0x17];
    uint8_t shift_flags;          // 0x17
    uint8_t shift_flags_2;        // 0x18
    uint8_t alt_keypad;           // 0x19
    uint16_t buffer_head;         // 0x1A, offset within segment 0040h
    uint16_t buffer_tail;         // 0x1C
    uint16_t buffer_slots[16];    // 0x1E..0x3D
    uint8_t other_3e[0x49 - 0x3E];
    uint8_t video_mode;           // 0x49
    uint16_t screen_columns;      // 0x4A
    uint16_t page_bytes;          // 0x4C
    uint16_t page_start;          // 0x4E
    uint16_t cursor_position[8];  // 0x50, low byte column, high byte row
    uint16_t cursor_shape;        // 0x60
    uint8_t active_page;          // 0x62
    uint8_t other_63[0x6C - 0x63];
    uint32_t tick_count;          // 0x6C
    uint8_t midnight;             // 0x70
    uint8_t other_71[0x80 - 0x71];
    uint16_t buffer_start;        // 0x80
    uint16_t buffer_end;          // 0x82
    uint8_t last_row;             // 0x84, rows on screen minus one (EGA and later)
};
static_assert(offsetof(BiosData, shift_flags) == 0x17);
static_assert(offsetof(BiosData, buffer_head) == 0x1A);
static_assert(offsetof(BiosData, buffer_tail) == 0x1C);
static_assert(offsetof(BiosData, buffer_slots) == 0x1E);
static_assert(offsetof(BiosData, video_mode) == 0x49);
static_assert(offsetof(BiosData, cursor_position) == 0x50);
static_assert(offsetof(BiosData, active_page) == 0x62);
static_assert(offsetof(BiosData, tick_count) == 0x6C);
static_assert(offsetof(BiosData, midnight) == 0x70);
static_assert(offsetof(BiosData, buffer_start) == 0x80);
static_assert(offsetof(BiosData, buffer_end) == 0x82);
static_assert(offsetof(BiosData, last_row) == 0x84);

// The keyboard buffer's ends where BIOSes before the AT keep it, without
// the two words at 0040:0080 and 0040:0082 that say where it lies.
inline constexpr uint16_t standard_buffer_start = offsetof(BiosData, buffer_slots);
inline constexpr uint16_t standard_buffer_end = standard_buffer_start + sizeof(BiosData::buffer_slots);
static_assert(standard_buffer_start == 0x1E && standard_buffer_end == 0x3E);

// The standard entry of the PC BIOS keyboard-interrupt handler, the same in
// every PC compatible ROM.
inline constexpr FarPtr rom_keyboard_handler{0xE987, Segment(0xF000)};

// Interrupt vector table entries.
inline constexpr uint16_t vector_offset(uint8_t interrupt) { return static_cast<uint16_t>(interrupt * 4); }
static_assert(vector_offset(0x09) == 0x24 && vector_offset(0x16) == 0x58);

// The vector table read and written in place, for hooks that must change
// together while interrupts are off.
namespace vector_table {
inline FarPtr read(uint8_t interrupt) { return far_memory::read_far_ptr(vector_table_segment, vector_offset(interrupt)); }
inline void write(uint8_t interrupt, FarPtr handler) {
    far_memory::write_far_ptr(vector_table_segment, vector_offset(interrupt), handler);
}
}  // namespace vector_table
