/*
 * Turns command-line digits into a 32-bit number.
 */
#include "common/decimal.h"
#include "common/chars.h"

DecimalResult read_decimal(const uint8_t* text) {
    while (*text == ' ' || *text == '\t') ++text;
    if (!is_digit(*text)) return {false, 0, text};
    uint32_t value = 0;
    for (;; ++text) {
        uint8_t c = *text;
        // Reached only after a first digit: "3,500" gives 3500, while ",5" has already failed.
        if (c == ',') continue;
        if (!is_digit(c)) return {true, value, text};
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
}
