// Typed calls of the BIOS services: video (INT 10h), keyboard (INT 16h),
// equipment list (INT 11h, the carrier of the resident service call) and
// time of day (INT 1Ah).
#pragma once
#include <stdint.h>
#include "platform/bios_data.h"
#include "platform/key_code.h"

namespace video {

struct Cursor {
    uint8_t row, column;
};

// Some video BIOSes lose BP, SI and DI; every call keeps them itself.
inline void set_cursor(uint8_t page, Cursor at) {
    asm volatile("push %%ebp\n\tint $0x10\n\tpop %%ebp"
                 :
                 : "a"(uint16_t(0x0200)), "b"(uint16_t(page << 8)), "d"(uint16_t(at.row << 8 | at.column))
                 : "esi", "edi", "cc", "memory");
}

struct CursorState {
    Cursor position;
    uint16_t shape;
};
inline CursorState cursor(uint8_t page) {
    uint16_t cx, dx;
    asm volatile("push %%ebp\n\tint $0x10\n\tpop %%ebp"
                 : "=c"(cx), "=d"(dx)
                 : "a"(uint16_t(0x0300)), "b"(uint16_t(page << 8))
                 : "esi", "edi", "cc", "memory");
    return {{uint8_t(dx >> 8), uint8_t(dx)}, cx};
}

inline void set_cursor_shape(uint16_t shape) {
    asm volatile("push %%ebp\n\tint $0x10\n\tpop %%ebp"
                 :
                 : "a"(uint16_t(0x0100)), "c"(shape)
                 : "ebx", "edx", "esi", "edi", "cc", "memory");
}

// Character in the low byte, attribute in the high byte.
inline uint16_t read_cell(uint8_t page) {
    uint16_t ax = 0x0800;
    asm volatile("push %%ebp\n\tint $0x10\n\tpop %%ebp"
                 : "+a"(ax)
                 : "b"(uint16_t(page << 8))
                 : "ecx", "edx", "esi", "edi", "cc", "memory");
    return ax;
}

inline void write_cell(uint8_t page, uint16_t cell) {
    asm volatile("push %%ebp\n\tint $0x10\n\tpop %%ebp"
                 :
                 : "a"(uint16_t(0x0900 | uint8_t(cell))), "b"(uint16_t(page << 8 | cell >> 8)), "c"(uint16_t(1))
                 : "edx", "esi", "edi", "cc", "memory");
}

// Teletype output; BL is the colour used in graphics modes.
inline void teletype(uint8_t page, uint8_t character) {
    asm volatile("push %%ebp\n\tint $0x10\n\tpop %%ebp"
                 :
                 : "a"(uint16_t(0x0E00 | character)), "b"(uint16_t(page << 8 | 1))
                 : "ecx", "edx", "esi", "edi", "cc", "memory");
}

struct Mode {
    uint8_t mode, columns, page;
};
inline Mode mode() {
    uint16_t ax = 0x0F00, bx;
    asm volatile("push %%ebp\n\tint $0x10\n\tpop %%ebp"
                 : "+a"(ax), "=b"(bx)
                 :
                 : "ecx", "edx", "esi", "edi", "cc", "memory");
    return {uint8_t(ax), uint8_t(ax >> 8), uint8_t(bx >> 8)};
}

}  // namespace video

namespace keyboard {
// INT 16h read functions: 00h (standard) and 10h (enhanced).
inline KeyCode read(uint8_t function) {
    uint16_t ax = uint16_t(function << 8);
    asm volatile("int $0x16" : "+a"(ax) : : "cc", "memory");
    return KeyCode(ax);
}
}  // namespace keyboard

namespace time_of_day {
struct Ticks {
    uint32_t count;
    bool midnight;
};
inline Ticks ticks() {
    uint16_t ax = 0, cx, dx;
    asm volatile("int $0x1a" : "+a"(ax), "=c"(cx), "=d"(dx) : : "cc", "memory");
    return {uint32_t(cx) << 16 | dx, uint8_t(ax) != 0};
}

// The low word of the tick count: it changes at every tick, midnight
// included, when the count starts again from 0. The BIOS clears its midnight
// indicator as function 00h reports it, and DOS moves its date on only when
// it reads the indicator itself, so this read, made by code that merely
// waits for the clock, puts the indicator back: otherwise the day is lost.
[[gnu::section(".resident.text.tick_low_word")]] inline uint16_t tick_low_word() {
    uint16_t ax = 0, dx;
    asm volatile("int $0x1a\n\t"
                 "testb %%al, %%al\n\t"
                 "jz 1f\n\t"
                 "pushw %[bios]\n\t"
                 "popw %%fs\n\t"
                 "movb %%al, %%fs:%c[midnight]\n"
                 "1:"
                 : "+a"(ax), "=d"(dx)
                 : [bios] "i"(bios_data_segment.value), [midnight] "i"(offsetof(BiosData, midnight))
                 : "ecx", "cc", "memory");
    return dx;
}
}  // namespace time_of_day
