// Macro files as text, one line per macro: the trigger, "=", then the keys
// of its macro, every key written as PILEUP's key scripts write it.
//
//     <&a> = Dear<sp>Sir,<nt>
//     <f5> = dir<sp>/w<nt>
//     <f8> = <"ver"><enter>
//     <1E00> = <3062><2E63>
//
// A key is a plain character (scan code 0) or a name in angle brackets. The
// keys typed on the keyboard, which carry their scan codes, are written as
// a run in quotes, <"ver">: each character as the US keyboard gives it, the
// blank too; the run ends at the first '"' that a '>' follows. Enter, Tab,
// Backspace and Esc as their keys give them are <enter>, <tab>, <bksp> and
// <esc>. Every other word is its four hex digits in angle brackets, as
// "<1E00>". "<<" is the character '<'. Blanks and tabs between keys only
// serve the eye: a blank is "<sp>". Lines end with CR LF (LF or CR alone
// will do); a Ctrl-Z ends the text, as DOS editors leave one behind.
//
// The rest of what a macro file holds goes on lines of their own, each
// written by a listing only where the file is not what a text without it
// makes: "<reserved> =" and the reserved block's bytes in hex pairs up to
// the last one that is not zero; "<count> =" and a count above 128 that a
// damaged file holds; "<free slots> =" and the triggers that the slots not
// in use hold; "<again>" in front of a trigger that an earlier macro has
// already (a load may bring one in; the earlier macro is the one that
// plays); "<unplayed>" among the keys for the zero word that ends a macro
// whose body holds more words behind it. So any table that MACPAD saves
// lists, and the listing made again gives the very bytes of its file.
//
// Nothing here touches DOS or the host: reading, writing and messages are
// the callers'.
#pragma once
#include <stdint.h>

#include "common/macro_table_image.h"

inline constexpr uint16_t macro_text_max_bytes = 32000;
// One byte more than is allowed, so that a read that gets it all shows the
// file is too long.
inline constexpr uint16_t macro_text_read_count = macro_text_max_bytes + 1;
inline constexpr char macro_text_too_long[] = "This file is more than 32,000 bytes long.\r\n$";

// The longest key as text: "<enter>"; a typed key alone, "<"a">", and the
// others ("<1E61>", "<^f10>") are shorter.
inline constexpr uint16_t key_text_max_bytes = 7;
// "<again> ", the trigger, " = ", then the longest keys: one, " <unplayed> "
// for the zero word, the other 13; CR LF.
inline constexpr uint16_t macro_line_max_bytes = 8 + key_text_max_bytes + 3 + (macro_body_keys - 1) * key_text_max_bytes + 12 + 2;
inline constexpr uint16_t reserved_line_max_bytes = 12 + 3 * sizeof(MacroTableHead::reserved) + 2;
inline constexpr uint16_t count_line_max_bytes = 10 + 5 + 2;
// The longest listing: the reserved line, the count line and 128 macro lines,
// the first without "<again> ". A listing with "<free slots> =" has fewer
// macros, and the line is shorter than a macro's.
inline constexpr uint16_t macro_listing_max_bytes =
    reserved_line_max_bytes + count_line_max_bytes + macro_slots * macro_line_max_bytes - 8;
static_assert(macro_listing_max_bytes <= macro_text_max_bytes, "a listing can be made again");

// Writes the text of the table as a load leaves it (the macros in use, up to
// 128) into `text`, which has room for macro_listing_max_bytes; gives its
// length.
uint16_t list_macros(const MacroTableImage& table, char* text);

enum class MacroTextError : uint8_t {
    none,
    control_character,
    unclosed_name,
    unknown_name,
    no_equals_sign,
    zero_key,
    too_many_keys,
    too_many_macros,
    trigger_twice,
    reserved_twice,
    bad_reserved,
    count_twice,
    bad_count,
    free_twice,
    too_many_free,
    unplayed_twice,
    lone_again,
    untyped_character,
};

struct MacroTextResult {
    MacroTextError error;
    uint16_t line, column;  // from 1, where the error was found
    constexpr bool ok() const { return error == MacroTextError::none; }
};

// Makes `table` from the text[0 .. length): a new table, the text's macros
// in its order. After an error the table is half made and must not be
// written.
MacroTextResult make_macros(const uint8_t* text, uint16_t length, MacroTableImage& table);

// "Line 3, column 7: Unknown key name.\r\n$" for an error.
inline constexpr uint16_t macro_text_message_bytes = 128;
void macro_text_message(const MacroTextResult& result, char* message);

// "Macros in the new file: 12\r\n$".
void made_message(uint8_t count, char* message);
