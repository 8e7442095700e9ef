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
