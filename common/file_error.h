// The message for a failed file service, chosen by the DOS error code.
#pragma once
#include <stdint.h>
#include "platform/dos_error.h"

// PILEUP only reads files and says so when access is denied; MACPAD and
// MACTEXT read and write them.
enum class Program : uint8_t { macpad, pileup, mactext };

// A "$"-terminated message ending in CR LF. The same table serves a failed
// open, create, read or write.
const char* file_error_message(Program program, uint16_t dos_error);

// The answer to a file too long to be read whole, in both programs.
inline constexpr char file_too_long_message[] = "This file is more than 3,500 bytes long.\r\n$";
