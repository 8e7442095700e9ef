#include "common/chars.h"

UpperResult to_upper(uint8_t c) {
    if (is_lower(c)) return {static_cast<uint8_t>(c - 0x20), true};
    return {c, is_upper(c)};
}
