// The key-read interception: INT 16h functions 00h and 10h, entered from
// handlers.asm on the resident stack. It runs with interrupts off except
// while it waits for a key, so that a read from inside an interrupt comes
// only while every read in progress waits, and never splits a test from the
// update of the state it tested.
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

[[gnu::section(".resident.data")]] uint8_t pass_through;

constexpr uint16_t head_word = offsetof(BiosData, buffer_head);
constexpr uint16_t tail_word = offsetof(BiosData, buffer_tail);
// The BIOS buffer is used at its fixed place, whatever 0040:0080 says.
constexpr uint16_t first_buffer_slot = offsetof(BiosData, buffer_slots);
// Returned by hand_off() when a key arrived in the BIOS buffer just now.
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

// The key for the caller's read: read from the previous handler until one
// is the caller's to have, taking hot keys, learning and macros on the way.
[[gnu::always_inline]] inline KeyCode key_for(SavedRegisters& caller) {
    for (;;) {
        const KeyCode key{read_previous(caller.ax())};
        if (pass_through) {
            --pass_through;
            return key;
        }
        uint8_t& state = resident_state();
        if (key == hot_key) {
            if (state & state_bit::menu_open) return key;
            // Noted here, not at the call: a read from inside an interrupt
            // may have come in between with another function.
            served_function = caller.ah();
            run_menu();
            continue;
        }
        if (state & state_bit::learning) {
            if (key == key_abort) {
                state &= static_cast<uint8_t>(~state_bit::learning);
                continue;
            }
            if (learn_room) {
                *learn_position++ = key;
                --learn_room;
            } else {
                beep();
            }
            return key;
        }
        const uint8_t locks = bios_area().byte<offsetof(BiosData, shift_flags)>();
        if ((locks & shift_flag::lock_mask) != activation_lock) return key;
        const uint8_t slot = macro_table.lookup(key);
        if (slot == no_slot) return key;
        const uint8_t queued = bios_buffer_empty(bios_area()) ? hand_off(macro_table.bodies[slot]) : not_queued;
        if (queued == not_queued) {
            beep();
            return key;
        }
        pass_through = queued;
    }
}

}  // namespace

extern "C" [[gnu::section(".resident.text")]] void serve_key_read(SavedRegisters& caller) { caller.ax() = key_for(caller).word; }
