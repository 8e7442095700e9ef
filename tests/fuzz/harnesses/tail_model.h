// What the option-loop harnesses share: the command tail made from the
// fuzzer's bytes, and the few byte classes their models read it by, written
// apart from the code under test.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "common/command_line.h"
#include "platform/psp.h"

inline char model_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// Options are separated by 00h-20h and 80h-FFh; a file name ends only at 00h-20h.
inline bool model_separator(char c) { return static_cast<signed char>(c) <= 0x20; }
inline size_t model_name_end(const std::string& line, size_t from) {
    while (static_cast<unsigned char>(line[from]) > 0x20) ++from;
    return from;
}

// The next option's letter, upper-cased, with `at` just past it; the
// carriage return at the line's end.
inline char model_next_option(const std::string& line, size_t& at) {
    for (;;) {
        const char c = line[at];
        if (c == '\r') return c;
        ++at;
        if (!model_separator(c)) return model_upper(c);
    }
}

// The first byte says whether a copy is resident; the rest is the tail as
// DOS leaves it: a carriage return ends it, in exactly the room the bytes
// need, so a read past it is caught.
struct FuzzedTail {
    bool resident;
    std::unique_ptr<uint8_t[]> bytes;
    std::string text;  // the same bytes, for the model
};

// The longest input: a tail that fills the PSP's room, carriage return
// included.
inline constexpr size_t fuzzed_tail_max_bytes = sizeof(Psp::tail);

inline FuzzedTail fuzzed_tail(const uint8_t* data, size_t size) {
    FuzzedTail t{(data[0] & 1) != 0, std::make_unique<uint8_t[]>(size), {}};
    std::memcpy(t.bytes.get(), data + 1, size - 1);
    t.bytes[size - 1] = carriage_return;
    t.text.assign(reinterpret_cast<const char*>(t.bytes.get()), size);
    return t;
}
