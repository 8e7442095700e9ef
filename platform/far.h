// Far memory: reading and writing another segment from -m16 code, which
// only knows DS-relative addresses. FS is free for this: the compiler never
// uses it and the interrupt entries save and restore it.
#pragma once
#include <stdint.h>
#include <stddef.h>

struct Segment {
    uint16_t value = 0;
    constexpr Segment() = default;
    constexpr explicit Segment(uint16_t v) : value(v) {}
    constexpr Segment operator+(uint16_t paragraphs) const { return Segment(uint16_t(value + paragraphs)); }
    friend constexpr bool operator==(Segment, Segment) = default;
};

// A far address: segment and offset.
struct FarPtr {
    uint16_t offset = 0;
    Segment segment;
    friend constexpr bool operator==(FarPtr, FarPtr) = default;
};
static_assert(sizeof(FarPtr) == 4, "laid out as a vector in the interrupt table");

namespace far_memory {

[[gnu::always_inline]] inline void load_fs(Segment s) { asm volatile("movw %0, %%fs" : : "rm"(s.value) : "memory"); }

// Read and write are always inlined: dos::stay_resident reads the PSP and
// writes its INT 27h instruction with them from behind a table copied over
// the start-up code.
template <class T>
[[gnu::always_inline]] inline T read(Segment s, uint16_t offset) {
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4);
    load_fs(s);
    uint32_t at = offset;
    if constexpr (sizeof(T) == 1) {
        uint8_t v;
        asm volatile("movb %%fs:(%1), %0" : "=q"(v) : "r"(at) : "memory");
        return static_cast<T>(v);
    } else if constexpr (sizeof(T) == 2) {
        uint16_t v;
        asm volatile("movw %%fs:(%1), %0" : "=r"(v) : "r"(at) : "memory");
        return static_cast<T>(v);
    } else {
        uint32_t v;
        asm volatile("movl %%fs:(%1), %0" : "=r"(v) : "r"(at) : "memory");
        return static_cast<T>(v);
    }
}

template <class T>
[[gnu::always_inline]] inline void write(Segment s, uint16_t offset, T value) {
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4);
    load_fs(s);
    uint32_t at = offset;
    if constexpr (sizeof(T) == 1) {
        asm volatile("movb %0, %%fs:(%1)" : : "q"(static_cast<uint8_t>(value)), "r"(at) : "memory");
    } else if constexpr (sizeof(T) == 2) {
        asm volatile("movw %0, %%fs:(%1)" : : "r"(static_cast<uint16_t>(value)), "r"(at) : "memory");
    } else {
        asm volatile("movl %0, %%fs:(%1)" : : "r"(static_cast<uint32_t>(value)), "r"(at) : "memory");
    }
}

// A far pointer kept in another segment (a vector in the table, a saved
// vector in a resident copy): offset word, then segment word.
inline FarPtr read_far_ptr(Segment s, uint16_t offset) {
    return {read<uint16_t>(s, offset), Segment(read<uint16_t>(s, uint16_t(offset + 2)))};
}
inline void write_far_ptr(Segment s, uint16_t offset, FarPtr p) {
    write<uint16_t>(s, offset, p.offset);
    write<uint16_t>(s, uint16_t(offset + 2), p.segment.value);
}

// Copies between our own segment (DS) and another one, in ascending order.
// copy_to is always inlined: MACPAD copies a loaded table with it from
// behind the table, over the start-up code.
[[gnu::always_inline]] inline void copy_to(Segment s, uint16_t to, const void* from, uint16_t bytes) {
    uint32_t d = to, n = bytes;
    const void* src = from;
    asm volatile("pushl %%es\n\tmov %3, %%es\n\trep movsb\n\tpopl %%es"
                 : "+D"(d), "+S"(src), "+c"(n)
                 : "r"(s.value)
                 : "memory");
}
void copy_from(void* to, Segment s, uint16_t from, uint16_t bytes);

}  // namespace far_memory
