// The numbers that PILEUP's assembly shares with its C++, for nasm: the
// build turns the section below into nasm_constants.inc. Never linked.
#include "common/resident_header.h"
#include "pileup/resident/resident.h"
#include "platform/bios.h"

// As an unsigned number: a word of 16 bits would show FFFDh as -3.
constexpr uint32_t number(uint32_t value) { return value; }

void nasm_constants() {
    asm(".pushsection .nasm_constants, \"a\"\n"
        ".ascii \"%%define KEY_SCRIPT_NAME_BYTES %c[name_bytes]\\n\"\n"
        ".ascii \"%%define RING_HEAD %c[ring_head]\\n\"\n"
        ".ascii \"%%define RING_SLOTS %c[ring_slots]\\n\"\n"
        ".ascii \"%%define SERVICE_CALL %c[service_call]\\n\"\n"
        ".ascii \"%%define SHORT_FORM_CALL %c[short_form]\\n\"\n"
        ".ascii \"%%define PILEUP_SIGNATURE %c[signature]\\n\"\n"
        ".ascii \"%%define PRESENCE_ANSWER %c[presence]\\n\"\n"
        ".popsection"
        :
        : [name_bytes] "i"(number(key_script_name_bytes)), [ring_head] "i"(number(offsetof(KeyRing, head))),
          [ring_slots] "i"(number(offsetof(KeyRing, slots))), [service_call] "i"(number(resident_service::call_word)),
          [short_form] "i"(number(short_form_call)), [signature] "i"(number(series_signature::pileup)),
          [presence] "i"(number(presence_answer_position)));
}
