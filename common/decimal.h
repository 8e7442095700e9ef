// Decimal numbers on a command line.
#pragma once
#include <stdint.h>

struct DecimalResult {
    bool ok;
    uint32_t value;          // modulo 2^32; only meaningful when ok
    const uint8_t* position; // the character that ended the number, or the one that is not a digit
};

// Skips blanks and tabs, needs a digit, then takes digits and ignores commas;
// the first other character ends the number and is where the caller goes on.
DecimalResult read_decimal(const uint8_t* text);
