// The message for a failed file service, chosen by the DOS error code.
#pragma once
#include <stdint.h>

// PILEUP only reads files and says so when access is denied; MACPAD and
// MACTEXT read and write them.
enum class Program : uint8_t { macpad, pileup, mactext };

// The DOS error codes that the messages tell apart.
namespace dos_error {
inline constexpr uint16_t file_not_found = 2;
inline constexpr uint16_t path_not_found = 3;
inline constexpr uint16_t no_handle_left = 4;
inline constexpr uint16_t access_denied = 5;
}  // namespace dos_error

// A "$"-terminated message ending in CR LF. The same table serves a failed
// open, create, read or write.
const char* file_error_message(Program program, uint16_t dos_error);

// The answer to a file too long to be read whole, in both programs.
inline constexpr char file_too_long_message[] = "This file is more than 3,500 bytes long.\r\n$";
