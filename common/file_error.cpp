#include "common/file_error.h"

namespace {
constexpr char not_found[] = "No such file found.\r\n$";
constexpr char no_path[] = "No such path found.\r\n$";
constexpr char no_handle[] = "No more handle left to open this file.\r\n$";
constexpr char denied_read_write[] = "This file exists, but no read/write access was allowed.\r\n$";
constexpr char denied_read[] = "This file exists, but no read access was allowed.\r\n$";
constexpr char unknown[] = "This file cannot be read.  Reason unknown.\r\n$";
}  // namespace

const char* file_error_message(Program program, uint16_t dos_error) {
    switch (dos_error) {
        case 2: return not_found;
        case 3: return no_path;
        case 4: return no_handle;
        case 5: return program == Program::macpad ? denied_read_write : denied_read;
        default: return unknown;
    }
}
