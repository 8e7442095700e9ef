// The key-script converter against a reference that works on a
// std::string: keys are found by searching for the brackets, not by
// stepping a pointer.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "check.h"
#include "common/key_names.h"
#include "pileup/startup/key_script.h"

namespace {

std::vector<uint16_t> reference_keys(const uint8_t* data, size_t size) {
    std::string s(reinterpret_cast<const char*>(data), size);
    s = s.substr(0, s.find('\0'));
    std::vector<uint16_t> keys;
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '\r' || c == '\n') continue;
        if (c != '<') {
            keys.push_back(c);
            continue;
        }
        if (s.compare(i, 2, "<<") == 0) {
            keys.push_back('<');
            ++i;
            continue;
        }
        // The name is what lies between '<' and the first '>' at least
        // two bytes further on, if that '>' is close enough.
        const size_t close = s.find('>', i + 3);
        const size_t length = close == std::string::npos ? 0 : close - i - 1;
        uint16_t code = 0;
        if (length >= key_name_min_bytes && length <= key_name_max_bytes)
            code = key_name_code(reinterpret_cast<const uint8_t*>(s.data() + i + 1), static_cast<uint8_t>(length));
        if (code) {
            keys.push_back(code);
            i = close;
        } else {
            keys.push_back('<');
        }
    }
    return keys;
}

}  // namespace

// As much as PILEUP reads of a script: one byte past the longest it takes.
FUZZ_MAX_LEN(key_script_read_count)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFF) return 0;
    const auto length = static_cast<uint16_t>(size);
    // Exactly the room the converter may use, so a slot too many is an
    // overrun the address sanitizer sees.
    auto slots = std::make_unique<KeyCode[]>(key_script_max_keys);
    const std::vector<uint16_t> expected = reference_keys(data, size);

    const KeyScriptResult r = convert_key_script(data, length, slots.get());
    if (expected.size() > key_script_max_keys) {
        check(r.error == KeyScriptError::too_many_keys, "a script of too many keys is refused");
        check(r.keys == key_script_max_keys, "a refused script fills the ring");
    } else {
        check(r.ok(), "a script that fits is taken");
        check(r.keys == expected.size(), "key count");
    }
    for (uint16_t i = 0; i < r.keys; ++i) check(slots[i].word == expected[i], "key code");

    // The whole check as the program runs it: the size decides first.
    const KeyScriptResult loaded = load_key_script(data, length, slots.get());
    if (size > key_script_max_bytes) {
        check(loaded.error == KeyScriptError::file_too_long, "too long");
    } else if (size < key_script_min_bytes) {
        check(loaded.error == KeyScriptError::file_too_short, "too short");
    } else {
        check(loaded.error == r.error && loaded.keys == r.keys, "load is size check then conversion");
    }
    if (!loaded.ok()) check(std::strchr(key_script_message(loaded.error), '$') != nullptr, "message ends in $");

    // Every name found has a name of its own for that code, which names it
    // again: the listing side of the same table.
    for (uint16_t code : expected) {
        char name[key_name_max_bytes];
        if (const uint8_t n = key_code_name(code, name))
            check(key_name_code(reinterpret_cast<const uint8_t*>(name), n) == code, "a listed name reads back");
    }
    return 0;
}
