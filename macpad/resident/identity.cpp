#include "macpad/resident/identity.h"

extern "C" {
[[gnu::section(".resident.data")]] char file_name_buffer[file_name_buffer_size];
[[gnu::section(".resident.rodata")]] const char identification_text[] = "MACPAD v 1.0";
}
