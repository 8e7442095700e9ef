// The C++ halves of PILEUP's interrupt entries (hooks.asm). Each runs on the
// resident stack with interrupts disabled, works on the caller's saved
// registers and answers its entry through the saved flags.
#include "pileup/resident/resident.h"
#include "platform/bios_data.h"
#include "platform/far_window.h"
#include "platform/interrupts.h"

namespace {

// The entry saves the caller's registers at the top of the resident stack
// (the file-name buffer), so the routines reach them by fixed address.
struct {
    SavedRegisters* operator->() const {
        return reinterpret_cast<SavedRegisters*>(key_script_name + key_script_name_bytes - sizeof(SavedRegisters));
    }
} constexpr r;

constexpr uint8_t flush_chord_mask = 0x0F;
constexpr uint8_t flush_chord = shift_flag::ctrl | shift_flag::left_shift;

// Words from F000h up do something when a program reads them.
constexpr uint16_t first_special_word = 0xF000;
constexpr uint8_t off_special_scan = 0xFB;

void set_carry(bool carry) {
    r->flags = static_cast<uint16_t>((r->flags & ~cpu_flag::carry) | (carry ? cpu_flag::carry : 0));
}

// Interrupts are off in every caller: both words change together.
void switch_buffer(bool on) {
    capture_switch = on ? switch_word::capture_on : switch_word::off;
    service_switch = on ? switch_word::service_on : switch_word::off;
}

uint8_t shift_flags() { return FarWindow(bios_data_segment).byte<offsetof(BiosData, shift_flags)>(); }

}  // namespace

// After the previous keyboard handler: moves the oldest key of the BIOS
// buffer into the ring, or empties the ring while Ctrl and Left Shift are
// down. Only one key moves; any behind it go with the emptied BIOS buffer.
extern "C" void capture_key() {
    FarWindow bios(bios_data_segment);
    if ((bios.byte<offsetof(BiosData, shift_flags)>() & flush_chord_mask) == flush_chord) {
        key_ring.flush();
        return;
    }
    uint16_t head = bios.word<offsetof(BiosData, buffer_head)>();
    if (head != bios.word<offsetof(BiosData, buffer_tail)>()) {
        bios.set_word<offsetof(BiosData, buffer_tail)>(head);
        key_ring.put(KeyCode(bios.word_at(head)));
    }
}

// INT 16h functions 00h and 02h from the ring; the others (01h aside)
// return at once. CF = 1: the read found the ring empty, and its entry lets
// interrupts in for a moment and asks again.
extern "C" void serve_keyboard() {
    uint8_t function = r->ax.high_byte();
    if (function == 0x02) r->ax.low = shift_flags();
    if (function != 0x00) return;
    for (;;) {
        bool empty = key_ring.empty();
        set_carry(empty);
        if (empty) return;
        KeyCode key = key_ring.take();
        if (key.scan() == off_special_scan) switch_buffer(false);
        // Any other special word is a mark for this service alone: no
        // program gets it, and the read goes on with the next key.
        else if (key.word >= first_special_word) continue;
        r->ax.low = key.word;
        return;
    }
}

// INT 16h function 01h: the key at head, ZF = 1 when the ring is empty.
extern "C" void peek_key() {
    r->ax.low = key_ring.peek().word;
    r->flags = static_cast<uint16_t>((r->flags & ~cpu_flag::zero) | (key_ring.empty() ? cpu_flag::zero : 0));
}

// The buffer control service, function DL, reached by the resident service
// call (DL 1 to 5) or the short form (DL 0 too). CF = 1 for an unknown
// function or a ring that filled up during an append.
extern "C" void serve_control() {
    bool carry = false;
    switch (r->dx.low_byte()) {
        case 0:  // the short form's Off; the service call's 0 is the presence answer
        case 1:
            switch_buffer(false);
            break;
        case 2:
            switch_buffer(true);
            break;
        case 3:
            r->ax.low = capture_switch;
            r->dx.low = key_ring.size;
            break;
        case 4: {
            FarWindow list{Segment(r->ds)};
            uint16_t at = r->si.low;
            AppendResult appended = key_ring.append([&] {
                KeyCode word{list.word_at(at)};
                at = static_cast<uint16_t>(at + 2);
                return word;
            });
            r->dx.low = appended.count;
            r->si.low = static_cast<uint16_t>(r->si.low + 2 * appended.count);
            r->ax.low = appended.refused.word;
            carry = appended.full;
            break;
        }
        case 5:
            key_ring.flush();
            break;
        default:
            carry = true;
    }
    set_carry(carry);
}
