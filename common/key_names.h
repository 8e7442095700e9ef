// The names of keys in angle brackets, as PILEUP's key scripts and MACTEXT's
// macro texts write them: "<up>" for the Up arrow, "<^f1>" for Ctrl-F1,
// "<nt>" for Enter. A name is the two to four bytes between '<' and '>':
// two letters from the main table, or a prefix ('^' Ctrl, '&' Alt, '|'
// Shift) and two letters from that prefix's table; "f10" counts as two
// letters in every table. Names are case-sensitive.
#pragma once
#include <stdint.h>

inline constexpr uint8_t key_name_min_bytes = 2;
// A prefix and "f10".
inline constexpr uint8_t key_name_max_bytes = 4;

// The key code that the `size` bytes (key_name_min_bytes to
// key_name_max_bytes) name, or 0 when they are no name (no name has code 0).
// Two bytes are looked up in the main table only, so "^a" is Ctrl-A while
// "^lf" is Ctrl-Left.
uint16_t key_name_code(const uint8_t* name, uint8_t size);

// Writes the name that gives exactly `code` into `name` (room for
// key_name_max_bytes bytes, no terminator) and gives its length; 0 when no
// name gives that word. Where two names give one word, the one a reader
// knows the key by: "bs" rather than "^h", "nt" rather than "^m".
uint8_t key_code_name(uint16_t code, char* name);
