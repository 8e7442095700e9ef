// The numbers that both programs' assembly shares with their C++: the
// series' service on INT 11h. Each program's nasm_constants.cpp calls this
// inside the function the build compiles into nasm_constants.inc, so nasm
// gets them from C++ alone.
#pragma once
#include <stdint.h>
#include "common/series_service.h"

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
}

}  // namespace nasm
