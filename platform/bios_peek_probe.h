// Asking the BIOS how its standard peek (INT 16h function 01h) shows a key
// word: the word is made the only key of the BIOS keyboard buffer for the
// one call, and the buffer is then put back as it was. Start-up code only.
#pragma once
#include <stdint.h>
#include "platform/bios_data.h"
#include "platform/far.h"
#include "platform/interrupts.h"

namespace bios_peek_probe {

struct Answer {
    bool shown;     // false: the peek found no key, it dropped the word
    uint16_t word;  // what it showed
};

// The interrupt controller's mask register and the keyboard's line (IRQ 1).
inline constexpr uint16_t pic_mask_port = 0x21;
inline constexpr uint8_t keyboard_irq_bit = 0x02;

// The BIOS's call may turn interrupts on; with the keyboard's line masked
// no keystroke comes in between (it waits in the controller until the mask
// is put back), so no key is lost and none lands in the borrowed slot's
// neighbour.
inline Answer peek_of(uint16_t word) {
    const uint8_t mask = [] {
        uint8_t v;
        asm volatile("inb %w1, %0" : "=a"(v) : "Nd"(pic_mask_port));
        return v;
    }();
    asm volatile("outb %0, %w1" : : "a"(uint8_t(mask | keyboard_irq_bit)), "Nd"(pic_mask_port));
    interrupts::disable();
    constexpr uint16_t head_at = offsetof(BiosData, buffer_head), tail_at = offsetof(BiosData, buffer_tail);
    const uint16_t head = far_memory::read<uint16_t>(bios_data_segment, head_at);
    const uint16_t tail = far_memory::read<uint16_t>(bios_data_segment, tail_at);
    // The slot at tail is free whatever the buffer holds; the word goes
    // there, and the next slot, which the peek does not write, is its tail.
    uint16_t start = far_memory::read<uint16_t>(bios_data_segment, offsetof(BiosData, buffer_start));
    uint16_t end = far_memory::read<uint16_t>(bios_data_segment, offsetof(BiosData, buffer_end));
    if (start >= end || (start | end | tail) & 1 || tail < start || tail >= end) {
        start = standard_buffer_start;
        end = standard_buffer_end;
    }
    const uint16_t after = uint16_t(tail + 2) >= end ? start : uint16_t(tail + 2);
    const uint16_t kept = far_memory::read<uint16_t>(bios_data_segment, tail);
    far_memory::write<uint16_t>(bios_data_segment, tail, word);
    far_memory::write<uint16_t>(bios_data_segment, head_at, tail);
    far_memory::write<uint16_t>(bios_data_segment, tail_at, after);
    uint16_t ax = 0x0100;
    bool empty;
    asm volatile("int $0x16" : "+a"(ax), "=@ccz"(empty) : : "cc", "memory");
    interrupts::disable();
    far_memory::write<uint16_t>(bios_data_segment, tail, kept);
    far_memory::write<uint16_t>(bios_data_segment, head_at, head);
    far_memory::write<uint16_t>(bios_data_segment, tail_at, tail);
    asm volatile("outb %0, %w1" : : "a"(mask), "Nd"(pic_mask_port));
    interrupts::enable();
    return {!empty, ax};
}

}  // namespace bios_peek_probe
