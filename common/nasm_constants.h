// The numbers that both programs' assembly shares with their C++: the
// series' service on INT 11h and the BIOS data that both read. Each program's nasm_constants.cpp calls this
// inside the function the build compiles into nasm_constants.inc, so nasm
// gets them from C++ alone.
#pragma once
#include <stdint.h>
#include "common/series_service.h"
#include "platform/bios_data.h"

namespace nasm {

// As an unsigned number: a word of 16 bits would show FFFDh as -3.
constexpr uint32_t number(uint32_t value) { return value; }

[[gnu::always_inline]] inline void shared_constants() {
    asm(".pushsection .nasm_constants, \"a\"\n"
        ".ascii \"%%define SERVICE_CALL %c[service_call]\\n\"\n"
        ".ascii \"%%define SHORT_FORM %c[short_form]\\n\"\n"
        ".ascii \"%%define SIGNATURE_MACPAD %c[macpad]\\n\"\n"
        ".ascii \"%%define SIGNATURE_PILEUP %c[pileup]\\n\"\n"
        ".ascii \"%%define PRESENCE_ANSWER %c[presence]\\n\"\n"
        ".ascii \"%%define FUNCTION_PRESENCE %c[function_presence]\\n\"\n"
        ".popsection"
        :
        : [service_call] "i"(number(resident_service::service_call)),
          [short_form] "i"(number(resident_service::short_form)), [macpad] "i"(number(series_signature::macpad)),
          [pileup] "i"(number(series_signature::pileup)), [presence] "i"(number(resident_service::presence_answer)),
          [function_presence] "i"(number(resident_service::function::presence)));
    asm(".pushsection .nasm_constants, \"a\"\n"
        ".ascii \"%%define BIOS_DATA_SEGMENT %c[segment]\\n\"\n"
        ".ascii \"%%define BIOS_SHIFT_FLAGS %c[shift_flags]\\n\"\n"
        ".ascii \"%%define BIOS_BUFFER_HEAD %c[head]\\n\"\n"
        ".ascii \"%%define BIOS_BUFFER_TAIL %c[tail]\\n\"\n"
        ".ascii \"%%define BIOS_BUFFER_START %c[start]\\n\"\n"
        ".ascii \"%%define BIOS_BUFFER_END %c[end]\\n\"\n"
        ".ascii \"%%define STANDARD_BUFFER_START %c[standard_start]\\n\"\n"
        ".ascii \"%%define STANDARD_BUFFER_END %c[standard_end]\\n\"\n"
        ".popsection"
        :
        : [segment] "i"(number(bios_data_segment.value)),
          [shift_flags] "i"(number(offsetof(BiosData, shift_flags))),
          [head] "i"(number(offsetof(BiosData, buffer_head))), [tail] "i"(number(offsetof(BiosData, buffer_tail))),
          [start] "i"(number(offsetof(BiosData, buffer_start))), [end] "i"(number(offsetof(BiosData, buffer_end))),
          [standard_start] "i"(number(standard_buffer_start)), [standard_end] "i"(number(standard_buffer_end)));
}

}  // namespace nasm
