// MACPAD's resident macro table: the table image (common/macro_table_image.h)
// with the operations of the menu and the interception. Every operation
// works with in_use(), the count clamped to 128, so a damaged count never
// reaches outside the image; a removal stores the clamped count minus one,
// which repairs the field.
#pragma once
#include <stdint.h>

#include "common/macro_table_image.h"
#include "platform/key_code.h"

// Returned by lookup() and add() when there is no slot to give.
inline constexpr uint8_t no_slot = 0xFF;

struct MacroTable : MacroTableImage {
    constexpr bool is_full() const { return head.count >= macro_slots; }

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

static_assert(sizeof(MacroTable) == sizeof(MacroTableImage), "the resident table is the image and no more");

// A fresh table with zero bodies, for a table that has no start-up code
// behind it.
constexpr MacroTable fresh_macro_table() { return MacroTable{fresh_macro_table_image()}; }
