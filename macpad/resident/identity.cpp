#include "macpad/resident/identity.h"

extern "C" {
char file_name_buffer[file_name_buffer_size];
const char identification_text[] = "MACPAD v 1.0";
}
