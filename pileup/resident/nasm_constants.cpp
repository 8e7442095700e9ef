// The numbers that PILEUP's assembly shares with its C++, for nasm: the
// build turns what this function writes into nasm_constants.inc. Never
// linked.
#include "common/nasm_constants.h"
#include "pileup/resident/resident.h"
#include "platform/bios.h"

void nasm_constants() {
    nasm::shared_constants();
    NASM_CONSTANT(RING_HEAD, offsetof(KeyRing, head));
    NASM_CONSTANT(RING_SLOTS, offsetof(KeyRing, slots));
    NASM_CONSTANT(RING_TAIL, offsetof(KeyRing, tail));
    NASM_CONSTANT(RING_TYPED, offsetof(KeyRing, typed));
    NASM_CONSTANT(RING_SLOT_COUNT, ring_slot_count);
    NASM_CONSTANT(FIRST_SPECIAL_WORD, first_special_word);
    NASM_CONSTANT(OFF_SPECIAL_SCAN, off_special_scan);
    NASM_CONSTANT(SWITCH_OFF, switch_word::off);
    NASM_CONSTANT(SWITCH_CAPTURE_ON, switch_word::capture_on);
    NASM_CONSTANT(SWITCH_SERVICE_ON, switch_word::service_on);
    NASM_CONSTANT(FUNCTION_ON, resident_service::function::on);
    NASM_CONSTANT(FUNCTION_STATUS, resident_service::function::status);
    NASM_CONSTANT(FUNCTION_APPEND, resident_service::function::append);
    NASM_CONSTANT(FUNCTION_FLUSH, resident_service::function::flush);
    NASM_CONSTANT(FUNCTION_PUT_AT_HEAD, resident_service::function::put_at_head);
    NASM_CONSTANT(FLUSH_CHORD_MASK, flush_chord_mask);
    NASM_CONSTANT(FLUSH_CHORD, flush_chord);
    NASM_CONSTANT(BIOS_CTRL_FLAG, shift_flag::ctrl);
    NASM_CONSTANT(LAST_STANDARD_SCAN, enhanced_key::last_standard_scan);
    NASM_CONSTANT(KEYPAD_SCAN, enhanced_key::keypad_scan);
    NASM_CONSTANT(KEYPAD_ENTER_SCAN, enhanced_key::keypad_enter_scan);
    NASM_CONSTANT(KEYPAD_SLASH_SCAN, enhanced_key::keypad_slash_scan);
    NASM_CONSTANT(GREY_CHARACTER, enhanced_key::grey_character);
    NASM_CONSTANT(ALT_CHARACTER, enhanced_key::alt_character);
    NASM_CONSTANT(KEEPS_HIGH_SCANS, enhanced_key::keeps_high_scans);
    NASM_CONSTANT(KEEPS_ALT_CHARACTERS, enhanced_key::keeps_alt_characters);
    NASM_CONSTANT(SYSTEM_SERVICES, system_services::interrupt);
    NASM_CONSTANT(KEYBOARD_BUSY, system_services::keyboard_busy);
}
