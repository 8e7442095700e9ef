// PILEUP's key ring against a std::deque of at most 511 keys, each with the
// kind of producer that put it there.
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "check.h"
#include "pileup/resident/key_ring.h"

namespace {

constexpr size_t capacity = ring_slot_count - 1;

struct List {
    std::vector<uint16_t> words;  // ended by a zero word
    size_t at = 0;
    KeyCode word() const { return KeyCode(words[at]); }
    void step() { ++at; }
};

using Model = std::deque<std::pair<uint16_t, bool>>;  // key, typed

void compare(const KeyRing& ring, const Model& model) {
    check(ring.size == ring_slot_count, "the size field");
    check(ring.head < ring_slot_count && ring.tail < ring_slot_count, "head and tail are slot numbers");
    check(ring.empty() == model.empty(), "empty");
    check((ring.tail - ring.head + ring_slot_count) % ring_slot_count == model.size(), "key count");
    if (!model.empty()) {
        check(ring.peek().word == model.front().first, "the key at head");
        check(ring.typed_at_head() == model.front().second, "the typed bit at head");
    }
}

}  // namespace

// A run of operations has no bound of its own; 4,096 bytes give hundreds of
// them, bursts that wrap the ring many times among them.
FUZZ_MAX_LEN(4096)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    // On the heap with nothing behind it, so a bit or slot outside the ring
    // is an overrun the address sanitizer sees.
    auto ring = std::make_unique<KeyRing>();
    // A handed-over ring may start anywhere.
    ring->head = ring->tail = in.ConsumeIntegralInRange<uint16_t>(0, ring_slot_count - 1);
    Model model;
    while (in.remaining_bytes()) {
        switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0: {  // a burst of puts, as typing or a script gives them
            const bool typed = in.ConsumeBool();
            const auto count = in.ConsumeIntegralInRange<uint16_t>(1, 600);
            const auto first = in.ConsumeIntegral<uint16_t>();
            for (uint16_t i = 0; i < count; ++i) {
                const uint16_t key = static_cast<uint16_t>(first + i);
                const bool room = model.size() < capacity;
                check(ring->put(KeyCode(key), typed) == room, "put takes a key while there is room");
                if (room) model.emplace_back(key, typed);
            }
            break;
        }
        case 1: {  // reads
            const auto count = in.ConsumeIntegralInRange<uint16_t>(1, 600);
            for (uint16_t i = 0; i < count && !model.empty(); ++i) {
                check(ring->typed_at_head() == model.front().second, "typed bit of the key read");
                check(ring->take().word == model.front().first, "take gives the oldest key");
                model.pop_front();
            }
            break;
        }
        case 2:
            ring->flush();
            model.clear();
            break;
        case 3: {  // an append of a list, up to its zero word or a full ring
            List list;
            const auto count = in.ConsumeIntegralInRange<uint16_t>(0, 600);
            for (uint16_t i = 0; i < count; ++i) list.words.push_back(in.ConsumeIntegralInRange<uint16_t>(1, 0xFFFF));
            list.words.push_back(0);
            const KeyCode stopped = ring->append(list);
            size_t taken = 0;
            while (list.words[taken] != 0 && model.size() < capacity) model.emplace_back(list.words[taken++], false);
            check(list.at == taken, "the list steps past each word taken");
            check(stopped.word == list.words[taken], "append gives the word it stopped at");
            break;
        }
        case 4: {  // one key each way, across the wrap
            const auto key = in.ConsumeIntegral<uint16_t>();
            const bool typed = in.ConsumeBool();
            const bool room = model.size() < capacity;
            check(ring->put(KeyCode(key), typed) == room, "put");
            if (room) model.emplace_back(key, typed);
            compare(*ring, model);
            check(ring->take().word == model.front().first, "take");
            model.pop_front();
            break;
        }
        }
        compare(*ring, model);
    }
    // What is left comes out in order with its kind.
    while (!model.empty()) {
        check(ring->typed_at_head() == model.front().second, "typed bit");
        check(ring->take().word == model.front().first, "key");
        model.pop_front();
    }
    check(ring->empty(), "empty at the end");
    return 0;
}
