// The numbers that both programs' assembly shares with their C++: the
// series' service on INT 11h and the layout of the saved registers. Each
// program's nasm_constants.cpp calls this inside the function the build
// compiles into nasm_constants.inc, so nasm gets them from C++ alone.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "common/series_service.h"
#include "platform/saved_registers.h"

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
        ".ascii \"%%define SAVED_FS %c[fs]\\n\"\n"
        ".ascii \"%%define SAVED_ES %c[es]\\n\"\n"
        ".ascii \"%%define SAVED_DS %c[ds]\\n\"\n"
        ".ascii \"%%define SAVED_EDI %c[edi]\\n\"\n"
        ".ascii \"%%define SAVED_ESI %c[esi]\\n\"\n"
        ".ascii \"%%define SAVED_EBP %c[ebp]\\n\"\n"
        ".ascii \"%%define SAVED_ESP %c[esp]\\n\"\n"
        ".ascii \"%%define SAVED_EBX %c[ebx]\\n\"\n"
        ".ascii \"%%define SAVED_EDX %c[edx]\\n\"\n"
        ".ascii \"%%define SAVED_ECX %c[ecx]\\n\"\n"
        ".ascii \"%%define SAVED_EAX %c[eax]\\n\"\n"
        ".ascii \"%%define SAVED_FLAGS %c[flags]\\n\"\n"
        ".ascii \"%%define SAVED_BYTES %c[bytes]\\n\"\n"
        ".popsection"
        :
        : [fs] "i"(number(offsetof(SavedRegisters, fs))), [es] "i"(number(offsetof(SavedRegisters, es))),
          [ds] "i"(number(offsetof(SavedRegisters, ds))), [edi] "i"(number(offsetof(SavedRegisters, edi))),
          [esi] "i"(number(offsetof(SavedRegisters, esi))), [ebp] "i"(number(offsetof(SavedRegisters, ebp))),
          [esp] "i"(number(offsetof(SavedRegisters, esp))), [ebx] "i"(number(offsetof(SavedRegisters, ebx))),
          [edx] "i"(number(offsetof(SavedRegisters, edx))), [ecx] "i"(number(offsetof(SavedRegisters, ecx))),
          [eax] "i"(number(offsetof(SavedRegisters, eax))), [flags] "i"(number(offsetof(SavedRegisters, flags))),
          [bytes] "i"(number(sizeof(SavedRegisters))));
}

}  // namespace nasm
