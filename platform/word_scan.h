// Finding a word in an array with the CPU's string scan (REPNE SCASW), and
// copying words with its string move (REP MOVSW): one instruction per word,
// where the compiled loops take five or six. The host build, which has no
// 16-bit code, runs the same loops in C++.
#pragma once
#include <stdint.h>

namespace word_scan {

// Whether one of `count` items equals `value`, and the index of the first
// that does. The items lie in the data segment, which ES names too.
template <class Word>
inline bool find(const Word* items, unsigned count, Word value, unsigned& index) {
    static_assert(sizeof(Word) == 2, "a word, compared as a whole");
#if defined(__i386__)
    if (count == 0) return false;  // the scan would leave ZF as it found it
    const Word* at = items;
    unsigned left = count;
    bool found;
    asm("repne scasw"
        : "+D"(at), "+c"(left), "=@ccz"(found)
        : "a"(__builtin_bit_cast(uint16_t, value))
        : "memory");
    // The scan stops past the equal word with CX counting the words beyond it.
    index = count - left - 1;
    return found;
#else
    for (index = 0; index < count; ++index)
        if (items[index] == value) return true;
    return false;
#endif
}

// Copies `count` items from `from` to `to`, both in the data segment, which
// ES names too, first to last.
template <class Word>
inline void copy(Word* to, const Word* from, unsigned count) {
    static_assert(sizeof(Word) == 2, "a word, moved as a whole");
#if defined(__i386__)
    asm volatile("rep movsw" : "+D"(to), "+S"(from), "+c"(count) : : "memory");
#else
    for (unsigned i = 0; i < count; ++i) to[i] = from[i];
#endif
}

}  // namespace word_scan
