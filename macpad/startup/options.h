// MACPAD's option loop: the command tail is read once from left to right and
// every option acts when it is read. What an option does to the machine
// (settings, deleting, saving, loading) is the handler's business, so the
// same loop runs in the program and in the host tests.
#pragma once
#include <stdint.h>

#include "common/chars.h"
#include "common/file_name.h"
#include "common/command_line.h"
#include "common/decimal.h"
#include "common/file_error.h"
#include "macpad/resident/identity.h"
#include "macpad/resident/settings.h"
#include "macpad/startup/hot_key.h"
#include "platform/key_code.h"

// What the line asked for; the end of the line decides by these.
namespace change {
inline constexpr uint16_t hot_key = 0x02;
inline constexpr uint16_t save = 0x04;
// A macro file lies in the load area: the table a first run installs, or
// the one that replaces a resident copy's.
inline constexpr uint16_t table_loaded = 0x08;
inline constexpr uint16_t menu_row = 0x10;
inline constexpr uint16_t deletion = 0x20;
inline constexpr uint16_t activation_lock = 0x40;
}  // namespace change

namespace option_message {
inline constexpr char lock[] =
    "I was expecting to find either\r\n"
    "MACPAD KS<ntr>     to change to Scroll lock or\r\n"
    "MACPAD KC<ntr>     to change to Caps lock\r\n"
    "without any space between the K and S/C.\r\n$";
inline constexpr char row[] = "Bad row value.  Allowed value is -1 to -50\r\n$";
inline constexpr char delete_not_resident[] = "I cannot delete macros when it is not in memory.\r\n$";
inline constexpr char save_not_resident[] = "I cannot save macros to file when MACPAD.EXE is not in memory\r\n$";
inline constexpr char file_name[] =
    "The file name must be immediately after the S/L parameter as in\r\n"
    "MACPAD SD:\\BRANCH\\filenam<ntr>    the follow is not allowed\r\n"
    "MACPAD L D:\\BRANCH\\filenam<ntr>\r\n$";
inline constexpr char deleted[] = "The macros in memory resident MACPAD.EXE are deleted.\r\n$";
inline constexpr char already_resident[] = "You don't have to do it, MACPAD.EXE is already in memory\r\n$";
inline constexpr char hot_key_copied[] = "The new hot key was copied.\r\n$";
inline constexpr char row_copied[] = "The new row value was copied.\r\n$";
inline constexpr char lock_copied[] = "The new activation key was copied.\r\n$";
inline constexpr char remove_not_resident[] = "I cannot remove MACPAD.EXE when it is not in memory.\r\n$";
}  // namespace option_message

enum class LineEnd : uint8_t {
    end_of_line,  // a carriage return or R
    error,        // message says which
    finder,       // M without a number
    removal,      // U, with a resident copy: the rest of the line is not read
    help,         // "/?"
    status,       // ?: the rest of the line is not read
};

struct LineResult {
    LineEnd end;
    uint16_t changes;
    const char* message;  // for an error
};

// Handler: set_hot_key(KeyCode), set_menu_row(uint8_t),
// set_activation_lock(uint8_t), delete_macros(), save(const char* name),
// load(const char* name), keep_low() (for an installation only: it changes
// nothing of a resident copy). The program's handler may end the program inside
// delete_macros, save and load (file errors, the answer N).
template <class Handler>
LineResult read_options(const uint8_t* p, bool resident, char* name_buffer, Handler& handler) {
    uint16_t changes = 0;
    auto fail = [&changes](const char* message) { return LineResult{LineEnd::error, changes, message}; };
    for (;;) {
        const uint8_t c = *p;
        if (c == carriage_return) return {LineEnd::end_of_line, changes, nullptr};
        ++p;
        if (is_separator(c)) continue;
        const uint8_t option = upper_case(c);
        switch (option) {
        case 'R':
            return {LineEnd::end_of_line, changes, nullptr};
        case 'K': {
            const uint8_t which = upper_case(*p);
            if (which != 'S' && which != 'C') return fail(option_message::lock);
            ++p;
            handler.set_activation_lock(which == 'S' ? lock_scroll : lock_caps);
            changes |= change::activation_lock;
            break;
        }
        case '-': {
            const DecimalResult number = read_decimal(p);
            if (!number.ok) return fail(option_message::row);
            const RowChoice row = menu_row_from_number(number.value);
            if (!row.ok) return fail(option_message::row);
            p = number.position;
            handler.set_menu_row(row.row);
            changes |= change::menu_row;
            break;
        }
        case 'M': {
            const DecimalResult number = read_decimal(p);
            if (!number.ok) return {LineEnd::finder, changes, nullptr};
            const HotKeyChoice choice = hot_key_from_number(number.value);
            if (choice.rule != HotKeyRule::accepted) return fail(hot_key_message(choice.rule));
            p = number.position;
            handler.set_hot_key(choice.key);
            changes |= change::hot_key;
            break;
        }
        case 'D':
            // p[1] is read only when p[0] is an E, so never past the end.
            if (upper_case(p[0]) != 'E' || upper_case(p[1]) != 'L') {
                return fail(unknown_parameter);
            }
            if (!resident) return fail(option_message::delete_not_resident);
            p += 2;
            handler.delete_macros();
            changes |= change::deletion;
            break;
        case 'C':
            handler.keep_low();
            break;
        case 'U':
            if (!resident) return fail(option_message::remove_not_resident);
            return {LineEnd::removal, changes, nullptr};
        case 'S':
        case 'L': {
            const bool save = option == 'S';
            if (save && !resident) return fail(option_message::save_not_resident);
            if (*p <= 0x20) return fail(option_message::file_name);
            p = copy_file_name(p, name_buffer, file_name_buffer_size);
            // No DOS path is that long: the refusal is DOS's own answer.
            if (!p) return fail(file_error_message(Program::macpad, dos_error::path_not_found));
            if (save) {
                handler.save(name_buffer);
                changes |= change::save;
            } else {
                handler.load(name_buffer);
                changes |= change::table_loaded;
            }
            break;
        }
        case '?':
            return {LineEnd::status, changes, nullptr};
        case '/':
            if (asks_for_help(p - 1)) return {LineEnd::help, changes, nullptr};
            if (slash_before_option(p)) break;
            return fail(unknown_parameter);
        default:
            return fail(unknown_parameter);
        }
    }
}
