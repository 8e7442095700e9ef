// MACPAD's option loop against a reference that reads the same line as a
// std::string, by index, and writes down what each option should do.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "check.h"
#include "tail_model.h"
#include "macpad/startup/options.h"

namespace {

// One call of the handler, as text: "K" and the lock, "-" and the row,
// "M" and the key, "D", "S" or "L" and the file name, "C".
using Calls = std::vector<std::string>;

// The handler given to the option loop under test. All its methods append to one list, so a single
// comparison covers which calls were made, their arguments and their order. File names are copied
// on the spot, so later changes to the caller's buffer cannot alter what was recorded.
struct Recorder {
    Calls calls;
    void set_hot_key(KeyCode key) { calls.push_back("M" + std::to_string(key.word)); }
    void set_menu_row(uint8_t row) { calls.push_back("-" + std::to_string(row)); }
    void set_activation_lock(uint8_t lock) { calls.push_back("K" + std::to_string(lock)); }
    void delete_macros() { calls.push_back("D"); }
    void save(const char* name) { calls.push_back("S" + std::string(name)); }
    void load(const char* name) { calls.push_back("L" + std::string(name)); }
    void keep_low() { calls.push_back("C"); }
};

// The message counts only when the line ends in an error. Changes and calls then still hold what
// the options before the failing one did.
struct Expected {
    LineEnd end;
    uint16_t changes = 0;
    const char* message = nullptr;
    Calls calls;
};

Expected reference(const std::string& line, bool resident) {
    Expected e{LineEnd::end_of_line, 0, nullptr, {}};
    // Returns a copy of the result so far, with earlier calls and change bits left in place.
    auto fail = [&e](const char* message) {
        e.end = LineEnd::error;
        e.message = message;
        return e;
    };
    size_t i = 0;
    for (;;) {
        // The cases below rely on i standing just behind the character returned, so line[i] is the
        // first character of the option's argument.
        const char c = model_next_option(line, i);
        switch (c) {
        case '\r':
        case 'R':
            return e;
        case 'K':
            if (model_upper(line[i]) == 'S') {
                e.calls.push_back("K" + std::to_string(lock_scroll));
            } else if (model_upper(line[i]) == 'C') {
                e.calls.push_back("K" + std::to_string(lock_caps));
            } else {
                return fail(option_message::lock);
            }
            ++i;
            e.changes |= change::activation_lock;
            break;
        case '-':
        case 'M': {
            // The number comes from the program's own reader, which fuzz_decimal.cpp checks
            // against a separate model; here only the use made of it is tested.
            const auto* at = reinterpret_cast<const uint8_t*>(line.c_str()) + i;
            const DecimalResult n = read_decimal(at);
            if (c == '-') {
                // Rows are typed from 1 but passed on from 0: "-1" records row 0 and "-50" row 49.
                if (!n.ok || n.value < 1 || n.value > 50) return fail(option_message::row);
                e.calls.push_back("-" + std::to_string(n.value - 1));
                e.changes |= change::menu_row;
            } else {
                // M without a number is no error: it ends the line there, keeping the changes made
                // so far.
                if (!n.ok) {
                    e.end = LineEnd::finder;
                    return e;
                }
                const HotKeyChoice choice = hot_key_from_number(n.value);
                if (choice.rule != HotKeyRule::accepted) return fail(hot_key_message(choice.rule));
                e.calls.push_back("M" + std::to_string(choice.key.word));
                e.changes |= change::hot_key;
            }
            // The reader also skips blanks before the number, so for "M 12" this adds 3, not 2.
            i += static_cast<size_t>(n.position - at);
            break;
        }
        case 'D':
            if (line.size() < i + 2 || model_upper(line[i]) != 'E' || model_upper(line[i + 1]) != 'L')
                return fail(unknown_parameter);
            // Tested after the spelling, so a misspelt DEL is an unknown parameter whether or not
            // the program is resident.
            if (!resident) return fail(option_message::delete_not_resident);
            i += 2;
            e.calls.push_back("D");
            e.changes |= change::deletion;
            break;
        case 'S':
        case 'L': {
            const bool save = c == 'S';
            // Tested before the name, so S without a name reports this first when not resident. L
            // has no such condition.
            if (save && !resident) return fail(option_message::save_not_resident);
            const size_t end = model_name_end(line, i);
            if (end == i) return fail(option_message::file_name);
            // A name of 94 bytes passes; one of 95 gives the path error, and no call is recorded.
            if (end - i > 94) return fail(file_error_message(Program::macpad, dos_error::path_not_found));
            e.calls.push_back((save ? "S" : "L") + line.substr(i, end - i));
            i = end;
            if (save) {
                e.changes |= change::save;
            } else {
                e.changes |= change::table_loaded;
            }
            break;
        }
        case 'C':
            // Recorded as a call only; it sets no change bit.
            e.calls.push_back("C");
            break;
        case 'U':
            if (!resident) return fail(option_message::remove_not_resident);
            e.end = LineEnd::removal;
            return e;
        case '?':
            e.end = LineEnd::status;
            return e;
        case '/':
            if (line[i] == '?') {
                e.end = LineEnd::help;
                return e;
            }
            // A slash in front of an option is read as the option alone.
            if (!model_separator(line[i])) break;
            return fail(unknown_parameter);
        default:
            return fail(unknown_parameter);
        }
    }
}

}  // namespace

FUZZ_MAX_LEN(fuzzed_tail_max_bytes)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const FuzzedTail tail = fuzzed_tail(data, size);
    auto name_buffer = std::make_unique<char[]>(file_name_buffer_size);

    Recorder recorder;
    const LineResult r = read_options(tail.bytes.get(), tail.resident, name_buffer.get(), recorder);
    const Expected e = reference(tail.text, tail.resident);
    check(r.end == e.end, "how the line ends");
    check(r.changes == e.changes, "what the line changed");
    check(recorder.calls == e.calls, "the handler's calls, in order");
    // Compares the text, not the pointer, and tests for null first because strcmp needs a string.
    if (e.end == LineEnd::error) check(r.message && std::strcmp(r.message, e.message) == 0, "the message");
    return 0;
}
