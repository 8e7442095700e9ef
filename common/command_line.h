// Reading a DOS command tail, which a carriage return ends.
#pragma once
#include <stdint.h>

inline constexpr uint8_t carriage_return = 0x0D;

// Every program's answer to an option it does not know.
inline constexpr char unknown_parameter[] = "Unknown parameter on the command line\r\n$";

// The first byte above 20h (unsigned, so 80h-FFh count), or nullptr when the
// carriage return comes first: the line is empty.
constexpr const uint8_t* first_non_blank(const uint8_t* tail) {
    for (;; ++tail) {
        if (*tail == carriage_return) return nullptr;
        if (*tail > 0x20) return tail;
    }
}

// Option separators: 00h-20h and, read as a signed byte, 80h-FFh as well.
constexpr bool is_separator(uint8_t c) { return static_cast<int8_t>(c) <= 0x20; }

// "/?", the question DOS users ask a program first: the help screen. `option`
// points at the slash; the byte after it is read only when it is one.
constexpr bool asks_for_help(const uint8_t* option) { return option[0] == '/' && option[1] == '?'; }

// DOS users write switches with a slash: "/U" is the option U. `after` is
// the byte behind the slash; a slash with a separator or the end of the
// line behind it names no option.
constexpr bool slash_before_option(const uint8_t* after) { return !is_separator(*after); }
