// What the resident header points at besides the code: the file-name buffer
// of the latest S or L option and the identification text. Both stay in the
// resident part, where other programs can find them through the header.
#pragma once
#include <stdint.h>

// With its terminating zero; a longer name is cut to fit.
inline constexpr uint8_t file_name_buffer_size = 95;

extern "C" {
extern char file_name_buffer[file_name_buffer_size];
extern const char identification_text[];
}
