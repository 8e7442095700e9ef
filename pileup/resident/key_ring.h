// The key ring: 512 slots, at most 511 keys, one consumer (the keyboard
// service moves head) and producers that move only tail. Portable: the same
// code runs in the resident copy and in the host's unit tests.
//
// Head and tail are slot numbers (0 to 511), so every copy of the program
// reads them alike and a transient run can replace a resident ring as one
// block.
#pragma once
#include <stdint.h>
#include "common/key_code.h"

inline constexpr uint16_t ring_slot_count = 512;

struct AppendResult {
    uint16_t count;  // words stored
    bool full;       // the ring filled up before the list's zero word
    KeyCode refused; // the first word not stored (zero when all were)
};

struct KeyRing {
    uint16_t size = ring_slot_count;  // reported by the status function
    uint16_t head = 0;                // next key to read
    uint16_t tail = 0;                // next slot to write
    KeyCode slots[ring_slot_count] = {};

    static constexpr uint16_t next(uint16_t slot) { return (slot + 1) & (ring_slot_count - 1); }
    constexpr bool empty() const { return head == tail; }

    // False (and nothing stored) when the ring is full.
    constexpr bool put(KeyCode key) {
        uint16_t after = next(tail);
        if (after == head) return false;
        slots[tail] = key;
        tail = after;
        return true;
    }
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

    // Stores the words that next_word() gives until a zero word or until the
    // ring is full. Tail moves once, at the end, so the caller must keep
    // other producers out for the whole run.
    template <class NextWord>
    constexpr AppendResult append(NextWord next_word) {
        uint16_t end = tail;
        uint16_t count = 0;
        KeyCode key;
        bool full = false;
        while (!(key = next_word()).is_zero()) {
            uint16_t after = next(end);
            if (after == head) {
                full = true;
                break;
            }
            slots[end] = key;
            end = after;
            ++count;
        }
        tail = end;
        return {count, full, key};
    }
};
