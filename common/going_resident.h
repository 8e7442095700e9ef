// Going resident, the steps both programs take in the same way: the
// environment given back, a home for the resident part (an upper memory
// block of its own when DOS offers one, else a copy moved down over the
// second half of the program's own PSP, kept low), and the end of the
// program. The order in which each program hooks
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
// Once the home is found, the resident part of this image is no longer what
// the copy holds (low, the copy has overwritten it, shifted): start-up code
// reaches the copy's fields only through the home.
struct ResidentHome {
    Segment segment;
    bool upper;  // in an upper memory block; else over the PSP, kept low

    FarPtr at(void (*entry)()) const { return {dos::near_offset(entry), segment}; }
    FarPtr at(const void* field) const { return {dos::near_offset(field), segment}; }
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

// A home for the resident part, the first `resident_bytes` of this image,
// of which the first `copied_bytes` are copied there as they stand now (the
// rest is room the copy fills later; MACPAD's start-up code runs there and
// must not be overwritten yet). An upper memory block of its own when DOS
// offers one large enough and `keep_low` is false: the block is its own
// owner and carries `name` in its memory control block, like a loaded
// program, so that it outlives this run and MEM shows it. Else the copy
// goes low_copy_paragraphs above the PSP, into the PSP's own block.
ResidentHome find_home(const char* name, uint16_t copied_bytes, uint16_t resident_bytes, bool keep_low);

// The owner of a resident copy's memory: the copy's own block when it went
// into upper memory (that block's header stands right in front of it, and
// names it as owner), else the PSP whose second half the copy covers.
Segment owner_of(Segment copy);

// What DOS keeps of a program that stays low: its PSP's first part and the
// copy over the rest, up to `end`.
[[gnu::always_inline]] inline uint16_t low_bytes(const void* end) {
    return static_cast<uint16_t>(low_copy_paragraphs * 16u + dos::near_offset(end));
}

// Ends the program. From upper memory it keeps nothing low: an ordinary end,
// exit code 0, which gives back all its conventional memory and closes its
// handles. Low, INT 27h keeps `kept_low` bytes, and runs from `scratch`, a
// place in the copy that is not in use yet (see dos::stay_resident); DOS
// never returns to it, so it may lie beyond what is kept.
// Inlined, so that it runs from wherever its caller lies.
[[gnu::always_inline, noreturn]] inline void stay(const ResidentHome& home, uint16_t kept_low, void* scratch) {
    if (home.upper) dos::exit(0);
    dos::stay_resident(psp_segment(), kept_low, home.at(scratch));
}

}  // namespace going_resident
