// Character classes: plain ASCII, bytes compared unsigned; 80h-FFh belong
// to no class.
#pragma once
#include <stdint.h>

constexpr bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }
constexpr bool is_lower(uint8_t c) { return c >= 'a' && c <= 'z'; }
constexpr bool is_upper(uint8_t c) { return c >= 'A' && c <= 'Z'; }

struct UpperResult {
    uint8_t character;
    bool was_letter;
};
// A lowercase letter becomes its uppercase letter; every other byte comes
// back unchanged. The answer tells whether it was a letter at all.
UpperResult to_upper(uint8_t c);
