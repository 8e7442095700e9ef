// The message for a failed file service, chosen by the DOS error code.
#pragma once
#include <stdint.h>

enum class Program : uint8_t { macpad, pileup };

// A "$"-terminated message ending in CR LF. The same table serves a failed
// open, create, read or write.
const char* file_error_message(Program program, uint16_t dos_error);
