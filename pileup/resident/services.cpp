// The C++ halves of PILEUP's interrupt entries (hooks.asm). Each runs on the
// resident stack with interrupts disabled, works on the caller's saved
// registers and answers its entry through the saved flags.
#include "pileup/resident/carried_shift.h"
#include "pileup/resident/resident.h"
#include "platform/bios_data.h"
#include "platform/far_window.h"
#include "platform/saved_registers.h"

extern "C" {
// The tables that carried_shift_of (carried_shift.asm) walks.
extern const carried_shift::Runs carried_shift_runs;
extern const carried_shift::Twins carried_shift_twins;
[[gnu::section(".resident.rodata")]] const carried_shift::Runs carried_shift_runs = carried_shift::extended_runs;
[[gnu::section(".resident.rodata")]] const carried_shift::Twins carried_shift_twins = carried_shift::ctrl_twins;
}
static_assert(sizeof carried_shift_twins.characters == 5, "the count that carried_shift.asm scans");

namespace {

// The entry saves the caller's registers at the top of the resident stack
// (the file-name buffer), the same place every time. Told so, the compiler
// reaches them there by fixed address and leaves free the register that
// passes the record.
[[gnu::always_inline]] inline SavedRegisters& at_stack_top(SavedRegisters& caller) {
    auto* const at =
        reinterpret_cast<SavedRegisters*>(key_script_name + key_script_name_bytes - sizeof(SavedRegisters));
    if (&caller != at) __builtin_unreachable();
    return caller;
}

constexpr uint8_t off_special_scan = 0xFB;

// Interrupts are off in every caller: both words change together.
[[gnu::section(".resident.text")]] void switch_buffer(bool on) {
    capture_switch = on ? switch_word::capture_on : switch_word::off;
    service_switch = on ? switch_word::service_on : switch_word::off;
}

}  // namespace

// INT 16h functions 00h and 01h from the ring (the entry hands 10h and 11h
// over as them and answers the others itself).
// CF = 1 asks the entry to let interrupts in for a moment and call again:
// function 00h has no key to give yet, or either function took a mark from
// head. Marks are for this service alone: no program ever sees one, so a
// program that peeks and then reads gets from the read the key the peek
// showed. Function 01h answers ZF = 1 when the ring is empty, with the word
// at head in AX either way.
extern "C" [[gnu::section(".resident.text")]] void serve_keyboard(SavedRegisters& caller) {
    SavedRegisters& r = at_stack_top(caller);
    uint8_t function = r.ah();
    r.clear_flags<cpu_flag::carry | cpu_flag::zero>();
    KeyCode key = key_ring.peek();
    if (key_ring.empty()) {
        if (function == 0x00) {
            r.set_flags<cpu_flag::carry>();
            return;
        }
        r.set_flags<cpu_flag::zero>();
    } else if (key.word >= first_special_word && key.scan() != off_special_scan) {  // a mark
        key_ring.take();
        r.set_flags<cpu_flag::carry>();
        return;
    } else if (function == 0x00) {
        key_ring.take();
        if (key.scan() == off_special_scan) switch_buffer(false);
    }
    r.ax() = key.word;
}

// The buffer control service, function DL, reached by the resident service
// call (DL 1 to 5) or the short form (DL 0 too), but for the append, which
// the entry serves itself. CF = 1 for an unknown function.
extern "C" [[gnu::section(".resident.text")]] void serve_control(SavedRegisters& caller) {
    SavedRegisters& r = at_stack_top(caller);
    r.clear_flags<cpu_flag::carry>();
    // In this order every branch of the compiled switch is a short jump.
    namespace function = resident_service::function;
    switch (r.dl()) {
        case function::flush:
            key_ring.flush();
            break;
        default:
            r.set_flags<cpu_flag::carry>();
            break;
        case function::presence:  // the short form's Off; the service call's 0 is the presence answer
        case function::off:
            switch_buffer(false);
            break;
        case function::on:
            switch_buffer(true);
            break;
        case function::status:
            r.ax() = capture_switch;
            r.dx() = key_ring.size;
            break;
    }
}
