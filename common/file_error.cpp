#include "common/file_error.h"

namespace {
constexpr char not_found[] = "No such file found.\r\n$";
constexpr char no_path[] = "No such path found.\r\n$";
constexpr char no_handle[] = "No more handle left to open this file.\r\n$";
constexpr char denied_read_write[] = "This file exists, but no read/write access was allowed.\r\n$";
constexpr char denied_read[] = "This file exists, but no read access was allowed.\r\n$";
constexpr char unknown[] = "This file cannot be read.  Reason unknown.\r\n$";
constexpr char read_only_disk[] = "This file cannot be written: the disk is read-only.\r\n$";
constexpr char write_denied[] = "This file cannot be written: access denied (a read-only file or directory).\r\n$";
constexpr char unknown_write[] = "This file cannot be written.  Reason unknown.\r\n$";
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

const char* write_error_message(uint16_t dos_error) {
    switch (dos_error) {
        // A create cannot miss the file it makes: a drive that answers
        // "not found" (DOSBox's, over a folder it may not write) refuses to
        // write at all.
        case dos_error::file_not_found:
        case dos_error::write_protected:
        case dos_error::failed_critical: return read_only_disk;
        case dos_error::path_not_found: return no_path;
        case dos_error::no_handle_left: return no_handle;
        case dos_error::access_denied: return write_denied;
        case dos_error::disk_full:
        case dos_error::no_directory_entry: return disk_full_message;
        default: return unknown_write;
    }
}
