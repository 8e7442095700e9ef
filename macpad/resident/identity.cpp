/*
 * Places the identification string among the constants that stay resident.
 */
#include "macpad/resident/identity.h"

extern "C" {
[[gnu::section(".resident.rodata")]] const char identification_text[] = "MACPAD v 1.0";
}
