// The resident data in front of the hooks, in the order of the image: the
// key-script file-name buffer, then the key ring.
#include "pileup/resident/resident.h"

extern "C" {
[[gnu::section(".resident.1")]] char key_script_name[key_script_name_bytes] = {};
[[gnu::section(".resident.2")]] KeyRing key_ring = {};
}
