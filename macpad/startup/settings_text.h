// What the banner and the status report say about the settings in force:
// the hot key and the activation lock by the names a user knows them by,
// and the lines of the status report. Plain text assembly, so that the host
// tests see the same words as DOS.
#pragma once
#include <stdint.h>

#include "common/text_box.h"
#include "macpad/resident/settings.h"
#include "platform/key_code.h"

namespace settings_text {

constexpr void put_number(auto& text, unsigned n) {
    char digits[5];
    uint8_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n);
    while (count) text.put(digits[--count]);
}

struct ScanRun {
    uint8_t first;
    const char* prefix;
    const char* keys;  // one character per key; "" for F-keys, numbered
    uint8_t count;
    uint8_t first_number;
};

// The keys without a character that have a name on every keyboard.
inline constexpr ScanRun named_keys[] = {
    {0x10, "Alt-", "QWERTYUIOP", 10, 0},
    {0x1E, "Alt-", "ASDFGHJKL", 9, 0},
    {0x2C, "Alt-", "ZXCVBNM", 7, 0},
    {0x78, "Alt-", "1234567890-=", 12, 0},
    {0x3B, "", "", 10, 1},
    {0x54, "Shift-", "", 10, 1},
    {0x5E, "Ctrl-", "", 10, 1},
    {0x68, "Alt-", "", 10, 1},
    {0x85, "", "", 2, 11},
    {0x87, "Shift-", "", 2, 11},
    {0x89, "Ctrl-", "", 2, 11},
    {0x8B, "Alt-", "", 2, 11},
};

// "Shift-F10" is the longest name.
using KeyName = box::Text<10>;

// Alt-M, F1, Ctrl-F12; a character typed with Alt on the numeric keypad is
// Alt and its number (Alt-123). A key without such a name is given by the M
// option that selects it (M71000), which is how the user chose it.
constexpr KeyName hot_key_name(KeyCode key) {
    KeyName name;
    if (key.character() != 0) {
        name.put("Alt-");
        put_number(name, key.character());
        return name;
    }
    const uint8_t scan = key.scan();
    for (const ScanRun& run : named_keys) {
        if (scan < run.first || scan >= run.first + run.count) continue;
        name.put(run.prefix);
        const uint8_t i = static_cast<uint8_t>(scan - run.first);
        if (run.keys[0]) {
            name.put(run.keys[i]);
        } else {
            name.put('F');
            put_number(name, run.first_number + i);
        }
        return name;
    }
    name.put('M');
    put_number(name, scan);
    name.put("000");
    return name;
}

// In the banner's spelling.
constexpr const char* lock_name(uint8_t lock) {
    return lock == lock_scroll ? "SCROLL LoCK" : lock == lock_caps ? "CAPS LoCK" : "NUM LoCK";
}

// The banner's second and third inner rows: the lock, then the hot key on
// the same row when both fit, as the defaults do.
inline constexpr uint8_t banner_inner_width = 60;
struct BannerRows {
    box::Text<banner_inner_width + 1> lock, hot_key;
};

constexpr BannerRows banner_rows(KeyCode hot_key, uint8_t lock) {
    constexpr char teach[] = " lets you teach new";
    constexpr char menu[] = "codes on the pop up menu.";
    BannerRows rows;
    const KeyName key = hot_key_name(hot_key);
    rows.lock.put("ware when the ");
    rows.lock.put(lock_name(lock));
    rows.lock.put(" key is ON.");
    if (rows.lock.size + 2 + key.size + box::length(teach) <= banner_inner_width) {
        rows.lock.put("  ");
        rows.lock.put(key.bytes);
        rows.lock.put(teach);
        rows.hot_key.put(menu);
    } else {
        rows.hot_key.put(key.bytes);
        rows.hot_key.put(teach);
        rows.hot_key.put(' ');
        rows.hot_key.put(menu);
    }
    return rows;
}

// What the status report tells of a resident copy.
enum class Pileup : uint8_t { absent, off, on };
struct Status {
    bool upper_memory;
    KeyCode hot_key;
    uint8_t lock;
    uint16_t macros;
    uint8_t menu_row;  // 0-based, as the copy keeps it
    Pileup pileup;
};

inline constexpr char not_in_memory[] = "This is NOT in memory.\r\n$";
inline constexpr uint16_t status_bytes = 256;
using StatusText = box::Text<status_bytes>;

// A "$"-ended message of four lines.
constexpr StatusText status_lines(const Status& s) {
    StatusText text;
    text.put(s.upper_memory ? "This is IN memory, in upper memory.\r\n" : "This is IN memory, in conventional memory.\r\n");
    text.put("Hot key: ");
    text.put(hot_key_name(s.hot_key).bytes);
    text.put(".  Macros play while ");
    text.put(lock_name(s.lock));
    text.put(" is ON.\r\n");
    // A count above the table's slots is treated as a full table.
    put_number(text, slots_in_use(s.macros));
    text.put(" of 128 macros defined.  The menu pops up on row ");
    put_number(text, s.menu_row + 1u);
    text.put(".\r\n");
    text.put(s.pileup == Pileup::on    ? "PILEUP.EXE is ON: the macros go into its buffer.\r\n$"
             : s.pileup == Pileup::off ? "PILEUP.EXE is OFF: the macros go into the BIOS buffer.\r\n$"
                                       : "PILEUP.EXE is not in memory: the macros go into the BIOS buffer.\r\n$");
    return text;
}

}  // namespace settings_text
