// The numbers that the assembly shares with C++, one NASM_CONSTANT line
// each: every program's nasm_constants.cpp writes its own inside the
// function the build compiles into nasm_constants.inc and calls
// shared_constants() for those of both programs, so nasm gets them from
// C++ alone.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "common/resident_header.h"
#include "common/series_service.h"
#include "platform/bios_data.h"

namespace nasm {

// As an unsigned number: a word of 16 bits would show FFFDh as -3.
constexpr uint32_t number(uint32_t value) { return value; }

}  // namespace nasm

// "%define NAME value" into the section that becomes nasm_constants.inc.
#define NASM_CONSTANT(name, value)                                                          \
    asm(".pushsection .nasm_constants, \"a\"\n"                                             \
        ".ascii \"%%define " #name " %c[constant]\\n\"\n"                                   \
        ".popsection"                                                                       \
        :                                                                                   \
        : [constant] "i"(::nasm::number(value)))

namespace nasm {

[[gnu::always_inline]] inline void shared_constants() {
    // The series' service on INT 11h.
    NASM_CONSTANT(SERVICE_CALL, resident_service::service_call);
    NASM_CONSTANT(SHORT_FORM, resident_service::short_form);
    NASM_CONSTANT(SIGNATURE_MACPAD, series_signature::macpad);
    NASM_CONSTANT(SIGNATURE_PILEUP, series_signature::pileup);
    NASM_CONSTANT(PRESENCE_ANSWER, resident_service::presence_answer);
    NASM_CONSTANT(FUNCTION_PRESENCE, resident_service::function::presence);

    // The BIOS data area.
    NASM_CONSTANT(BIOS_DATA_SEGMENT, bios_data_segment.value);
    NASM_CONSTANT(BIOS_SHIFT_FLAGS, offsetof(BiosData, shift_flags));
    NASM_CONSTANT(LOCK_MASK, shift_flag::lock_mask);
    NASM_CONSTANT(BIOS_BUFFER_HEAD, offsetof(BiosData, buffer_head));
    NASM_CONSTANT(BIOS_BUFFER_TAIL, offsetof(BiosData, buffer_tail));
    NASM_CONSTANT(BIOS_BUFFER_START, offsetof(BiosData, buffer_start));
    NASM_CONSTANT(BIOS_BUFFER_END, offsetof(BiosData, buffer_end));
    NASM_CONSTANT(STANDARD_BUFFER_START, standard_buffer_start);
    NASM_CONSTANT(STANDARD_BUFFER_END, standard_buffer_end);

    // The resident header (common/resident_header.inc checks each head.asm
    // against it); the jump to the start-up code covers offsets 0 to 2.
    NASM_CONSTANT(STATE_BYTE, offsetof(ResidentHeader, state_byte));
    NASM_CONSTANT(HEADER_VERSION, offsetof(ResidentHeader, version));
    NASM_CONSTANT(HEADER_OWN, offsetof(ResidentHeader, own));
    NASM_CONSTANT(HEADER_NAME_BUFFER, offsetof(ResidentHeader, name_buffer_position));
    NASM_CONSTANT(HEADER_IDENTIFICATION, offsetof(ResidentHeader, identification_position));
    NASM_CONSTANT(HEADER_STARTUP, offsetof(ResidentHeader, startup_position));
    NASM_CONSTANT(HEADER_RING_HEAD, offsetof(ResidentHeader, head_position));
    NASM_CONSTANT(HEADER_RING, offsetof(ResidentHeader, ring_position));
    NASM_CONSTANT(HEADER_CAPTURE_SWITCH, offsetof(ResidentHeader, capture_switch_position));
    NASM_CONSTANT(HEADER_SERVICE_SWITCH, offsetof(ResidentHeader, service_switch_position));
    NASM_CONSTANT(HEADER_BYTES, sizeof(ResidentHeader));
}

}  // namespace nasm
