// The decimal reader against std::stoull on the digits that the string's
// own searches find in the same text.
#include <algorithm>
#include <memory>
#include <string>

#include "check.h"
#include "common/decimal.h"
#include "platform/psp.h"

// A number is read from a command tail: the longest fills the PSP's room
// with the carriage return this harness puts behind it.
FUZZ_MAX_LEN(sizeof(Psp::tail) - 1)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A command tail always ends in a carriage return; the reader needs an
    // end it cannot take as part of a number. Exactly that much room.
    auto text = std::make_unique<uint8_t[]>(size + 1);
    for (size_t i = 0; i < size; ++i) text[i] = data[i];
    text[size] = '\r';
    const std::string s(reinterpret_cast<const char*>(text.get()), size + 1);

    const DecimalResult r = read_decimal(text.get());
    check(r.position >= text.get() && r.position <= text.get() + size, "stops inside the text");
    const auto stop = static_cast<size_t>(r.position - text.get());

    const size_t start = s.find_first_not_of(" \t");
    if (s[start] < '0' || s[start] > '9') {
        check(!r.ok, "no digit after the blanks is no number");
        check(stop == start, "stops at what is not a digit");
        return 0;
    }
    const size_t end = s.find_first_not_of("0123456789,", start);
    check(r.ok, "a number");
    check(stop == end, "stops behind the digits and commas");
    std::string digits = s.substr(start, end - start);
    std::erase(digits, ',');
    // Leading zeros do not count towards what stoull can hold.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    if (digits.size() <= 19)
        check(r.value == static_cast<uint32_t>(std::stoull(digits)), "the value, modulo 2^32");
    return 0;
}
