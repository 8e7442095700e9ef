// The shift keys that a key word can only have been typed with: Alt-F is
// 2100h only while Alt is down, Ctrl-A is a character 01h only with Ctrl.
// A program that asks the BIOS for the shift state while a scripted Alt-F
// waits to be read must find Alt held, or it takes the key for something
// else. The
// answer comes from the word alone. The tables are built here, at compile
// time, and the resident copy keeps them; it walks them in a few
// instructions of assembly (carried_shift.asm), the host tests with
// shown_of below, which takes the same steps. Portable.
#pragma once
#include <stdint.h>
#include "platform/bios_data.h"
#include "platform/key_code.h"

// The tables that the code reads at run time are read by PILEUP's resident
// part, so they lie in it; each in a section of its own, as an inline
// variable must be.
namespace carried_shift {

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

// A code's shift-flags bit, halved: three bits hold it, and both bytes of
// what INT 16h shows follow from it by a shift each (see shown_of).
constexpr uint8_t half_bit(Code code) {
    constexpr uint8_t bits[] = {0, shift_flag::left_shift, shift_flag::ctrl, shift_flag::alt};
    return static_cast<uint8_t>(bits[code] >> 1);
}

constexpr Code listed_code(unsigned scan) {
    for (const Run& run : extended_keys)
        if (scan >= run.first && scan <= run.last) return run.code;
    return none;
}

// The list as runs of equal codes over all 256 scan codes, one byte each:
// its code's half bit in the upper three bits, the run's length in the
// lower five. The runs cover every scan code, so a walk needs no bound of
// its own. Gives the number of runs and writes them to bytes if given.
inline constexpr unsigned longest_run = 31;
constexpr unsigned encode_runs(uint8_t* bytes = nullptr) {
    unsigned count = 0;
    for (unsigned scan = 0, length; scan < 256; scan += length, ++count) {
        const Code code = listed_code(scan);
        length = 1;
        while (scan + length < 256 && length < longest_run && listed_code(scan + length) == code) ++length;
        if (bytes) bytes[count] = static_cast<uint8_t>(half_bit(code) << 5 | length);
    }
    return count;
}
struct Runs {
    uint8_t bytes[encode_runs()];
};
constexpr Runs build_runs() {
    Runs runs{};
    encode_runs(runs.bytes);
    return runs;
}
inline constexpr Runs extended_runs = build_runs();

// The control characters that a key of their own types without Ctrl
// (Backspace, Tab, Enter, Esc) count as Ctrl only with their letter's scan
// code: a script's <nt> is Enter, not Ctrl-M. So does the character 7Fh,
// which only Ctrl-Backspace types with Backspace's scan code. Any other
// character below 20h comes only with Ctrl, any other from 20h up without
// it. The scan codes stand behind the characters, as the resident walk
// expects.
struct Twins {
    uint8_t characters[5];
    uint8_t scans[5];
};
inline constexpr Twins ctrl_twins{{0x08, 0x09, 0x0D, 0x1B, 0x7F}, {0x23, 0x17, 0x32, 0x1A, 0x0E}};

// What INT 16h shows for the shift key the word comes only with: the
// shift-flags bits (functions 02h and 12h, AL) in the low byte, function
// 12h's Left Ctrl and Left Alt bits (AH) in the high byte; Shift has no bit
// there. Zero for a word that comes with none.
static_assert(extended_shift_flag::left_ctrl == shift_flag::ctrl >> 2 &&
              extended_shift_flag::left_alt == shift_flag::alt >> 2 && (shift_flag::left_shift >> 2) == 0);
constexpr uint16_t shown_of(KeyCode key) {
    const uint8_t character = key.character();
    uint8_t half = half_bit(ctrl);
    if (character == 0 || character == 0xE0) {
        uint8_t scan = key.scan();
        const uint8_t* run = extended_runs.bytes;
        while (scan >= (*run & longest_run)) scan = static_cast<uint8_t>(scan - (*run++ & longest_run));
        half = *run >> 5;
    } else {
        if (character >= 0x20) half = 0;
        for (unsigned i = 0; i < sizeof ctrl_twins.characters; ++i)
            if (ctrl_twins.characters[i] == character) half = ctrl_twins.scans[i] == key.scan() ? half_bit(ctrl) : 0;
    }
    return static_cast<uint16_t>((half >> 1) << 8 | half << 1);
}

}  // namespace carried_shift
