// The key ring: 512 slots, at most 511 keys, one consumer (the keyboard
// service moves head) and producers that move tail (the capture, 05h and
// the append), but for function 6, which puts keys ahead of the waiting
// ones by moving head back (into an empty ring it stores from tail, as the
// append does). The model below has no function 6. Portable: the
// layout is the resident copy's, and the operations below are the ring's
// rules. The resident entries (hooks.asm) are assembly of their own, not
// this code; the emulated-PC tests hold them against these operations key
// by key (tests/emu/test_pileup_transparent.cpp), and the host's unit tests
// and the fuzz harness hold these against the rules.
//
// Head and tail are slot numbers (0 to 511), so every copy of the program
// reads them alike and a transient run can replace a resident ring as one
// block.
//
// Each slot has a bit that tells a typed key (stored by the keystroke
// capture) from one that a key script or an append put there. Keys of both
// kinds mix in any order (a key typed while a script runs, a macro appended
// behind it), so only a bit per slot tells them apart; every put writes its
// slot's bit, so a flush or a replaced head and tail never leave a stale
// one behind. A transient run's ring holds script keys only and leaves its
// bits clear, so a hand-over marks every key it brings as scripted.
#pragma once
#include <stdint.h>
#include "platform/key_code.h"

inline constexpr uint16_t ring_slot_count = 512;

// Words from F000h up are special: one with scan byte FBh switches the
// buffer Off as a program reads it, the others are marks.
inline constexpr uint16_t first_special_word = 0xF000;
inline constexpr uint8_t off_special_scan = 0xFB;


struct KeyRing {
    static constexpr uint16_t size = ring_slot_count;  // what the status function reports, kept in its code
    uint16_t head = 0;                // next key to read
    uint16_t tail = 0;                // next slot to write
    KeyCode slots[ring_slot_count] = {};
    uint8_t typed[ring_slot_count / 8] = {};

    static constexpr uint16_t next(uint16_t slot) { return (slot + 1) & (ring_slot_count - 1); }
    constexpr bool empty() const { return head == tail; }

    // False (and nothing stored) when the ring is full. A key script's or
    // an append's key is not by a keystroke.
    bool put(KeyCode key, bool by_keystroke = false) {
        uint16_t after = next(tail);
        if (after == head) return false;
        slots[tail] = key;
        const uint8_t bit = static_cast<uint8_t>(1u << (tail % 8));
        typed[tail / 8] = static_cast<uint8_t>(by_keystroke ? typed[tail / 8] | bit : typed[tail / 8] & ~bit);
        tail = after;
        return true;
    }
    // Whether the key at head was typed; only when not empty.
    constexpr bool typed_at_head() const { return typed[head / 8] >> (head % 8) & 1; }
    // Only when not empty.
    constexpr KeyCode take() {
        KeyCode key = slots[head];
        head = next(head);
        return key;
    }
    constexpr KeyCode peek() const { return slots[head]; }
    // The slots keep what they hold.
    constexpr void flush() {
        head = 0;
        tail = 0;
    }

    // What a read (take) or a peek of the keyboard service gives: marks
    // and the words that the function drops go at once (a peek drops them
    // too), the Off word is given as it is and a read of it switches the
    // buffer Off. `waits` false: no key for the function, the ring is then
    // empty; a peek shows the word at head then, with ZF = 1.
    struct Served {
        bool waits;
        KeyCode key;
        bool switches_off;
    };
    Served serve(bool enhanced, bool take, uint8_t bios_keeps) {
        for (; !empty(); head = next(head)) {
            const KeyCode word = slots[head];
            enhanced_key::Shown shown{true, word};
            if (word.word >= first_special_word) {
                if (word.scan() != off_special_scan) continue;
            } else {
                shown = enhanced_key::shown_by(word, enhanced, bios_keeps);
                if (!shown.shown) continue;
            }
            if (take) head = next(head);
            return {true, shown.key, take && word.scan() == off_special_scan && word.word >= first_special_word};
        }
        return {false, slots[head], false};
    }

    // A keystroke as the capture moves it from the BIOS buffer: the word
    // 0000h is Ctrl-Break's, for which the BIOS empties its buffer, and the
    // ring goes with it; the word then waits alone. False when the ring is
    // full and the key is lost.
    bool capture(KeyCode key) {
        if (key.is_zero()) flush();
        return put(key, true);
    }
    // INT 16h function 05h: the key behind the waiting ones, as no
    // keystroke. Gives AL as the BIOS does: 0 stored, 1 the ring is full.
    uint8_t store(KeyCode key) { return put(key) ? 0 : 1; }

    // Puts the words of a list until its zero word or until the ring is
    // full, and gives the word it stopped at: zero when all were taken, else
    // the first word left over. The list steps past each word it gives up.
    // Tail moves key by key, so the caller keeps other producers out for the
    // whole run (the resident append runs with interrupts disabled).
    template <class List>
    KeyCode append(List& list) {
        KeyCode key;
        while (!(key = list.word()).is_zero() && put(key)) list.step();
        return key;
    }
};
