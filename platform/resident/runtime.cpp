// The few library routines that the compiler may call on its own, for
// structure copies and clears. They can be reached from resident code, so
// they stay resident; the linker drops those never called.
#include <stddef.h>
#include <stdint.h>

extern "C" {

[[gnu::section(".resident.text.memcpy")]] void* memcpy(void* to, const void* from, size_t n) {
    void* d = to;
    asm volatile("rep movsb" : "+D"(d), "+S"(from), "+c"(n) : : "memory");
    return to;
}

[[gnu::section(".resident.text.memmove")]] void* memmove(void* to, const void* from, size_t n) {
    if (to <= from) return memcpy(to, from, n);
    auto* d = static_cast<uint8_t*>(to) + n;
    auto* s = static_cast<const uint8_t*>(from) + n;
    while (n--) *--d = *--s;
    return to;
}

[[gnu::section(".resident.text.memset")]] void* memset(void* to, int value, size_t n) {
    void* d = to;
    asm volatile("rep stosb" : "+D"(d), "+c"(n) : "a"(value) : "memory");
    return to;
}

[[gnu::section(".resident.text.memcmp")]] int memcmp(const void* a, const void* b, size_t n) {
    auto* x = static_cast<const uint8_t*>(a);
    auto* y = static_cast<const uint8_t*>(b);
    for (; n; --n, ++x, ++y)
        if (*x != *y) return *x - *y;
    return 0;
}

}  // extern "C"
