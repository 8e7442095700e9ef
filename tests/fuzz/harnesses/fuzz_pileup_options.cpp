// PILEUP's option loop against a reference that reads the same line as a
// std::string, by index, and writes down what each option should do.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "check.h"
#include "tail_model.h"
#include "pileup/startup/options.h"

namespace {

using namespace pileup_options;

// PILEUP's key-script name buffer: 89 characters and the zero.
constexpr size_t name_bytes = 90;
using NameBuffer = char[name_bytes];

// One call of the handler, as text: "A", or "F" and the file name.
using Calls = std::vector<std::string>;

// Serves read_options as its handler. Each call becomes one string, so comparing two vectors
// covers which calls came, with what name and in what order. The name is copied into the string
// because a later F on the same line may fill the buffer again.
struct Recorder {
    Calls calls;
    void set_absolute_vector() { calls.push_back("A"); }
    void keep_low() { calls.push_back("C"); }
    void load_script(const char* name) { calls.push_back("F" + std::string(name)); }
};

struct Expected {
    LineEnd end = LineEnd::end_of_line;
    bool loaded = false;
    const char* message = nullptr;
    Calls calls;
};

Expected reference(const std::string& line, bool resident) {
    Expected e;
    auto finish = [&e](LineEnd end, const char* message = nullptr) {
        e.end = end;
        e.message = message;
        return e;
    };
    size_t i = 0;
    for (;;) {
        switch (model_next_option(line, i)) {
        case '\r':
        case 'R':
            return e;
        case 'A':
            e.calls.push_back("A");
            break;
        case 'C':
            e.calls.push_back("C");
            break;
        case 'F': {
            const size_t end = model_name_end(line, i);
            if (end == i) return finish(LineEnd::error, message::name_not_next);
            if (end - i > 89) return finish(LineEnd::error, "No such path found.\r\n$");
            e.calls.push_back("F" + line.substr(i, end - i));
            e.loaded = true;
            i = end;
            break;
        }
        case 'O':
            if (!resident) return finish(LineEnd::error, message::not_in_memory);
            if (model_upper(line[i]) == 'F') return finish(LineEnd::switch_off);
            if (model_upper(line[i]) == 'N') return finish(LineEnd::switch_on);
            return finish(LineEnd::error, message::on_or_off);
        case '?':
            return finish(LineEnd::status);
        case 'U':
            if (!resident) return finish(LineEnd::error, message::remove_not_resident);
            return finish(LineEnd::removal);
        case '/':
            if (line[i] == '?') return finish(LineEnd::help);
            // A slash in front of an option is read as the option alone.
            if (!model_separator(line[i])) break;
            return finish(LineEnd::error, unknown_parameter);
        default:
            return finish(LineEnd::error, unknown_parameter);
        }
    }
}

}  // namespace

FUZZ_MAX_LEN(fuzzed_tail_max_bytes)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without a first byte there is no resident flag, and size - 1 in fuzzed_tail would wrap
    // round.
    if (size == 0) return 0;
    const FuzzedTail tail = fuzzed_tail(data, size);
    // Exactly the buffer's own room, so a write past it is caught.
    auto name_buffer = std::make_unique<NameBuffer[]>(1);

    Recorder recorder;
    const LineResult r = read_options(tail.bytes.get(), tail.resident, name_buffer[0], recorder);
    const Expected e = reference(tail.text, tail.resident);
    check(r.end == e.end, "how the line ends");
    check(r.script_loaded == e.loaded, "whether a script was loaded");
    check(recorder.calls == e.calls, "the handler's calls, in order");
    if (e.end == LineEnd::error) {
        // The texts are compared, not the pointers; the null test comes first because strcmp needs
        // a real string.
        check(r.message && std::strcmp(r.message, e.message) == 0, "the message");
    } else {
        check(!r.message, "no message");
    }
    return 0;
}
