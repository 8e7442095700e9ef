// The steps of the key-read interception that handlers.asm hands over, on
// the resident stack: the hot key opens the menu, a key read while learning
// goes into the body, a trigger the entry found plays its macro. While a step
// runs, handlers.asm passes every read from inside an interrupt on unserved,
// so the steps run with interrupts on, except where a key of a macro is
// queued: from the hand-off to the next read's wait, and after it until the
// entry has counted the key, no unserved read may take one.
#include "common/series_service.h"
#include "macpad/resident/handlers.h"
#include "macpad/resident/screen.h"
#include "macpad/resident/settings.h"
#include "macpad/resident/working_state.h"
#include "platform/interrupts.h"
#include "platform/keyboard_buffer.h"
#include "platform/word_scan.h"

[[gnu::section(".resident.data")]] KeyCode* learn_position;
[[gnu::section(".resident.data")]] uint8_t learn_room;
[[gnu::section(".resident.data")]] uint8_t served_function;
// Keys of the macro last queued that are still to be read: the entry gives
// them to the caller as they come, looked at by no other test (a key of a
// macro that is a trigger or the hot key is only a key).
[[gnu::section(".resident.data")]] uint8_t keys_to_pass;

namespace {

static_assert(macro_body_keys < keyboard_buffer::slots, "a whole body fits in the BIOS buffer");

// PILEUP's append takes a list that ends with a zero word: the body's keys
// with one behind them, so the table itself is never touched. Not inlined:
// the list would lie in the frame of every step, below which a beep or a
// read from inside an interrupt goes on. Gives the number of keys PILEUP
// took, with interrupts off.
[[gnu::section(".resident.text"), gnu::noinline]] uint8_t append_to_pileup(const KeyCode* keys, unsigned n) {
    uint16_t list[macro_body_keys + 1];
    word_scan::copy(list, &keys->word, n);
    list[n] = 0;
    interrupts::disable();
    return resident_service::append_keys<series_signature::pileup>(list);
}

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
        *learn_position++ = key;
        --learn_room;
    } else {
        beep();
    }
    return false;
}

// A trigger is replaced by its macro, whose keys are then read in its
// place, through PILEUP's ring or else the BIOS buffer. While a key waits in
// the BIOS buffer the trigger goes to the caller itself, with a beep, as
// does every key that is no trigger.
[[gnu::always_inline]] inline bool play(const MacroBody& body) {
    if (!keyboard_buffer::empty()) {
        beep();
        return false;
    }
    const KeyCode* const keys = body.keys;
    unsigned n;
    if (!word_scan::find(keys, macro_body_keys, KeyCode{}, n)) n = macro_body_keys;
    uint8_t queued;
    if (resident_service::buffer_status<series_signature::pileup>() == resident_service::buffer_taking_keys) {
        queued = append_to_pileup(keys, n);
    } else if (keyboard_buffer::fill_if_empty(keys, n)) {
        // A key typed during the status call, which has interrupts on, would
        // have been overwritten: the buffer was tested again.
        queued = static_cast<uint8_t>(n);
    } else {
        beep();
        return false;
    }
    keys_to_pass = queued;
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

extern "C" [[gnu::section(".resident.text")]] uint16_t serve_step(uint16_t key) {
    const uint8_t function = read_function;
    if (!step(KeyCode{key}, function)) return key;
    key = read_previous(static_cast<uint16_t>(function << 8));
    // A key of a macro reaches the entry's count before any read passed on
    // unserved could take it.
    if (!keys_to_pass) interrupts::enable();
    return key;
}
