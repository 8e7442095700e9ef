// The record at the start of each program's segment, in the program file,
// in a running transient copy and in the resident copy alike.
#pragma once
#include <stddef.h>
#include <stdint.h>

struct ResidentHeader {
    uint16_t resident_segment;        // transient copy: the resident copy's segment, 0 if none
    uint8_t option_byte;              // options gathered for installation
    uint8_t state_byte;               // MACPAD's resident state flags
    uint16_t version;                 // 0 in this version
    uint16_t reserved[2];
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
// below the interception. PILEUP's header has no such word: it stays short.
struct MacpadHeader {
    ResidentHeader common;
    uint16_t previous_int16_position;
};
static_assert(offsetof(MacpadHeader, previous_int16_position) == 24);

// Lies at offset 0 of the program's own segment (defined in assembly, since
// its first three bytes are the jump to the start-up code).
extern "C" ResidentHeader resident_header;

// The presence answer points CX:BX at the version word.
inline constexpr uint16_t presence_answer_position = offsetof(ResidentHeader, version);

namespace series_signature {
inline constexpr uint16_t macpad = 0x5A28;
inline constexpr uint16_t pileup = 0x5A26;
}  // namespace series_signature
