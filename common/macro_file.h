// The rules of a macro file, the same for MACPAD (its L and S options) and
// MACTEXT: the tests a file read must pass, what the load area holds
// afterwards, and the messages. Only the length and the first eight bytes
// are judged; the count, the triggers and the bodies are taken as they are.
#pragma once
#include <stdint.h>

#include "common/file_error.h"
#include "common/macro_table_image.h"

inline constexpr uint16_t macro_file_min_size = 300;
inline constexpr uint16_t macro_file_max_size = sizeof(MacroTableImage);
// One byte more than a whole image, so that a longer file shows up as a
// read that filled the request.
inline constexpr uint16_t macro_file_read_size = macro_file_max_size + 1;
// A whole image plus room for the over-long read and the end marker.
inline constexpr uint16_t load_area_size = macro_file_max_size + 2;

namespace save_message {
inline constexpr const char* disk_full = disk_full_message;
inline constexpr char saved[] = "The macros in memory resident MACPAD.EXE are saved.\r\n$";
}  // namespace save_message

enum class LoadCheck : uint8_t {
    accepted,
    too_long,
    too_short,
    not_macro_file,
    wrong_version,
};

// Indexed by LoadCheck.
inline constexpr const char* load_check_messages[] = {
    "The macros in file were load to memory.\r\n$",
    "This file is more than 4,160 bytes long.\r\n$",
    "This file is less than 300 bytes long.\r\n$",
    "This is not a macro file for MACPAD.EXE!\r\n$",
    "This is a MACPAD.EXE macro file, but not for this version\r\n$",
};
static_assert(sizeof(load_check_messages) / sizeof(load_check_messages[0]) ==
              static_cast<uint8_t>(LoadCheck::wrong_version) + 1);

constexpr const char* load_check_message(LoadCheck outcome) {
    return load_check_messages[static_cast<uint8_t>(outcome)];
}

// Judges the `size` bytes a read put at the start of `area`. Needs no more
// than those bytes, so it may run before or after prepare_load_area().
LoadCheck check_macro_file(const uint8_t* area, uint16_t size);

// Clears the load area (load_area_size bytes) from `size` on, after a read
// of `size` bytes. Whatever the area held before (start-up code, help text,
// an earlier file of the same command line) would otherwise become triggers
// and macro keys of the slots that a short or inconsistent file does not
// reach; cleared, such slots hold 0: free triggers and empty bodies. This
// also stores the zero word right behind the data.
void prepare_load_area(uint8_t* area, uint16_t size);
