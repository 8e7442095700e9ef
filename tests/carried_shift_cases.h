// Key words and the shift key each can only be typed with, written out from
// the PC keyboard's codes (not from PILEUP's table), for the host tests of
// the table and the emulated-PC tests of INT 16h functions 02h and 12h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace carried_shift_cases {

enum class Held : uint8_t { none, shift, ctrl, alt };

struct Case {
    uint16_t word;
    Held held;
};

// Scan codes of the letters, a to z.
inline constexpr uint8_t letter_scan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                            0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                            0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

inline std::vector<Case> all() {
    std::vector<Case> c;
    auto key = [&](uint16_t word, Held held) { c.push_back({word, held}); };
    auto run = [&](uint8_t first, uint8_t last, Held held) {
        for (unsigned scan = first; scan <= last; ++scan) key(uint16_t(scan << 8), held);
    };
    for (int i = 0; i < 26; ++i) {
        key(uint16_t(letter_scan[i] << 8), Held::alt);                  // Alt-A: 1E00h
        key(uint16_t(letter_scan[i] << 8 | (i + 1)), Held::ctrl);       // Ctrl-A typed: 1E01h
        const bool own_key = i + 1 == 0x08 || i + 1 == 0x09 || i + 1 == 0x0D;
        key(uint16_t(i + 1), own_key ? Held::none : Held::ctrl);        // a script's <^a>: 0001h
    }
    run(0x78, 0x83, Held::alt);  // Alt-1 .. Alt-0, Alt-minus, Alt-equals
    run(0x68, 0x71, Held::alt);  // Alt-F1 .. Alt-F10
    run(0x8B, 0x8C, Held::alt);  // Alt-F11, Alt-F12
    for (uint16_t w : {0x0100, 0x0E00, 0x1A00, 0x1B00, 0x1C00, 0x2700, 0x2800, 0x2900, 0x2B00, 0x3300,
                       0x3400, 0x3500, 0x3700, 0x4A00, 0x4E00, 0x9700, 0x9800, 0x9900, 0x9B00, 0x9D00,
                       0x9F00, 0xA000, 0xA100, 0xA200, 0xA300, 0xA400, 0xA500, 0xA600})
        key(w, Held::alt);  // Esc, Backspace, [ ] Enter ; ' ` \ , . /, keypad * - +, cursor keys, Tab
    run(0x54, 0x5D, Held::shift);  // Shift-F1 .. Shift-F10
    run(0x87, 0x88, Held::shift);  // Shift-F11, Shift-F12
    key(0x0F00, Held::shift);      // Shift-Tab
    run(0x5E, 0x67, Held::ctrl);   // Ctrl-F1 .. Ctrl-F10
    run(0x89, 0x8A, Held::ctrl);   // Ctrl-F11, Ctrl-F12
    run(0x72, 0x77, Held::ctrl);   // Ctrl-PrtSc, Left, Right, End, PgDn, Home
    key(0x8400, Held::ctrl);       // Ctrl-PgUp
    run(0x8D, 0x96, Held::ctrl);   // Ctrl-Up, keypad - 5 +, Down, Ins, Del, Tab, keypad / *
    for (uint16_t w : {0x73E0, 0x74E0, 0x75E0, 0x76E0, 0x77E0, 0x84E0, 0x8DE0, 0x91E0, 0x92E0, 0x93E0})
        key(w, Held::ctrl);  // the separate cursor keys with Ctrl
    for (uint16_t w : {0x0300, 0x1A1B, 0x2B1C, 0x1B1D, 0x071E, 0x0C1F, 0x001C, 0x001D, 0x001E, 0x001F,
                       0x1C0A, 0xE00A, 0x0E7F})
        key(w, Held::ctrl);  // ^@, ^[ ^\ ^] ^^ ^_, Ctrl-Enter, Ctrl-keypad Enter, Ctrl-Backspace
    // Keys typed without a shift key, or with one the word does not show.
    for (uint16_t w : {0x0000, 0x0061, 0x1E61, 0x1E41, 0x0041, 0x0231, 0x0021, 0x3920, 0x0020, 0x1C0D,
                       0xE00D, 0x0F09, 0x0E08, 0x011B, 0x001B, 0x0A0D, 0x007F, 0x00E0, 0x00FF, 0x352F,
                       0xE02F, 0x4C00, 0x8500, 0x8600, 0x48E0, 0x4BE0, 0x47E0, 0x53E0, 0xA700, 0xFA00,
                       0xFB00, 0xFFFF})
        key(w, Held::none);
    run(0x3B, 0x44, Held::none);  // F1 .. F10
    for (uint8_t scan : {0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53})
        key(uint16_t(scan << 8), Held::none);  // Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del
    return c;
}

// The shift-flags bits (0040:0017) and function 12h's second byte for each.
inline constexpr uint8_t flags_of(Held held) {
    return held == Held::alt ? 0x08 : held == Held::ctrl ? 0x04 : held == Held::shift ? 0x02 : 0x00;
}
inline constexpr uint8_t extended_of(Held held) {
    return held == Held::alt ? 0x02 : held == Held::ctrl ? 0x01 : 0x00;
}

}  // namespace carried_shift_cases
