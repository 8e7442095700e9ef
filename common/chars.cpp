/*
 * Pairs the upper-cased byte with whether it was an ASCII letter.
 */
#include "common/chars.h"

UpperResult to_upper(uint8_t c) { return {upper_case(c), is_lower(c) || is_upper(c)}; }
