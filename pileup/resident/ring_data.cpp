// The key ring, the first of the resident data in front of the hooks.
#include "pileup/resident/resident.h"

extern "C" {
[[gnu::section(".resident.2")]] KeyRing key_ring = {};
}
