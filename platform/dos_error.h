// The DOS error codes that the programs' messages tell apart.
#pragma once
#include <stdint.h>

namespace dos_error {
inline constexpr uint16_t file_not_found = 2;
inline constexpr uint16_t path_not_found = 3;
inline constexpr uint16_t no_handle_left = 4;
inline constexpr uint16_t access_denied = 5;
inline constexpr uint16_t write_protected = 0x13;
inline constexpr uint16_t disk_full = 0x27;
// DOS 3.3 and later: the directory has no free entry for a new file.
inline constexpr uint16_t no_directory_entry = 0x52;
// DOS 3.3 and later: the critical-error handler answered Fail, as it does
// for a write-protected disk.
inline constexpr uint16_t failed_critical = 0x53;
}  // namespace dos_error
