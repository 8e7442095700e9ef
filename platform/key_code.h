// A key code as the BIOS keyboard service returns it: scan code in the high
// byte, character in the low byte. Always compared as a whole word.
#pragma once
#include <stdint.h>

struct KeyCode {
    uint16_t word = 0;

    constexpr KeyCode() = default;
    constexpr explicit KeyCode(uint16_t w) : word(w) {}
    static constexpr KeyCode of(uint8_t scan, uint8_t character) {
        return KeyCode(static_cast<uint16_t>(scan << 8 | character));
    }
    constexpr uint8_t scan() const { return static_cast<uint8_t>(word >> 8); }
    constexpr uint8_t character() const { return static_cast<uint8_t>(word); }
    constexpr bool is_zero() const { return word == 0; }
    friend constexpr bool operator==(KeyCode, KeyCode) = default;
};
static_assert(sizeof(KeyCode) == 2);

// The words that the 101-key keyboard's own keys leave in the BIOS buffer,
// and what the BIOS's standard functions (00h, 01h) make of them, which
// know only the 84-key keyboard's keys: the separate cursor block's
// character E0h becomes 00h, keypad Enter and / (scan byte E0h) get the
// main keys' scan codes, and the keys it lacks (scan codes above 84h, F11
// and F12 first, and the Alt keys marked with the character F0h) are
// dropped as if never typed, where a read or a peek goes on to the next
// key. The enhanced functions (10h, 11h) give every key, the mark F0h
// cleared to 00h. BIOSes differ in the dropping: some hand those keys to
// the standard functions too (with F0h cleared), so PILEUP's installation
// asks the BIOS (bios_keeps, pileup/resident/resident.h) and PILEUP gives
// what that BIOS gives.
namespace enhanced_key {
inline constexpr uint8_t last_standard_scan = 0x84;  // Ctrl-PgUp
inline constexpr uint8_t keypad_scan = 0xE0;
inline constexpr uint8_t keypad_enter_scan = 0x1C, keypad_slash_scan = 0x35;
inline constexpr uint8_t grey_character = 0xE0;
inline constexpr uint8_t alt_character = 0xF0;
// Bits of bios_keeps: the standard functions give these keys too.
inline constexpr uint8_t keeps_high_scans = 0x01, keeps_alt_characters = 0x02;

struct Shown {
    bool shown;  // false: the function drops the word
    KeyCode key;
};

// What the function shows of a word of the BIOS buffer (not a special word).
constexpr Shown shown_by(KeyCode key, bool enhanced, uint8_t bios_keeps) {
    const uint8_t scan = key.scan(), character = key.character();
    if (!enhanced) {
        if (scan == keypad_scan)
            return {true, KeyCode::of(character == '\r' || character == '\n' ? keypad_enter_scan : keypad_slash_scan,
                                      character)};
        if (scan > last_standard_scan && !(bios_keeps & keeps_high_scans)) return {false, key};
        if (scan != 0 && character == grey_character) return {true, KeyCode::of(scan, 0)};
        if (scan != 0 && character == alt_character && !(bios_keeps & keeps_alt_characters)) return {false, key};
    }
    if (scan != 0 && character == alt_character) return {true, KeyCode::of(scan, 0)};
    return {true, key};
}
}  // namespace enhanced_key
