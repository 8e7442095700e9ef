// The record at the start of each program's segment, in the program file,
// in a running transient copy and in the resident copy alike.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "platform/far.h"

// Words 6 and 8, reserved in the layout both programs share, are each
// program's own. MACPAD names there the cell of its previous INT 11h vector,
// through which it passes calls on (word 8 stays 0): PILEUP going resident
// later puts its INT 11h handler into that cell, as it does on INT 16h, and
// takes itself out again the same way. PILEUP's resident copy keeps there
// the INT 9 vector it found: its capture may pass on to the ROM's entry
// instead, and removal must put back what was there.
union OwnHeaderWords {
    uint16_t macpad_previous_int11_position;
    FarPtr pileup_int9_found;
};

struct ResidentHeader {
    uint16_t resident_segment;        // transient copy: the resident copy's segment, 0 if none
    uint8_t option_byte;              // options gathered for installation
    uint8_t state_byte;               // MACPAD's resident state flags
    uint16_t version;                 // 0 in this version
    OwnHeaderWords own;               // 6, 8
    uint16_t name_buffer_position;    // file-name buffer
    uint16_t identification_position; // MACPAD's identification text, else 0
    uint16_t startup_position;        // start-up code
    uint16_t head_position;           // PILEUP: key ring's head word (tail follows)
    uint16_t ring_position;           // PILEUP: key ring's first slot
    uint16_t capture_switch_position; // PILEUP: keystroke capture's switch word
    uint16_t service_switch_position; // PILEUP: keyboard service's switch word
};
static_assert(offsetof(ResidentHeader, option_byte) == 2);
static_assert(offsetof(ResidentHeader, state_byte) == 3);
static_assert(offsetof(ResidentHeader, version) == 4);
static_assert(offsetof(ResidentHeader, own) == 6 && sizeof(OwnHeaderWords) == 4);
static_assert(offsetof(ResidentHeader, name_buffer_position) == 10);
static_assert(offsetof(ResidentHeader, identification_position) == 12);
static_assert(offsetof(ResidentHeader, startup_position) == 14);
static_assert(offsetof(ResidentHeader, head_position) == 16);
static_assert(offsetof(ResidentHeader, service_switch_position) == 22);
static_assert(sizeof(ResidentHeader) == 24);

// MACPAD's header runs on by one word: the position of the INT 16h vector
// through which its key-read interception reads keys. PILEUP answers every
// read from its ring, so in front of MACPAD it would hide every key from it;
// going resident later, it puts its keyboard service into that cell instead,
// below the interception. PILEUP's header has no such word: it stays short,
// and MACPAD never needs to reach below PILEUP.
struct MacpadHeader {
    ResidentHeader common;
    uint16_t previous_int16_position;
};
static_assert(offsetof(MacpadHeader, previous_int16_position) == 24);
inline constexpr uint16_t macpad_previous_int11_position_offset =
    offsetof(ResidentHeader, own) + offsetof(OwnHeaderWords, macpad_previous_int11_position);
inline constexpr uint16_t pileup_int9_found_offset =
    offsetof(ResidentHeader, own) + offsetof(OwnHeaderWords, pileup_int9_found);

// The option byte's bit, in both programs, for "C": the resident part stays
// in conventional memory even where DOS offers upper memory.
inline constexpr uint8_t option_keep_low = 0x02;

// Lies at offset 0 of the program's own segment (defined in assembly, since
// its first three bytes are the jump to the start-up code).
extern "C" ResidentHeader resident_header;

// The presence answer points CX:BX at the version word.
inline constexpr uint16_t presence_answer_position = offsetof(ResidentHeader, version);
