// The numbers of the M option and the hot-key code finder's answers. A
// number up to 255 is a character typed with Alt on the numeric keypad
// (scan code 0); a multiple of 1000 is the scan code of a key without a
// character. The finder prints the number a key needs in a form that can be
// typed back after M.
#pragma once
#include <stdint.h>

#include "platform/key_code.h"

enum class HotKeyRule : uint8_t {
    accepted,
    keypad_range,     // 0, or 256 to 999
    both_kinds,       // 1000 or more, not a multiple of 1000
    beyond_keyboard,  // a multiple of 1000 from 256,000 up
};

struct HotKeyChoice {
    HotKeyRule rule;
    KeyCode key;  // only meaningful when accepted
};

constexpr HotKeyChoice hot_key_from_number(uint32_t n) {
    if (n == 0) return {HotKeyRule::keypad_range, {}};
    if (n <= 0xFF) return {HotKeyRule::accepted, KeyCode::of(0, static_cast<uint8_t>(n))};
    if (n < 1000) return {HotKeyRule::keypad_range, {}};
    if (n % 1000 != 0) return {HotKeyRule::both_kinds, {}};
    if (n / 1000 > 0xFF) return {HotKeyRule::beyond_keyboard, {}};
    return {HotKeyRule::accepted, KeyCode::of(static_cast<uint8_t>(n / 1000), 0)};
}

// Indexed by HotKeyRule; the accepted entry is never printed.
inline constexpr const char* hot_key_messages[] = {
    "",
    "The alt numeric keypad values allowed are M1 - M255.\r\n$",
    "You cannot specify both an alt numeric keypad value\r\n"
    "and a shift/control/alt key combination value.\r\n$",
    "Above M255000 has no meaning on any keyboard.\r\n$",
};
static_assert(sizeof(hot_key_messages) / sizeof(hot_key_messages[0]) ==
              static_cast<uint8_t>(HotKeyRule::beyond_keyboard) + 1);

constexpr const char* hot_key_message(HotKeyRule rule) { return hot_key_messages[static_cast<uint8_t>(rule)]; }

// The menu row is given 1-based on the command line.
inline constexpr uint8_t menu_rows = 50;
struct RowChoice {
    bool ok;
    uint8_t row;  // 0-based
};
constexpr RowChoice menu_row_from_number(uint32_t n) {
    if (n < 1 || n > menu_rows) return {false, 0};
    return {true, static_cast<uint8_t>(n - 1)};
}

// What the finder makes of a key read from INT 16h, tested in this order.
enum class FinderKey : uint8_t {
    no_character,      // character 0: reported by its scan code
    keypad_character,  // scan code 0: reported by its character
    space_bar,         // switches to the enhanced read
    refused,           // any other character key
};

constexpr FinderKey classify_finder_key(KeyCode key) {
    if (key.character() == 0) return FinderKey::no_character;
    if (key.scan() == 0) return FinderKey::keypad_character;
    if (key.character() == ' ') return FinderKey::space_bar;
    return FinderKey::refused;
}

// "\r\nYou need\r\n", M, the number in three columns, ",000" or four blanks,
// "\r\n" and the "$" that ends a message.
inline constexpr char finder_answer_start[] = "\r\nYou need\r\nM";
struct FinderAnswer {
    char text[sizeof finder_answer_start - 1 + 7 + 3];
};

// Only for the two kinds of key the finder reports.
constexpr FinderAnswer finder_answer(KeyCode key) {
    FinderAnswer a{};
    char* p = a.text;
    for (const char* s = finder_answer_start; *s; ++s) *p++ = *s;
    const bool keypad = key.character() != 0;
    const uint8_t n = keypad ? key.character() : key.scan();
    // Leading zero digits are blanks; the units digit always shows.
    *p++ = n >= 100 ? static_cast<char>('0' + n / 100) : ' ';
    *p++ = n >= 10 ? static_cast<char>('0' + n / 10 % 10) : ' ';
    *p++ = static_cast<char>('0' + n % 10);
    for (const char* s = keypad ? "    " : ",000"; *s; ++s) *p++ = *s;
    *p++ = '\r';
    *p++ = '\n';
    *p = '$';
    return a;
}
