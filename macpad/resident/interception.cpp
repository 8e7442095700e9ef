// The key-read interception: INT 16h functions 00h and 10h, entered from
// handlers.asm on the resident stack. It runs with interrupts off except
// while it waits for a key and inside the BIOS and PILEUP calls it makes; a
// read from inside an interrupt is served only while every read in progress
// waits (handlers.asm), on whichever stack it comes, so it never splits a
// test from the update of the state it tested.
#include "common/series_service.h"
#include "macpad/resident/handlers.h"
#include "macpad/resident/screen.h"
#include "macpad/resident/settings.h"
#include "macpad/resident/working_state.h"
#include "platform/bios_data.h"
#include "platform/far_window.h"

[[gnu::section(".resident.data")]] KeyCode* learn_position;
[[gnu::section(".resident.data")]] uint8_t learn_room;
[[gnu::section(".resident.data")]] uint8_t served_function;

namespace {

// Keys of the macro last queued that are still to be read.
[[gnu::section(".resident.data")]] uint8_t keys_to_pass;

constexpr uint16_t head_word = offsetof(BiosData, buffer_head);
constexpr uint16_t tail_word = offsetof(BiosData, buffer_tail);
// The BIOS buffer is used at its fixed place, whatever 0040:0080 says.
constexpr uint16_t first_buffer_slot = offsetof(BiosData, buffer_slots);
// No key queued: one waits in the BIOS buffer (hand_off() gives it for a
// key that came during its status call).
constexpr uint8_t not_queued = 0xFF;

// The BIOS data area; valid until the next window is opened.
[[gnu::section(".resident.text")]] FarWindow bios_area() { return FarWindow::fixed<bios_data_segment.value>(); }

[[gnu::section(".resident.text")]]
bool bios_buffer_empty(const FarWindow& bios) { return bios.word<head_word>() == bios.word<tail_word>(); }

// Queues the macro in PILEUP's ring, or else in the BIOS buffer; gives the
// number of keys queued, or not_queued when a key came into the BIOS buffer.
// Not inlined: its list would lie in the frame of every read that waits,
// below which a read from inside an interrupt nests.
[[gnu::section(".resident.text"), gnu::noinline]] uint8_t hand_off(const MacroBody& body) {
    // The body with a zero word behind it: its keys end at the first zero
    // word. The table itself is never touched.
    uint16_t list[macro_body_keys + 1];
    for (unsigned i = 0; i < macro_body_keys; ++i) list[i] = body.keys[i].word;
    list[macro_body_keys] = 0;

    if (resident_service::buffer_status<series_signature::pileup>() == resident_service::buffer_taking_keys) {
        return resident_service::append_keys<series_signature::pileup>(list);
    }
    // The buffer was empty when the trigger was tested, but a key typed
    // during the status call, which has interrupts on, would be
    // overwritten: test again.
    const FarWindow bios = bios_area();
    if (!bios_buffer_empty(bios)) return not_queued;
    uint8_t n = 0;
    uint16_t slot = first_buffer_slot;
    for (; list[n]; ++n, slot += 2) bios.set_word_at(slot, list[n]);
    bios.set_word<head_word>(first_buffer_slot);
    bios.set_word<tail_word>(slot);
    return n;
}

// What a step of the interception made of the key just read.
enum class Outcome : uint8_t {
    give,        // the key goes to the caller
    read_again,  // the key was used up here: the read goes on with the next
};

// The steps are inlined: as calls they would cost resident bytes and
// instructions on every key read.

// The keys of a macro just queued go to the caller as they come, looked at
// by no other step: a key of a macro that is a trigger or the hot key is
// only a key.
[[gnu::always_inline]] inline Outcome pass_queued_key() {
    --keys_to_pass;
    return Outcome::give;
}

// The hot key opens the menu; while the menu is open it goes to the caller
// like any key.
[[gnu::always_inline]] inline Outcome open_menu(const SavedRegisters& caller) {
    if (resident_state() & state_bit::menu_open) return Outcome::give;
    // Noted here, not at the call: a read from inside an interrupt may have
    // come in between with another function.
    served_function = caller.ah();
    run_menu();
    return Outcome::read_again;
}

// While a macro is learned every key goes to the caller and into the body,
// with a beep once the body is full; ^@ ends the learning and is used up.
[[gnu::always_inline]] inline Outcome learn(KeyCode key) {
    if (key == key_abort) {
        resident_state() &= static_cast<uint8_t>(~state_bit::learning);
        return Outcome::read_again;
    }
    if (learn_room) {
        *learn_position++ = key;
        --learn_room;
    } else {
        beep();
    }
    return Outcome::give;
}

// Macros play only while the activation lock is on alone.
[[gnu::always_inline]] inline bool activation_lock_on() {
    const uint8_t locks = bios_area().byte<offsetof(BiosData, shift_flags)>();
    return (locks & shift_flag::lock_mask) == activation_lock;
}

// A trigger is replaced by its macro, whose keys are then read in its
// place. While a key waits in the BIOS buffer the trigger goes to the
// caller itself, with a beep, as does every key that is no trigger.
[[gnu::always_inline]] inline Outcome play(KeyCode key) {
    const uint8_t slot = macro_table.lookup(key);
    if (slot == no_slot) return Outcome::give;
    const uint8_t queued = bios_buffer_empty(bios_area()) ? hand_off(macro_table.bodies[slot]) : not_queued;
    if (queued == not_queued) {
        beep();
        return Outcome::give;
    }
    keys_to_pass = queued;
    return Outcome::read_again;
}

// One concern a line; the first that applies decides.
[[gnu::always_inline]] inline Outcome serve(KeyCode key, const SavedRegisters& caller) {
    if (keys_to_pass) return pass_queued_key();
    if (key == hot_key) return open_menu(caller);
    if (resident_state() & state_bit::learning) return learn(key);
    if (!activation_lock_on()) return Outcome::give;
    return play(key);
}

}  // namespace

extern "C" [[gnu::section(".resident.text")]] void serve_key_read(SavedRegisters& caller) {
    for (;;) {
        const KeyCode key{read_previous(caller.ax())};
        if (serve(key, caller) == Outcome::give) {
            caller.ax() = key.word;
            return;
        }
    }
}
