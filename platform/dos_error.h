// The DOS error codes that the programs' messages tell apart.
#pragma once
#include <stdint.h>

namespace dos_error {
inline constexpr uint16_t file_not_found = 2;
inline constexpr uint16_t path_not_found = 3;
inline constexpr uint16_t no_handle_left = 4;
inline constexpr uint16_t access_denied = 5;
}  // namespace dos_error
