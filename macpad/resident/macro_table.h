// MACPAD's macro table: up to 128 triggers, each with a body of up to 15
// keys. The struct is the table image byte for byte, so the same object is
// the resident table, the content of a macro file and the load area's
// interpretation once a file has been read.
//
// A damaged file may carry a macro count above 128 (the load takes the count
// as the file holds it). No operation here trusts the stored count: each one
// works with in_use(), the count clamped to 128, so such a table behaves as a
// full one and nothing outside the image is ever read or written. A removal
// stores the clamped count minus one, which repairs the field; a save of such
// a table writes the whole 4,160-byte image.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "common/series_service.h"
#include "platform/key_code.h"

inline constexpr uint8_t macro_slots = 128;
inline constexpr uint8_t macro_body_keys = 15;
// Returned by lookup() and add() when there is no slot to give.
inline constexpr uint8_t no_slot = 0xFF;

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
// program file holds as an empty table; the bodies behind it are the start-up
// code until the program goes resident.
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

struct MacroTable {
    MacroTableHead head;
    MacroBody bodies[macro_slots];

    constexpr uint8_t in_use() const { return slots_in_use(head.count); }
    constexpr bool is_full() const { return head.count >= macro_slots; }
    constexpr uint16_t saved_size() const { return saved_file_size(head.count); }

    // The lowest slot in use whose trigger is `key`, else no_slot.
    uint8_t lookup(KeyCode key) const;
    // Puts `key` into the first free slot and returns it; no_slot when full.
    // Inline, as its only resident caller is the menu.
    uint8_t add(KeyCode key) {
        if (is_full()) return no_slot;
        const unsigned slot = head.count;
        head.triggers[slot] = key;
        head.count = static_cast<uint16_t>(slot + 1);
        return static_cast<uint8_t>(slot);
    }
    // Removes a slot in use, closing the gap so that the remaining triggers
    // keep their order. The body behind the last one in use keeps its words.
    // Inline, as its only resident caller is the menu.
    void remove(uint8_t slot) {
        const unsigned used = in_use();
        if (slot >= used) return;
        const unsigned last = used - 1;
        head.count = static_cast<uint16_t>(last);
        // Moving upward from the gap reads every word before it is overwritten.
        for (unsigned k = slot; k < last; ++k) {
            head.triggers[k] = head.triggers[k + 1];
            bodies[k] = bodies[k + 1];
        }
        head.triggers[last] = KeyCode{};
    }
};

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the image is stored as the CPU holds it");
static_assert(sizeof(MacroBody) == 30);
static_assert(sizeof(MacroTableHead) == 320);
static_assert(sizeof(MacroTable) == 4160);
static_assert(offsetof(MacroTable, head.signature) == 0);
static_assert(offsetof(MacroTable, head.count) == 8);
static_assert(offsetof(MacroTable, head.reserved) == 10);
static_assert(offsetof(MacroTable, head.triggers) == 64);
static_assert(offsetof(MacroTable, bodies) == 320);
static_assert(offsetof(MacroTable, bodies[1]) == 350);

// "(Z90" names the kind of file, "0000" its version. Read as a word, the
// first two bytes are MACPAD's series signature.
inline constexpr uint8_t macro_table_signature[8] = {'(', 'Z', '9', '0', '0', '0', '0', '0'};
static_assert((macro_table_signature[0] | macro_table_signature[1] << 8) == series_signature::macpad);

// An empty table as the program file holds it.
constexpr MacroTableHead fresh_macro_table_head() {
    MacroTableHead head{{}, 0, {}, {}};
    for (uint8_t i = 0; i < sizeof head.signature; ++i) head.signature[i] = macro_table_signature[i];
    head.reserved[1] = 0x01;
    return head;
}

// The same with zero bodies, for a table that has no start-up code behind it.
constexpr MacroTable fresh_macro_table() { return MacroTable{fresh_macro_table_head(), {}}; }
