// The series' own service on INT 11h, which both programs answer beside the
// BIOS's equipment list: the resident service call (AX = service_call,
// CX = 0, BX = the addressed program's signature, DL = the function) and
// PILEUP's short form (AX = short_form, DL = the function, no signature).
// Function 0 of the service call is the presence answer, CX:BX = the
// resident copy's version word; PILEUP serves the others. The nasm side
// gets these from common/nasm_constants.h, through the build.
#pragma once
#include <stdint.h>
#include "common/resident_header.h"

namespace series_signature {
inline constexpr uint16_t macpad = 0x5A28;
inline constexpr uint16_t pileup = 0x5A26;
}  // namespace series_signature

// The switch words are the first two bytes of each PILEUP hook's code:
// FA 90 (CLI, NOP) and FB 90 (STI, NOP) let the hook run; EB F9 jumps back
// onto the far jump through the previous vector that stands in front of the
// hook. Function 3 answers with the keystroke capture's word.
namespace switch_word {
inline constexpr uint16_t capture_on = 0x90FA;
inline constexpr uint16_t service_on = 0x90FB;
inline constexpr uint16_t off = 0xF9EB;
}  // namespace switch_word

namespace resident_service {

inline constexpr uint16_t service_call = 0xFFFD;
inline constexpr uint16_t short_form = 0xC0DE;
// BX of the presence answer.
inline constexpr uint16_t presence_answer = presence_answer_position;

namespace function {
inline constexpr uint8_t presence = 0;  // the short form's 0 is Off
inline constexpr uint8_t off = 1;
inline constexpr uint8_t on = 2;
inline constexpr uint8_t status = 3;
inline constexpr uint8_t append = 4;
inline constexpr uint8_t flush = 5;
// Keys at the ring's head, ahead of those that wait: the whole list or none.
inline constexpr uint8_t put_at_head = 6;
}  // namespace function

// Function 3's answer while the buffer takes keys. Without PILEUP resident
// the BIOS answers with its equipment word.
inline constexpr uint16_t buffer_taking_keys = switch_word::capture_on;

// The presence call (function 0) or any other function of the service
// call. CX comes back 0 when nobody answered.
inline uint16_t presence(uint16_t signature, uint8_t function) {
    uint16_t cx = 0;
    uint16_t bx = signature;
    asm volatile("int $0x11" : "+c"(cx), "+b"(bx) : "a"(service_call), "d"(uint16_t(function)) : "cc", "memory");
    return cx;
}

// Function 3: the buffer's switch word.
template <uint16_t Signature>
inline uint16_t buffer_status() {
    uint16_t ax;
    asm volatile("movw %[call], %%ax\n\tmovw %[signature], %%bx\n\txorw %%cx, %%cx\n\tmovb %[function], %%dl\n\tint $0x11"
                 : "=a"(ax)
                 : [call] "i"(service_call), [signature] "i"(Signature), [function] "i"(function::status)
                 : "ebx", "ecx", "edx", "esi", "edi", "cc", "memory");
    return ax;
}

// Function 6: puts the keys up to the zero word that ends `list` (in our
// segment) at the ring's head, ahead of the keys that wait; whether they
// all went (none go when the ring has no room for all of them).
template <uint16_t Signature>
inline bool put_at_head(const uint16_t* list) {
    bool refused;
    uint32_t si = static_cast<uint16_t>(reinterpret_cast<uintptr_t>(list));
    asm volatile("movw %[call], %%ax\n\tmovw %[signature], %%bx\n\txorw %%cx, %%cx\n\tmovb %[function], %%dl\n\tint $0x11"
                 : "=@ccc"(refused), "+S"(si)
                 : [call] "i"(service_call), [signature] "i"(Signature), [function] "i"(function::put_at_head)
                 : "eax", "ebx", "ecx", "edx", "edi", "memory");
    return !refused;
}

}  // namespace resident_service
