// Typed calls of the DOS services (INT 21h, INT 20h, INT 27h).
// All take and give addresses in our own segment (DS = ES = SS = CS).
#pragma once
#include <stdint.h>
#include "platform/dos_error.h"
#include "platform/far.h"

// A DOS result: on success the value (a handle, a count), on failure the
// DOS error code.
struct DosResult {
    uint16_t value;
    bool ok;
};

namespace dos {

inline uint16_t near_offset(const void* p) { return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(p)); }
// An interrupt entry's offset, as a vector names it.
inline uint16_t near_offset(void (*entry)()) { return near_offset(reinterpret_cast<const void*>(entry)); }

// Function 09h: writes a "$"-terminated string to standard output.
inline void print(const char* message) {
    asm volatile("int $0x21" : : "a"(uint16_t(0x0900)), "d"(near_offset(message)) : "memory", "cc");
}

struct Version {
    uint8_t major, minor;
};
// Function 30h. DOS 1 leaves AL at 0.
inline Version version() {
    uint16_t ax = 0x3000;
    asm volatile("int $0x21" : "+a"(ax) : : "ebx", "ecx", "cc");
    return {static_cast<uint8_t>(ax), static_cast<uint8_t>(ax >> 8)};
}

// Function 4Ch: ends the program with an exit code.
[[noreturn, gnu::always_inline]] inline void exit(uint8_t code) {
    asm volatile("int $0x21" : : "a"(uint16_t(0x4C00 | code)));
    __builtin_unreachable();
}

// INT 20h, the DOS 1 ending: it needs the PSP as code segment, so it runs
// the INT 20h instruction that DOS placed at offset 0 of the PSP.
[[noreturn]] void terminate_from_psp(Segment psp);

// INT 27h: ends the program and keeps `kept_bytes` from the start of the PSP.
// It too needs CS = PSP: the two-byte INT 27h instruction is written at
// `scratch` (a place in the kept part, at or above the PSP) and reached from
// the PSP's segment.
// DOS closes no file of a program that stays resident, so every handle the
// program holds, those it inherited above all, is closed first: a file that
// standard output was redirected to would otherwise stay open, its size never
// written, for as long as the machine runs. A resident copy uses no handle.
[[noreturn]] void stay_resident(Segment psp, uint16_t kept_bytes, FarPtr scratch);

// Function 35h.
inline FarPtr get_vector(uint8_t interrupt) {
    uint16_t segment, offset;
    asm volatile("pushl %%es\n\tint $0x21\n\tmov %%es, %0\n\tpopl %%es"
                 : "=r"(segment), "=b"(offset)
                 : "a"(uint16_t(0x3500 | interrupt))
                 : "cc", "memory");
    return {offset, Segment(segment)};
}

// Function 25h: DS:DX is the handler, in our own segment or in a copy's.
inline void set_vector(uint8_t interrupt, FarPtr handler) {
    asm volatile("pushw %%ds\n\tmov %[segment], %%ds\n\tint $0x21\n\tpopw %%ds"
                 :
                 : "a"(uint16_t(0x2500 | interrupt)), "d"(handler.offset), [segment] "S"(handler.segment.value)
                 : "cc", "memory");
}

// Function 49h: frees a memory block; false when DOS refused.
inline bool free_block(Segment block) {
    uint16_t ax = 0x4900;
    bool failed;
    asm volatile("pushl %%es\n\tmov %2, %%es\n\tint $0x21\n\tpopl %%es"
                 : "+a"(ax), "=@ccc"(failed)
                 : "r"(block.value)
                 : "memory");
    return !failed;
}

// Function 52h: the segment of the first memory control block, the word in
// front of the list that ES:BX points at. Not in the DOS manuals, but every
// DOS from 2.0 on has it, and MEM-like tools rely on it.
inline Segment first_memory_block() {
    uint16_t segment, offset;
    asm volatile("pushl %%es\n\tint $0x21\n\tmov %%es, %0\n\tpopl %%es"
                 : "=r"(segment), "=b"(offset)
                 : "a"(uint16_t(0x5200))
                 : "cc", "memory");
    return Segment(far_memory::read<uint16_t>(Segment(segment), uint16_t(offset - 2)));
}

// Frees every block of the arena that the program with this PSP owns.
void free_blocks_of(Segment owner);

namespace detail {
// Always inlined, as are the calls built on it that dos::stay_resident
// makes: that code runs from behind a table copied over the start-up code,
// where an out-of-line copy may no longer be.
[[gnu::always_inline]] inline DosResult call(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx) {
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed), "+b"(bx), "+c"(cx), "+d"(dx) : : "memory");
    return {ax, !failed};
}
}  // namespace detail

// Function 48h: a block of `paragraphs` for this program; the value is its
// segment.
inline DosResult allocate(uint16_t paragraphs) { return detail::call(0x4800, paragraphs, 0, 0); }

// Functions 5800h to 5803h (DOS 5 and later): where function 48h looks
// first, and whether the upper memory blocks are linked into the arena, so
// that it looks there at all. Linking fails where DOS offers no upper memory.
namespace strategy {
inline constexpr uint16_t upper_only_first_fit = 0x40;
}
inline uint16_t allocation_strategy() { return detail::call(0x5800, 0, 0, 0).value; }
inline void set_allocation_strategy(uint16_t strategy) { detail::call(0x5801, strategy, 0, 0); }
inline DosResult upper_memory_linked() {
    const DosResult r = detail::call(0x5802, 0, 0, 0);
    return {uint8_t(r.value), r.ok};
}
inline bool link_upper_memory(bool linked) { return detail::call(0x5803, linked, 0, 0).ok; }

// Gives a block to itself, as DOS gives a loaded program its own PSP's
// block, under the program name `name` (at most 8 characters; MEM shows it):
// it then outlives the program that allocated it.
void own_block(Segment block, const char* name);

enum class OpenMode : uint8_t { read = 0, write = 1, read_write = 2 };

// Functions 3Ch, 3Dh, 3Eh, 3Fh, 40h, 41h. Names are zero-terminated.
inline DosResult create(const char* name) { return detail::call(0x3C00, 0, 0, near_offset(name)); }
inline DosResult open(const char* name, OpenMode mode) {
    return detail::call(uint16_t(0x3D00 | uint8_t(mode)), 0, 0, near_offset(name));
}
[[gnu::always_inline]] inline DosResult close(uint16_t handle) { return detail::call(0x3E00, handle, 0, 0); }
inline DosResult read(uint16_t handle, void* buffer, uint16_t bytes) {
    return detail::call(0x3F00, handle, bytes, near_offset(buffer));
}
inline DosResult write(uint16_t handle, const void* buffer, uint16_t bytes) {
    return detail::call(0x4000, handle, bytes, near_offset(buffer));
}
// Function 40h from another segment's memory (DS = that segment for the call).
inline DosResult write(uint16_t handle, FarPtr buffer, uint16_t bytes) {
    uint16_t ax = 0x4000, bx = handle, cx = bytes, dx = buffer.offset;
    bool failed;
    asm volatile("pushw %%ds\n\tmov %[segment], %%ds\n\tint $0x21\n\tpopw %%ds"
                 : "+a"(ax), "=@ccc"(failed), "+b"(bx), "+c"(cx), "+d"(dx)
                 : [segment] "S"(buffer.segment.value)
                 : "memory");
    return {ax, !failed};
}
inline DosResult remove(const char* name) { return detail::call(0x4100, 0, 0, near_offset(name)); }

// Function 4400h: the device information word of a handle.
namespace device_information {
inline constexpr uint16_t is_device = 0x80;      // not a file
inline constexpr uint16_t console_input = 0x01;  // of a device: the keyboard side of CON
}  // namespace device_information
inline DosResult device_information_of(uint16_t handle) {
    uint16_t ax = 0x4400, bx = handle, dx = 0;
    bool failed;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed), "+b"(bx), "+d"(dx) : : "memory");
    return {failed ? ax : dx, !failed};
}

// The handles every program starts with.
namespace standard_handle {
inline constexpr uint16_t input = 0, output = 1, error = 2;
}

namespace error = ::dos_error;

}  // namespace dos
