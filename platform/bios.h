// Typed calls of the BIOS services: video (INT 10h), keyboard (INT 16h),
// equipment list (INT 11h, the carrier of the resident service call) and
// time of day (INT 1Ah).
#pragma once
#include <stdint.h>
#include "platform/bios_data.h"
#include "platform/key_code.h"

namespace video {

// Some video BIOSes lose BP, SI and DI; every call keeps them itself.

// Functions (AH) that code passes to call_on_page().
inline constexpr uint16_t place_cursor = 0x0200, read_cell_function = 0x0800, write_cell_function = 0x0900,
                          teletype_output = 0x0E00;
// BL of teletype output: the colour used in graphics modes.
inline constexpr uint8_t teletype_colour = 1;

// A service on `page` (BH) with AH as in `function`, AL and BL the low and
// high byte of `cell`, DX as given and CX = 1 (the count of
// write_cell_function); AX comes back. Function 02h takes the row in DH and
// the column in DL, 08h gives the character in AL and the attribute in AH,
// 09h takes them as `cell`, 0Eh the character in AL and the graphics
// colour in BL.
inline uint16_t call_on_page(const uint8_t& page, uint16_t function, uint16_t cell, uint16_t dx) {
    asm volatile("movb %%bl, %%al\n\tmovb %%bh, %%bl\n\tmovb %[page], %%bh\n\tmovw $1, %%cx\n\t"
                 "push %%ebp\n\tint $0x10\n\tpop %%ebp"
                 : "+a"(function), "+b"(cell), "+d"(dx)
                 : [page] "m"(page)
                 : "ecx", "esi", "edi", "cc", "memory");
    return function;
}

// The cursor position on `page` (function 03h) as function 02h takes it
// in DX.
inline uint16_t cursor_word(const uint8_t& page) {
    uint16_t dx;
    asm volatile("movb %[page], %%bh\n\tmovb $3, %%ah\n\tpush %%ebp\n\tint $0x10\n\tpop %%ebp"
                 : "=d"(dx)
                 : [page] "m"(page)
                 : "eax", "ebx", "ecx", "esi", "edi", "cc", "memory");
    return dx;
}

// Function 01h, AL = 0; the shape (start line in CH, end line in CL) as
// an immediate.
template <uint16_t shape>
inline void set_cursor_shape() {
    asm volatile("movw $0x0100, %%ax\n\tmovw %[shape], %%cx\n\tpush %%ebp\n\tint $0x10\n\tpop %%ebp"
                 :
                 : [shape] "i"(shape)
                 : "eax", "ebx", "ecx", "edx", "esi", "edi", "cc", "memory");
}

// Function 02h on `page` with a word of cursor_word(), from memory.
inline void set_cursor_word(const uint8_t& page, const uint16_t& position) {
    asm volatile("movb %[page], %%bh\n\tmovw %[position], %%dx\n\tmovb $2, %%ah\n\t"
                 "push %%ebp\n\tint $0x10\n\tpop %%ebp"
                 :
                 : [page] "m"(page), [position] "m"(position)
                 : "eax", "ebx", "edx", "esi", "edi", "cc", "memory");
}

struct Mode {
    uint8_t mode, columns, page;
};
inline Mode mode() {
    uint16_t ax, bx;
    asm volatile("movb $0x0F, %%ah\n\tpush %%ebp\n\tint $0x10\n\tpop %%ebp"
                 : "=a"(ax), "=b"(bx)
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
// The same with the function byte taken from memory (AL = 0 as there).
inline KeyCode read_function_at(const uint8_t& function) {
    uint16_t ax;
    asm volatile("movb %1, %%ah\n\tmovb $0, %%al\n\tint $0x16" : "=a"(ax) : "m"(function) : "cc", "memory");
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
    uint16_t ax;
    asm volatile("movb $0, %%ah\n\t"
                 "int $0x1a\n\t"
                 "testb %%al, %%al\n\t"
                 "jz 1f\n\t"
                 "pushw %[bios]\n\t"
                 "popw %%fs\n\t"
                 "movb %%al, %%fs:%c[midnight]\n"
                 "1:\n\t"
                 "movw %%dx, %%ax"
                 : "=a"(ax)
                 : [bios] "i"(bios_data_segment.value), [midnight] "i"(offsetof(BiosData, midnight))
                 : "ecx", "edx", "cc", "memory");
    return ax;
}
}  // namespace time_of_day

// INT 15h, the system services, as far as a key wait uses them: the hook
// through which a BIOS that waits for a device tells a multitasker, which
// may run other tasks until the device's interrupt. A BIOS without a
// multitasker answers CF = 0 (or, without the hook, CF = 1 and AH = 86h).
namespace system_services {
inline constexpr uint8_t interrupt = 0x15;
inline constexpr uint16_t keyboard_busy = 0x9002;  // AH = 90h device busy, AL = 02h the keyboard
}  // namespace system_services
