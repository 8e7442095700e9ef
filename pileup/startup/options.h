// PILEUP's option loop: the command tail is read once from left to right.
// A, F and separators go on to the next option; every other option ends the
// line there, and the rest of it is not read. What the line's end does to
// the machine (status, switching, removal, going resident) is the program's
// business; loading a key script is the handler's. So the same loop runs in
// the program and in the host tests.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "common/chars.h"
#include "common/command_line.h"
#include "common/file_error.h"
#include "common/file_name.h"

namespace pileup_options {

namespace message {
inline constexpr char name_not_next[] =
    "The file name must be immediately after the F parameter as in\r\n"
    "PILEUP FD:\\BRANCH\\filenam<ntr>    the follow is not allowed\r\n"
    "PILEUP F D:\\BRANCH\\filenam<ntr>\r\n$";
inline constexpr char not_in_memory[] = "PILEUP.EXE is not in memory.  To run this, type\r\nPILEUP RUN<ntr>\r\n$";
inline constexpr char on_or_off[] =
    "I was expecting either the parameter \"ON\" or \"OFF\"\r\nThis is not either of them.\r\n$";
// The status report's answer when no copy is resident.
inline constexpr char absent[] = "This is NOT in memory.\r\n$";
inline constexpr char remove_not_resident[] = "I cannot remove PILEUP.EXE when it is not in memory.\r\n$";
}  // namespace message

enum class LineEnd : uint8_t {
    end_of_line,  // a carriage return or R
    error,        // message says which
    switch_off,   // OF or OFF, with a resident copy
    switch_on,    // ON, with a resident copy
    status,       // ?
    removal,      // U, with a resident copy
    help,         // "/?"
};

struct LineResult {
    LineEnd end;
    bool script_loaded;   // some F read a key script into this run's ring
    const char* message;  // for an error
};

// Handler: set_absolute_vector() for A, keep_low() for C, load_script(const char* name) for F
// once the name is in name_buffer. The program's handler may end the program
// inside load_script (file and script errors).
template <class Handler, size_t NameBytes>
LineResult read_options(const uint8_t* p, bool resident, char (&name_buffer)[NameBytes], Handler& handler) {
    bool loaded = false;
    auto end = [&loaded](LineEnd how) { return LineResult{how, loaded, nullptr}; };
    auto fail = [&loaded](const char* message) { return LineResult{LineEnd::error, loaded, message}; };
    for (;;) {
        const uint8_t c = *p++;
        if (c == carriage_return) return end(LineEnd::end_of_line);
        if (is_separator(c)) continue;
        switch (upper_case(c)) {
        case 'R':
            return end(LineEnd::end_of_line);
        case 'A':
            handler.set_absolute_vector();
            break;
        case 'C':
            handler.keep_low();
            break;
        case 'F':
            if (*p <= 0x20) return fail(message::name_not_next);
            p = copy_file_name(p, name_buffer, NameBytes);
            // No DOS path is that long: the refusal is DOS's own answer.
            if (!p) return fail(file_error_message(Program::pileup, dos_error::path_not_found));
            handler.load_script(name_buffer);
            loaded = true;
            break;
        case 'O': {
            if (!resident) return fail(message::not_in_memory);
            const uint8_t which = upper_case(*p);
            if (which == 'F') return end(LineEnd::switch_off);
            if (which == 'N') return end(LineEnd::switch_on);
            return fail(message::on_or_off);
        }
        case '?':
            return end(LineEnd::status);
        case 'U':
            if (!resident) return fail(message::remove_not_resident);
            return end(LineEnd::removal);
        case '/':
            if (asks_for_help(p - 1)) return end(LineEnd::help);
            if (slash_before_option(p)) break;
            return fail(unknown_parameter);
        default:
            return fail(unknown_parameter);
        }
    }
}

}  // namespace pileup_options
