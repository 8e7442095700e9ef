// The macro table image: 4,160 bytes that are at once MACPAD's resident
// table and the content of a macro file, so MACPAD and MACTEXT read and
// write one layout. The struct is the image byte for byte; MACPAD's
// operations on its resident table are in macpad/resident/macro_table.h.
//
// A damaged file may carry a macro count above 128 (a load takes the count
// as the file holds it). Nothing that reads the image trusts the stored
// count: in_use() clamps it to 128, so such a table reads as a full one and
// nothing outside the image is ever read or written; a save of such a table
// writes the whole 4,160-byte image.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "common/series_service.h"
#include "platform/key_code.h"

inline constexpr uint8_t macro_slots = 128;
inline constexpr uint8_t macro_body_keys = 15;

// The slots a stored macro count puts in use: never more than there are.
constexpr uint8_t slots_in_use(uint16_t count) {
    return count < macro_slots ? static_cast<uint8_t>(count) : macro_slots;
}

// The keys of one macro in the order typed; the macro ends at the first
// zero word, so 0x0000 can never be a macro key.
struct MacroBody {
    KeyCode keys[macro_body_keys];

    constexpr uint8_t length() const {
        uint8_t n = 0;
        while (n < macro_body_keys && !keys[n].is_zero()) ++n;
        return n;
    }
    constexpr void clear() {
        for (KeyCode& key : keys) key = KeyCode{};
    }
};

// The part of the image that every macro file holds in full and that the
// MACPAD program file holds as an empty table; the bodies behind it are
// MACPAD's start-up code until the program goes resident.
struct MacroTableHead {
    uint8_t signature[8];
    uint16_t count;
    uint8_t reserved[54];  // carried through load and save, never read
    KeyCode triggers[macro_slots];
};

// Bytes a save writes for the count a table holds: the head and the bodies
// in use. A damaged count above 128 saves the whole image and no more.
constexpr uint16_t saved_file_size(uint16_t count) {
    return static_cast<uint16_t>(sizeof(MacroTableHead) + sizeof(MacroBody) * slots_in_use(count));
}

struct MacroTableImage {
    MacroTableHead head;
    MacroBody bodies[macro_slots];

    constexpr uint8_t in_use() const { return slots_in_use(head.count); }
    constexpr uint16_t saved_size() const { return saved_file_size(head.count); }
};

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the image is stored as the CPU holds it");
static_assert(sizeof(MacroBody) == 30);
static_assert(sizeof(MacroTableHead) == 320);
static_assert(sizeof(MacroTableImage) == 4160);
static_assert(offsetof(MacroTableImage, head.signature) == 0);
static_assert(offsetof(MacroTableImage, head.count) == 8);
static_assert(offsetof(MacroTableImage, head.reserved) == 10);
static_assert(offsetof(MacroTableImage, head.triggers) == 64);
static_assert(offsetof(MacroTableImage, bodies) == 320);
static_assert(offsetof(MacroTableImage, bodies[1]) == 350);

// "(Z90" names the kind of file, "0000" its version. Read as a word, the
// first two bytes are MACPAD's series signature.
inline constexpr uint8_t macro_table_signature[8] = {'(', 'Z', '9', '0', '0', '0', '0', '0'};
static_assert((macro_table_signature[0] | macro_table_signature[1] << 8) == series_signature::macpad);

// An empty table as the MACPAD program file holds it.
constexpr MacroTableHead fresh_macro_table_head() {
    MacroTableHead head{{}, 0, {}, {}};
    for (uint8_t i = 0; i < sizeof head.signature; ++i) head.signature[i] = macro_table_signature[i];
    head.reserved[1] = 0x01;
    return head;
}

// The same with zero bodies, for a table that has no start-up code behind it.
constexpr MacroTableImage fresh_macro_table_image() { return MacroTableImage{fresh_macro_table_head(), {}}; }
