// Going resident, the steps both programs take in the same way: the
// environment given back, a home for the resident part (an upper memory
// block of its own when DOS offers one, else the program's own image, kept
// low), and the end of the program. The order in which each program hooks
// its vectors between these steps is its own.
#pragma once
#include <stdint.h>
#include "platform/dos.h"
#include "platform/far.h"
#include "platform/program.h"
#include "platform/psp.h"

// Where the resident part lives once the program has ended. Everything
// resident is addressed relative to its code segment, and the resident
// header stays at offset 0 there, so a copy works at any segment: the
// handlers' CS, and the segment the presence answer names, is `segment`.
struct ResidentHome {
    Segment segment;
    bool upper;  // a copy in an upper memory block; else this image, kept low

    FarPtr at(void (*entry)()) const { return {dos::near_offset(entry), segment}; }
    // A far pointer the resident part keeps (a previous vector), written
    // where the copy holds it: the copy has already been made.
    void keep(const void* cell, FarPtr value) const {
        far_memory::write_far_ptr(segment, dos::near_offset(cell), value);
    }
};

namespace going_resident {

// The first steps: the environment block goes back to DOS (no resident copy
// reads it; the pointer in the PSP stays as it is), and the header's words
// that a run fills in for itself, the resident segment and the option byte,
// are cleared, so that the resident copy holds 0 there. Gives the option
// byte as the command line left it.
uint8_t prepare();

// An upper memory block of its own for the resident part, the first
// `resident_bytes` of this image copied there as they stand now, when DOS
// offers one large enough and `keep_low` is false; the block is its own
// owner and carries `name` in its memory control block, like a loaded
// program, so that it outlives this run and MEM shows it. Else this image.
ResidentHome find_home(const char* name, uint16_t resident_bytes, bool keep_low);

// The owner of a resident copy's memory: the copy's own block when it went
// into upper memory (that block's header stands right in front of it, and
// names it as owner), else the PSP in front of the image that stayed low.
Segment owner_of(Segment copy);

// What DOS keeps of a program that stays low: its PSP and its image up to
// `end`.
[[gnu::always_inline]] inline uint16_t low_bytes(const void* end) {
    return static_cast<uint16_t>(sizeof(Psp) + dos::near_offset(end));
}

// Ends the program. From upper memory it keeps nothing low: an ordinary end,
// exit code 0, which gives back all its conventional memory and closes its
// handles. Low, INT 27h keeps `kept_low` bytes (see dos::stay_resident for
// `scratch`). Inlined, so that it runs from wherever its caller lies.
[[gnu::always_inline, noreturn]] inline void stay(const ResidentHome& home, uint16_t kept_low, void* scratch) {
    if (home.upper) dos::exit(0);
    dos::stay_resident(psp_segment(), kept_low, scratch);
}

}  // namespace going_resident
