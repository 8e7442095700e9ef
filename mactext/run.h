// What MACTEXT does with its command line, written once for DOS and for the
// host: `Io` is the one part that differs. It gives
//
//   IoResult read_file(const char* name, void* bytes, uint16_t count)
//       open, read up to count bytes, close: the bytes read, or the DOS
//       error code of the open or the read;
//   bool may_write(const char* name)
//       the question before overwriting an existing file; false for N;
//   IoResult write_file(const char* name, const void* bytes, uint16_t count)
//       create (or cut to length 0), write, close: the bytes written, or the
//       DOS error code of the create or the write;
//   void remove(const char* name);
//   IoResult write_output(const void* bytes, uint16_t count)
//       standard output: the bytes written, or the DOS error code;
//   void print(const char* message)
//       a "$"-terminated message on standard output;
//   void print_error(const char* message)
//       the same on the console (handle 2), so that an error is seen even
//       where standard output goes into a file.
#pragma once
#include <stdint.h>

#include "common/command_line.h"
#include "common/file_error.h"
#include "common/macro_file.h"
#include "mactext/help.h"
#include "mactext/macro_text.h"

struct IoResult {
    uint16_t value;  // a count, or the DOS error code
    bool ok;
};

namespace mactext_message {
inline constexpr char usage[] =
    "Give one macro file to list, or a text file and the macro file to make.\r\n"
    "MACTEXT<ntr> alone shows how.\r\n$";
// A listing that standard output refused for another reason than room.
inline constexpr char output_refused[] = "The text cannot be written to standard output.\r\n$";
}  // namespace mactext_message

// Everything MACTEXT reads or writes: the text (or the listing) and a macro
// file with room for the over-long read and the zero word behind it.
struct MactextBuffers {
    uint8_t text[macro_text_read_count];
    struct {
        MacroTableImage table;
        uint8_t beyond[load_area_size - sizeof(MacroTableImage)];
        uint8_t* bytes() { return reinterpret_cast<uint8_t*>(this); }
    } area;
    char message[macro_text_message_bytes];
};
static_assert(macro_listing_max_bytes <= sizeof(MactextBuffers::text));
static_assert(sizeof(MactextBuffers::area) == load_area_size);

template <class Io>
uint8_t fail(Io& io, const char* message) {
    io.print_error(message);
    return 1;
}

template <class Io>
uint8_t file_failure(Io& io, uint16_t dos_error) {
    return fail(io, file_error_message(Program::mactext, dos_error));
}

// The macro file as a load reads it, same tests and messages, then its text
// on standard output.
template <class Io>
uint8_t list_macro_file(Io& io, MactextBuffers& b, const char* name) {
    const IoResult read = io.read_file(name, b.area.bytes(), macro_file_read_size);
    if (!read.ok) return file_failure(io, read.value);
    const LoadCheck check = check_macro_file(b.area.bytes(), read.value);
    if (check != LoadCheck::accepted) return fail(io, load_check_message(check));
    prepare_load_area(b.area.bytes(), read.value);
    const uint16_t length = list_macros(b.area.table, reinterpret_cast<char*>(b.text));
    const IoResult written = io.write_output(b.text, length);
    if (!written.ok) return fail(io, mactext_message::output_refused);
    return written.value < length ? fail(io, save_message::disk_full) : 0;
}

// The macro file made from the text, written as MACPAD's S writes one. The
// question comes only when the text is good, so an error leaves every file
// as it was; `overwrite` (/Y) leaves the question out.
template <class Io>
uint8_t make_macro_file(Io& io, MactextBuffers& b, const char* text_name, const char* macro_name, bool overwrite) {
    const IoResult read = io.read_file(text_name, b.text, macro_text_read_count);
    if (!read.ok) return file_failure(io, read.value);
    if (read.value > macro_text_max_bytes) return fail(io, macro_text_too_long);
    const MacroTextResult made = make_macros(b.text, read.value, b.area.table);
    if (!made.ok()) {
        macro_text_message(made, b.message);
        return fail(io, b.message);
    }
    if (!overwrite && !io.may_write(macro_name)) return 0;
    const uint16_t size = b.area.table.saved_size();
    const IoResult written = io.write_file(macro_name, b.area.bytes(), size);
    if (!written.ok) return fail(io, write_error_message(written.value));
    if (written.value < size) {
        io.remove(macro_name);
        return fail(io, save_message::disk_full);
    }
    made_message(b.area.table.in_use(), b.message);
    io.print(b.message);
    return 0;
}

// A word of a slash and one character is an option; a longer word is a
// name, whatever its first character (the host's paths begin with "/").
constexpr bool is_option(const char* word) { return word[0] == '/' && word[1] != 0 && word[2] == 0; }

// The words of the command line, in order; gives the exit code. /? shows the
// help screen wherever it stands (what follows is not read), /Y (or /y)
// makes the macro file without the question. Every other word is a name;
// one lists, two make.
template <class Io>
uint8_t run_mactext(Io& io, MactextBuffers& b, uint8_t word_count, const char* const* words) {
    const char* names[2];
    uint8_t name_count = 0;
    bool overwrite = false;
    for (uint8_t i = 0; i < word_count; ++i) {
        const char* word = words[i];
        if (!is_option(word)) {
            if (name_count == 2) return fail(io, mactext_message::usage);
            names[name_count++] = word;
        } else if (word[1] == '?') {
            name_count = 0;
            break;
        } else if (word[1] == 'Y' || word[1] == 'y') {
            overwrite = true;
        } else {
            return fail(io, unknown_parameter);
        }
    }
    if (name_count == 1) return list_macro_file(io, b, names[0]);
    if (name_count == 2) return make_macro_file(io, b, names[0], names[1], overwrite);
    io.print(mactext_help::text.bytes);
    return 0;
}
