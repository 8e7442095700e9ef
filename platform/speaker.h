// The PC speaker: timer channel 2 (ports 42h, 43h) and the speaker control
// port 61h.
#pragma once
#include <stdint.h>

namespace speaker {

inline uint8_t in_port(uint16_t port) {
    uint8_t v;
    asm volatile("inb %w1, %0" : "=a"(v) : "Nd"(port));
    return v;
}
inline void out_port(uint16_t port, uint8_t v) { asm volatile("outb %0, %w1" : : "a"(v), "Nd"(port)); }

inline constexpr uint16_t timer2_data = 0x42, timer_control = 0x43, control = 0x61;
// Channel 2, low byte then high byte, mode 3 (square wave).
inline constexpr uint8_t timer2_square_wave = 0xB6;
// Gate of timer 2 and speaker data.
inline constexpr uint8_t tone_bits = 0x03;

// Starts a tone of 1,193,182 / divisor Hz; gives back port 61h as it was.
inline uint8_t start_tone(uint16_t divisor) {
    out_port(timer_control, timer2_square_wave);
    out_port(timer2_data, uint8_t(divisor));
    out_port(timer2_data, uint8_t(divisor >> 8));
    uint8_t before = in_port(control);
    out_port(control, before | tone_bits);
    return before;
}
inline void stop_tone(uint8_t before) { out_port(control, before); }

}  // namespace speaker
