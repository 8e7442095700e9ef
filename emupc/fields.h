// Where the emulated PC keeps each field of the BIOS data area, of a
// program segment prefix and of a memory control block: named once for the
// machine and for the tests that look into it. Host code: it shares nothing
// with the programs' own platform headers, which are built for the DOS side.
#pragma once
#include <stdint.h>

namespace emupc {

// The BIOS data area, at 0040:0000; offsets within that segment.
namespace bda {
inline constexpr uint16_t segment = 0x0040;
inline constexpr uint16_t equipment = 0x10;         // word: INT 11h's answer
inline constexpr uint16_t memory_kib = 0x13;        // word: INT 12h's answer
inline constexpr uint16_t shift_flags = 0x17;       // INT 16h function 02h's answer
inline constexpr uint16_t keys_held = 0x18;         // the second shift-flags byte
inline constexpr uint16_t buffer_head = 0x1A;       // word: the next key to read
inline constexpr uint16_t buffer_tail = 0x1C;       // word: where the next key goes
inline constexpr uint16_t buffer_slots = 0x1E;      // 16 words, the buffer before the AT
inline constexpr uint16_t buffer_slots_end = 0x3E;
inline constexpr uint16_t video_mode = 0x49;
inline constexpr uint16_t screen_columns = 0x4A;    // word
inline constexpr uint16_t page_bytes = 0x4C;        // word
inline constexpr uint16_t page_start = 0x4E;        // word
inline constexpr uint16_t cursor_positions = 0x50;  // 8 words, one a page: row high, column low
inline constexpr uint16_t cursor_shape = 0x60;      // word
inline constexpr uint16_t active_page = 0x62;
inline constexpr uint16_t crtc_port = 0x63;         // word
inline constexpr uint16_t ticks_low = 0x6C;         // word: timer ticks since midnight
inline constexpr uint16_t ticks_high = 0x6E;        // word
inline constexpr uint16_t midnight = 0x70;          // set when the tick count wraps
inline constexpr uint16_t buffer_start = 0x80;      // word: where the keyboard buffer lies (AT)
inline constexpr uint16_t buffer_end = 0x82;        // word
inline constexpr uint16_t last_row = 0x84;          // rows on screen minus one
inline constexpr uint16_t character_height = 0x85;  // word: scan lines
inline constexpr uint16_t keyboard_type = 0x96;     // bit 4: an enhanced keyboard
static_assert(buffer_slots_end == buffer_slots + 16 * 2);
static_assert(ticks_high == ticks_low + 2);

// The cursor of a video page: its word among cursor_positions.
constexpr uint16_t cursor_position(int page) { return uint16_t(cursor_positions + 2 * (page & 7)); }
}  // namespace bda

// A program segment prefix: offsets from its segment.
namespace psp {
inline constexpr uint16_t bytes = 0x100;           // a .COM program starts behind it
inline constexpr uint16_t paragraphs = bytes / 16;  // an .EXE program's image follows
inline constexpr uint16_t int20 = 0x00;            // CD 20
inline constexpr uint16_t memory_end = 0x02;       // word: the segment behind the program's block
inline constexpr uint16_t saved_vectors = 0x0A;    // INT 22h, 23h and 24h as DOS set them
inline constexpr uint16_t parent = 0x16;           // word: the parent's PSP segment
inline constexpr uint16_t job_file_table = 0x18;   // 20 bytes: a DOS file a handle, FFh none
inline constexpr uint16_t environment = 0x2C;      // word: the environment block's segment
inline constexpr uint16_t handle_count = 0x32;     // word
inline constexpr uint16_t handle_table = 0x34;     // far pointer to the job file table
inline constexpr uint16_t dos_call = 0x50;         // CD 21 CB
inline constexpr uint16_t first_fcb = 0x5C;
inline constexpr uint16_t second_fcb = 0x6C;
inline constexpr uint16_t tail_length = 0x80;      // the command tail's length byte
inline constexpr uint16_t tail = 0x81;             // the tail, ended by a carriage return
inline constexpr uint16_t job_file_handles = 20;
static_assert(tail == tail_length + 1);
}  // namespace psp

// A memory control block, the paragraph in front of the block it describes.
namespace mcb {
inline constexpr uint16_t type = 0x00;        // more or last
inline constexpr uint16_t owner = 0x01;       // word: the owner's PSP segment, 0 for a free block
inline constexpr uint16_t paragraphs = 0x03;  // word: the block's size behind this paragraph
inline constexpr uint16_t name = 0x08;        // 8 bytes: the owner's name, 0-ended if shorter
inline constexpr uint16_t name_bytes = 8;
inline constexpr uint8_t more = 'M';
inline constexpr uint8_t last = 'Z';
}  // namespace mcb

}  // namespace emupc
