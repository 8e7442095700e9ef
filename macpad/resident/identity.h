// What the resident header points at besides the code: the file-name buffer
// of the latest S or L option and the identification text. The text stays in
// the resident part, where other programs can find it through the header;
// the buffer is the start-up part's alone (a run opens its files by its own
// command line's name), so it lies there, and in a resident copy its
// position names memory DOS has got back, as the start-up position does.
#pragma once
#include <stdint.h>

// With its terminating zero; a longer name is cut to fit.
inline constexpr uint8_t file_name_buffer_size = 95;

extern "C" {
extern char file_name_buffer[file_name_buffer_size];
extern const char identification_text[];
}
