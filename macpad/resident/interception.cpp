// The key-read interception: INT 16h functions 00h and 10h, entered from
// handlers.asm on the resident stack.
#include "macpad/resident/handlers.h"
#include "macpad/resident/screen.h"
#include "macpad/resident/settings.h"
#include "macpad/resident/working_state.h"
#include "platform/bios_data.h"
#include "platform/buffer_service.h"
#include "platform/interrupt_call.h"

KeyCode* learn_position;
uint8_t learn_room;
uint8_t served_function;

namespace {

uint8_t pass_through;

constexpr uint16_t buffer_active = 0x90FA;
// The BIOS buffer is used at its fixed place, whatever 0040:0080 says.
constexpr uint16_t first_buffer_slot = offsetof(BiosData, buffer_slots);
// Returned by hand_off() when a key arrived in the BIOS buffer just now.
constexpr uint8_t not_queued = 0xFF;

bool bios_buffer_empty() { return bios_data::buffer_head() == bios_data::buffer_tail(); }

// Queues the macro in PILEUP's ring, or else in the BIOS buffer; gives the
// number of keys queued.
uint8_t hand_off(const MacroBody& body) {
    // The keys with the zero word that ends the list; the table itself is
    // never touched.
    KeyCode list[macro_body_keys + 1];
    const uint8_t n = body.length();
    for (uint8_t i = 0; i < n; ++i) list[i] = body.keys[i];
    list[n] = KeyCode{};

    if (resident_service::buffer_status(series_signature::pileup) == buffer_active) {
        return resident_service::append_keys(series_signature::pileup, list);
    }
    // The buffer was empty when the trigger was tested, but a key typed
    // since then would be overwritten: test again where the keyboard
    // interrupt can no longer come in between.
    asm volatile("cli" ::: "memory");
    if (!bios_buffer_empty()) {
        asm volatile("sti" ::: "memory");
        return not_queued;
    }
    for (uint8_t i = 0; i < n; ++i) {
        bios_data::write<uint16_t>(static_cast<uint16_t>(first_buffer_slot + 2 * i), list[i].word);
    }
    bios_data::set_buffer_head(first_buffer_slot);
    bios_data::set_buffer_tail(static_cast<uint16_t>(first_buffer_slot + 2 * n));
    asm volatile("sti" ::: "memory");
    return n;
}

}  // namespace

extern "C" uint16_t serve_key_read(uint8_t function) {
    served_function = function;
    for (;;) {
        const KeyCode key{interrupt_call::with_ax(previous_int16, static_cast<uint16_t>(function << 8))};
        if (pass_through) {
            --pass_through;
            return key.word;
        }
        uint8_t& state = resident_state();
        if (key == hot_key) {
            if (state & state_bit::menu_open) return key.word;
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
            return key.word;
        }
        if ((bios_data::shift_flags() & shift_flag::lock_mask) != activation_lock) return key.word;
        const uint8_t slot = macro_table.lookup(key);
        if (slot == no_slot) return key.word;
        const uint8_t queued = bios_buffer_empty() ? hand_off(macro_table.bodies[slot]) : not_queued;
        if (queued == not_queued) {
            beep();
            return key.word;
        }
        pass_through = queued;
    }
}
