// The numbers that MACPAD's assembly shares with its C++, for nasm: the
// build turns the section below into nasm_constants.inc. Never linked.
#include "common/resident_header.h"
#include "platform/bios.h"

// As an unsigned number: a word of 16 bits would show FFFDh as -3.
constexpr uint32_t number(uint32_t value) { return value; }

void nasm_constants() {
    asm(".pushsection .nasm_constants, \"a\"\n"
        ".ascii \"%%define SERVICE_CALL %c[service_call]\\n\"\n"
        ".ascii \"%%define MACPAD_SIGNATURE %c[signature]\\n\"\n"
        ".ascii \"%%define PRESENCE_ANSWER %c[presence]\\n\"\n"
        ".popsection"
        :
        : [service_call] "i"(number(resident_service::call_word)), [signature] "i"(number(series_signature::macpad)),
          [presence] "i"(number(presence_answer_position)));
}
