// The shift keys that a key word can only have been typed with: Alt-F is
// 2100h only while Alt is down, Ctrl-A is a character 01h only with Ctrl.
// A program that reads a scripted Alt-F and then asks the BIOS for the shift
// state must find Alt held, or it takes the key for something else. The
// answer comes from the word alone, so the resident copy and the host tests
// run the same code. Portable.
#pragma once
#include <stdint.h>
#include "common/key_code.h"
#include "platform/bios_data.h"

// The tables that the code reads at run time are read by PILEUP's resident
// part, so they lie in it; each in a section of its own, as an inline
// variable must be.
namespace carried_shift {

// Two bits per scan code of a key without a character.
enum Code : uint8_t { none, shift, ctrl, alt };

struct Run {
    uint8_t first, last;
    Code code;
};

// Every extended key (character 00h, or E0h for the separate cursor keys of
// the enhanced keyboard) that comes only with Shift, Ctrl or Alt held.
inline constexpr Run extended_keys[] = {
    {0x01, 0x01, alt},   // Alt-Esc
    {0x03, 0x03, ctrl},  // Ctrl-2 (^@)
    {0x0E, 0x0E, alt},   // Alt-Backspace
    {0x0F, 0x0F, shift}, // Shift-Tab
    {0x10, 0x1C, alt},   // Alt-Q to Alt-], Alt-Enter
    {0x1E, 0x29, alt},   // Alt-A to Alt-', Alt-`
    {0x2B, 0x35, alt},   // Alt-\, Alt-Z to Alt-/
    {0x37, 0x37, alt},   // Alt-keypad *
    {0x4A, 0x4A, alt},   // Alt-keypad -
    {0x4E, 0x4E, alt},   // Alt-keypad +
    {0x54, 0x5D, shift}, // Shift-F1 to Shift-F10
    {0x5E, 0x67, ctrl},  // Ctrl-F1 to Ctrl-F10
    {0x68, 0x71, alt},   // Alt-F1 to Alt-F10
    {0x72, 0x77, ctrl},  // Ctrl-PrtSc, Ctrl-Left, Ctrl-Right, Ctrl-End, Ctrl-PgDn, Ctrl-Home
    {0x78, 0x83, alt},   // Alt-1 to Alt-0, Alt-minus, Alt-equals
    {0x84, 0x84, ctrl},  // Ctrl-PgUp
    {0x87, 0x88, shift}, // Shift-F11, Shift-F12
    {0x89, 0x8A, ctrl},  // Ctrl-F11, Ctrl-F12
    {0x8B, 0x8C, alt},   // Alt-F11, Alt-F12
    {0x8D, 0x96, ctrl},  // Ctrl-Up, Ctrl-keypad -, 5, +, Ctrl-Down, Ins, Del, Tab, keypad /, *
    {0x97, 0x99, alt},   // Alt-Home, Alt-Up, Alt-PgUp
    {0x9B, 0x9B, alt},   // Alt-Left
    {0x9D, 0x9D, alt},   // Alt-Right
    {0x9F, 0xA6, alt},   // Alt-End, Down, PgDn, Ins, Del, keypad /, Alt-Tab, Alt-keypad Enter
};
inline constexpr uint8_t extended_scan_end = 0xA7;

struct Packed {
    uint8_t bytes[(extended_scan_end + 3) / 4];
};
constexpr Packed pack() {
    Packed p{};
    for (const Run& run : extended_keys)
        for (unsigned scan = run.first; scan <= run.last; ++scan)
            p.bytes[scan / 4] = static_cast<uint8_t>(p.bytes[scan / 4] | run.code << (scan % 4 * 2));
    return p;
}
[[gnu::section(".resident.rodata.extended_codes")]] inline constexpr Packed extended_codes = pack();

// The control characters that a key of their own types without Ctrl
// (Backspace, Tab, Enter, Esc) count as Ctrl only with their letter's scan
// code: a script's <nt> is Enter, not Ctrl-M.
[[gnu::section(".resident.rodata.ctrl_letter_twins")]] inline constexpr KeyCode ctrl_letter_twins[] = {
    KeyCode(0x2308), KeyCode(0x1709), KeyCode(0x320D), KeyCode(0x1A1B)};
inline constexpr KeyCode ctrl_backspace{0x0E7F};

// Which shift key, if any, the key word comes only with.
constexpr Code code_of(KeyCode key) {
    uint8_t character = key.character();
    uint8_t scan = key.scan();
    if (character == 0 || character == 0xE0) {
        if (scan >= extended_scan_end) return none;
        return static_cast<Code>(extended_codes.bytes[scan / 4] >> (scan % 4 * 2) & 3);
    }
    if (character < 0x20) {
        for (KeyCode twin : ctrl_letter_twins)
            if (twin.character() == character) return twin == key ? ctrl : none;
        return ctrl;
    }
    return key == ctrl_backspace ? ctrl : none;
}

// What INT 16h shows for each code: the shift-flags bits (functions 02h
// and 12h, AL) in the low byte, function 12h's Left Ctrl and Left Alt bits
// (AH) in the high byte; Shift has no bit there.
constexpr uint16_t shown_as(uint8_t flags, uint8_t extended = 0) { return static_cast<uint16_t>(extended << 8 | flags); }
[[gnu::section(".resident.rodata.shown")]] inline constexpr uint16_t shown[] = {
    0,
    shown_as(shift_flag::left_shift),
    shown_as(shift_flag::ctrl, extended_shift_flag::left_ctrl),
    shown_as(shift_flag::alt, extended_shift_flag::left_alt),
};

}  // namespace carried_shift
