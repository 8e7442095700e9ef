// The steps of the key-read interception that handlers.asm hands over, on
// the resident stack: the hot key opens the menu, a key read while learning
// goes into the body, a trigger the entry found plays its macro. While a step
// runs, handlers.asm passes every read from inside an interrupt on unserved,
// so the steps run with interrupts on, except where a key of a macro is
// queued: from the hand-off to the next read's wait, and after it until
// read_previous has counted the key it brought, no unserved read may take
// one.
#include "common/series_service.h"
#include "macpad/resident/handlers.h"
#include "macpad/resident/screen.h"
#include "macpad/resident/settings.h"
#include "macpad/resident/working_state.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/keyboard_buffer.h"
#include "platform/word_scan.h"

[[gnu::section(".resident.data")]] uint16_t learn_position;
[[gnu::section(".resident.data")]] uint8_t learn_room;
[[gnu::section(".resident.data")]] uint8_t served_function;
// The keys of the macro last queued, ended by a zero word (the list that
// PILEUP takes), kept apart from the table, which the menu may change while
// they wait; next_key is the offset of the one that the next read should
// bring (a word for the entry), and keys_to_pass how many of them are still
// to come. A key read goes to the caller untested only while it is that
// next key, as queued or in the form a read of function 00h gives it
// (macro_key in handlers.asm; a key of a macro that is a trigger or the hot
// key is only a key); any other key shows that the macro's keys are no
// longer at the head (thrown away, or a key that function 00h drops), and
// from then on every key is tested.
[[gnu::section(".resident.data")]] uint16_t queued_keys[macro_body_keys + 1];
[[gnu::section(".resident.data")]] uint16_t next_key;
[[gnu::section(".resident.data")]] uint8_t keys_to_pass;

namespace {

static_assert(macro_body_keys < keyboard_buffer::standard_slots, "a whole body fits in the standard BIOS buffer");

// Each step tells whether it used the key up, in which case the read goes
// on with the next key. The steps are inlined: there is one call of each.

// The hot key opens the menu (the entry gives it to the caller while the
// menu is open).
[[gnu::always_inline]] inline bool open_menu(uint8_t function) {
    // Noted here, not at the call: a read from inside an interrupt may have
    // come in between with another function.
    served_function = function;
    run_menu();
    return true;
}

// While a macro is learned every key goes to the caller and into the body,
// with a beep once the body is full; ^@ ends the learning and is used up.
[[gnu::always_inline]] inline bool learn(KeyCode key) {
    if (key == key_abort) {
        resident_state() &= static_cast<uint8_t>(~state_bit::learning);
        return true;
    }
    if (learn_room) {
        *reinterpret_cast<KeyCode*>(uintptr_t{learn_position}) = key;
        learn_position += sizeof(KeyCode);
        --learn_room;
    } else {
        beep();
    }
    return false;
}

// A trigger is replaced by its macro, whose keys are then read in its
// place: they go to the head of PILEUP's ring or else of the BIOS buffer,
// ahead of any key typed after the trigger. Where there is no room for the
// whole macro, the trigger goes to the caller itself, with a beep, as does
// every key that is no trigger.
[[gnu::always_inline]] inline bool play(const MacroBody& body) {
    const KeyCode* const keys = body.keys;
    unsigned n;
    if (!word_scan::find(keys, macro_body_keys, KeyCode{}, n)) n = macro_body_keys;
    word_scan::copy(queued_keys, &keys->word, n);
    queued_keys[n] = 0;
    next_key = dos::near_offset(queued_keys);  // looked at only while keys_to_pass counts
    // Both turn interrupts off, and they stay off until the next read
    // waits: PILEUP's answer comes back with the flags of its call. A read
    // from inside an interrupt on the resident stack before that wait would
    // take a key of the macro away from the program.
    bool put;
    if (resident_service::buffer_status<series_signature::pileup>() == resident_service::buffer_taking_keys) {
        interrupts::disable();
        put = resident_service::put_at_head<series_signature::pileup>(queued_keys);
    } else {
        put = keyboard_buffer_put_at_head(queued_keys, n);
    }
    if (!put) {
        beep();
        return false;
    }
    keys_to_pass = static_cast<uint8_t>(n);
    return true;
}

// The entry has tested the key in the order of the concerns: the keys of a
// macro queued, the hot key, learning, the lock, the triggers.
[[gnu::always_inline]] inline bool step(KeyCode key, uint8_t function) {
    if (trigger_body) return play(*reinterpret_cast<const MacroBody*>(uintptr_t{trigger_body}));
    if (key == hot_key) return open_menu(function);
    return learn(key);
}

}  // namespace

// Not ended by a jump to read_previous: its registers would then be taken
// back before the read, where interrupts are off after a macro's hand-off,
// rather than after it.
extern "C" [[gnu::section(".resident.text"), gnu::optimize("no-optimize-sibling-calls")]] uint16_t serve_step(
    uint16_t key) {
    const uint8_t function = read_function;
    // Worked out before the step: after a hand-off, interrupts are off.
    const uint16_t read_ax = static_cast<uint16_t>(function << 8);
    // A key of a macro comes counted, but while more of them wait, no read
    // from inside an interrupt on the resident stack may take one away from
    // the program: read_previous turns interrupts on only when none waits.
    if (step(KeyCode{key}, function)) key = read_previous(read_ax);
    return key;
}
