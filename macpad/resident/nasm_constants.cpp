// The numbers that MACPAD's assembly shares with its C++, for nasm: the
// build turns what this function writes into nasm_constants.inc. Never
// linked.
#include "common/nasm_constants.h"
#include "macpad/resident/macro_table.h"
#include "macpad/resident/working_state.h"
#include "platform/key_code.h"

// Offsets and sizes come from the C++ types themselves, so a changed struct field reaches the
// assembly with the next build.
void nasm_constants() {
    nasm::shared_constants();
    NASM_CONSTANT(MACPAD_HEADER_PREVIOUS_INT16, offsetof(MacpadHeader, previous_int16_position));
    NASM_CONSTANT(MACPAD_HEADER_BYTES, sizeof(MacpadHeader));
    // These three go out as masks, not bit numbers: 4, 1 and 2, ready to test, set or clear in the
    // header's state byte.
    NASM_CONSTANT(MENU_READING, state_bit::menu_reading);
    NASM_CONSTANT(MENU_OPEN, state_bit::menu_open);
    NASM_CONSTANT(LEARNING, state_bit::learning);
    NASM_CONSTANT(TABLE_COUNT, offsetof(MacroTable, head.count));
    NASM_CONSTANT(TABLE_TRIGGERS, offsetof(MacroTable, head.triggers));
    NASM_CONSTANT(MACRO_SLOTS, macro_slots);
    // Slot k's body starts at TABLE_BODIES + k * MACRO_BODY_BYTES, under the same k as its
    // trigger.
    NASM_CONSTANT(TABLE_BODIES, offsetof(MacroTable, bodies));
    NASM_CONSTANT(MACRO_BODY_BYTES, sizeof(MacroBody));
    NASM_CONSTANT(KEYPAD_SCAN, enhanced_key::keypad_scan);
    NASM_CONSTANT(KEYPAD_ENTER_SCAN, enhanced_key::keypad_enter_scan);
    NASM_CONSTANT(KEYPAD_SLASH_SCAN, enhanced_key::keypad_slash_scan);
    NASM_CONSTANT(GREY_CHARACTER, enhanced_key::grey_character);
    NASM_CONSTANT(ALT_CHARACTER, enhanced_key::alt_character);
}
