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

// The message for a failed create or write, which says what kept the file
// from being written: a read-only disk or file, a full disk, a wrong path.
const char* write_error_message(uint16_t dos_error);

inline constexpr char disk_full_message[] = "Not enough space on diskette.  Please use another.\r\n$";
