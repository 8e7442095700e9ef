#include "macpad/resident/screen.h"

#include "common/chars.h"
#include "macpad/resident/working_state.h"
#include "platform/bios.h"
#include "platform/interrupt_call.h"
#include "platform/interrupts.h"
#include "platform/speaker.h"

[[gnu::section(".resident.data")]] uint8_t menu_row = 0;
[[gnu::section(".resident.data")]] uint8_t noted_page = 0;

[[gnu::section(".resident.text")]] uint16_t video_on_noted_page(unsigned function, unsigned dx, unsigned cell) {
    return video::call_on_page(noted_page, static_cast<uint16_t>(function), static_cast<uint16_t>(cell),
                               static_cast<uint16_t>(dx));
}

[[gnu::section(".resident.text")]] void place_cursor_in_menu(uint8_t row, uint8_t column) {
    // Put together byte by byte, as DL and DH: shifting and combining the
    // two takes GCC three times the bytes.
    union {
        uint16_t dx;
        struct {
            uint8_t dl, dh;
        } bytes;
    } at;
    at.bytes.dl = column;
    at.bytes.dh = static_cast<uint8_t>(menu_row + row);
    video_on_noted_page(video::place_cursor, at.dx, 0);
}

[[gnu::section(".resident.text")]] void write_text(const char* text, uint8_t row, uint8_t column) {
    for (;; ++row) {
        place_cursor_in_menu(row, column);
        for (char c; (c = *text++) != prompt_line_break;) {
            if (c == 0) return;
            video_on_noted_page(video::teletype_output, 0, video::teletype_colour << 8 | static_cast<uint8_t>(c));
        }
    }
}

[[gnu::section(".resident.text")]] uint16_t read_key_word() {
    interrupts::disable();
    resident_state() |= state_bit::menu_reading;
    const KeyCode key = keyboard::read_function_at(served_function);
    interrupts::enable();
    return key.word;
}

[[gnu::section(".resident.text")]] uint8_t read_character() {
    uint8_t c;
    while ((c = read_key().character()) == 0) {
    }
    return upper_case(c);
}

namespace {
constexpr uint16_t beep_divisor = 0x0533;  // about 896 Hz
}

// Left with interrupts off, however called; the wait needs the timer's.
[[gnu::section(".resident.text")]] void beep() {
    interrupts::enable();
    const uint8_t before = speaker::start_tone(beep_divisor);
    // Waiting for the count to move rather than for one value cannot hang:
    // at midnight the count starts again from 0, which moves it too.
    const uint16_t start = time_of_day::tick_low_word();
    interrupt_call::announce_beep();
    while (time_of_day::tick_low_word() == start) {
    }
    speaker::stop_tone(before);
    interrupts::disable();
}
