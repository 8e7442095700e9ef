// Character classes: plain ASCII, bytes compared unsigned; 80h-FFh belong
// to no class.
#pragma once
#include <stdint.h>

constexpr bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }
constexpr bool is_lower(uint8_t c) { return c >= 'a' && c <= 'z'; }

// a to z become A to Z, every other byte comes back unchanged. Inline, so
// that resident code has it without a call into the start-up part.
constexpr uint8_t upper_case(uint8_t c) { return is_lower(c) ? static_cast<uint8_t>(c - 0x20) : c; }
