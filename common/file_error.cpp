/*
 * Maps a DOS error code to a fixed message; the program matters only when access is denied.
 */
#include "common/file_error.h"

namespace {
// These texts have static storage, so the returned pointer outlives the call.
constexpr char not_found[] = "No such file found.\r\n$";
constexpr char no_path[] = "No such path found.\r\n$";
constexpr char no_handle[] = "No more handle left to open this file.\r\n$";
constexpr char denied_read_write[] = "This file exists, but no read/write access was allowed.\r\n$";
constexpr char denied_read[] = "This file exists, but no read access was allowed.\r\n$";
constexpr char unknown[] = "This file cannot be read.  Reason unknown.\r\n$";
}  // namespace

const char* file_error_message(Program program, uint16_t dos_error) {
    switch (dos_error) {
        case dos_error::file_not_found: return not_found;
        case dos_error::path_not_found: return no_path;
        case dos_error::no_handle_left: return no_handle;
        case dos_error::access_denied: return program == Program::pileup ? denied_read : denied_read_write;
        // Codes without a case end here, so the result is never null and can be printed unchecked.
        default: return unknown;
    }
}
