// PILEUP's key ring, the model that the resident assembly (hooks.asm) is
// held against in the emulated PC (tests/emu/test_pileup_transparent.cpp):
// its rules, on the host.
#include "pileup/resident/key_ring.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

// The source that append reads from: word() gives the current key, step() moves on. Afterwards
// `at` tells how many keys were taken.
struct List {
    std::vector<uint16_t> words;  // ended by a zero word
    size_t at = 0;
    KeyCode word() const { return KeyCode(words[at]); }
    void step() { ++at; }
};

// Takes the keys out oldest first and leaves the ring empty.
std::vector<uint16_t> drain(KeyRing& ring) {
    std::vector<uint16_t> keys;
    while (!ring.empty()) keys.push_back(ring.take().word);
    return keys;
}

TEST(KeyRing, StartsEmptyWithItsSize) {
    KeyRing ring;
    EXPECT_TRUE(ring.empty());
    EXPECT_EQ(ring.size, 512);
    EXPECT_EQ(ring.head, 0);
    EXPECT_EQ(ring.tail, 0);
}

// Equal head and tail mean empty, so a 512th key can't be stored: it would bring tail round to
// head. One of the 512 slots therefore stays free.
TEST(KeyRing, HoldsFiveHundredElevenKeysInOrderAcrossTheWrap) {
    for (uint16_t start : {uint16_t(0), uint16_t(1), uint16_t(300), uint16_t(511)}) {
        KeyRing ring;
        ring.head = ring.tail = start;
        std::vector<uint16_t> put;
        for (uint16_t i = 1; i <= 511; ++i) {
            ASSERT_TRUE(ring.put(KeyCode(i))) << start << ' ' << i;
            put.push_back(i);
        }
        EXPECT_FALSE(ring.put(KeyCode(0x9999))) << "the 512th key";
        // The refused key has not moved tail. From start 300, 511 keys lead to 811, which wraps to
        // 299.
        EXPECT_EQ(ring.tail, KeyRing::next(uint16_t(start + 510)));
        EXPECT_EQ(ring.peek().word, 1);
        EXPECT_EQ(ring.take().word, 1);
        EXPECT_TRUE(ring.put(KeyCode(512))) << "room again after one read";
        put.erase(put.begin());
        put.push_back(512);
        EXPECT_EQ(drain(ring), put);
    }
}

TEST(KeyRing, FlushKeepsTheSlots) {
    KeyRing ring;
    // Starting away from 0 shows that flush moves head back, and that the key in slot 7 stays
    // there.
    ring.head = ring.tail = 7;
    ring.put(KeyCode(0x1E61));
    ring.flush();
    EXPECT_TRUE(ring.empty());
    EXPECT_EQ(ring.head, 0);
    EXPECT_EQ(ring.slots[7].word, 0x1E61);
}

struct AppendCase {
    const char* name;
    // At most 511, as a larger count would wrap tail onto or past head.
    uint16_t waiting;            // keys in the ring before
    std::vector<uint16_t> list;  // without its zero word
    size_t taken;
};

TEST(KeyRing, AppendTakesWhatFitsAndStopsAtTheFirstThatDoesNot) {
    std::vector<uint16_t> fifteen;
    for (uint16_t i = 1; i <= 15; ++i) fifteen.push_back(uint16_t(0x3000 + i));
    const AppendCase cases[] = {
        {"empty ring", 0, fifteen, 15},
        {"500 waiting", 500, fifteen, 11},
        {"exactly fills", 496, fifteen, 15},
        {"full ring", 511, fifteen, 0},
        {"empty list", 3, {}, 0},
        {"special words are stored unchanged", 0, {0xFA00, 0xFB00, 0xFFFF}, 3},
    };
    for (const auto& c : cases) {
        KeyRing ring;
        ring.head = 100;
        // Sets the count without storing keys: 500 waiting puts tail at 600 - 512 = 88, and 511
        // puts it at 99, just behind head.
        ring.tail = uint16_t((100 + c.waiting) % 512);
        List list{c.list};
        list.words.push_back(0);
        KeyCode stopped = ring.append(list);
        EXPECT_EQ(list.at, c.taken) << c.name;
        // append returns the first key that did not fit, or the zero word when all did. With 500
        // waiting, 11 keys fit and the twelfth, 0x300C, comes back.
        EXPECT_EQ(stopped.word, c.taken < c.list.size() ? c.list[c.taken] : 0) << c.name;
        std::vector<uint16_t> keys = drain(ring);
        ASSERT_EQ(keys.size(), c.waiting + c.taken) << c.name;
        // Only the appended keys at the end are compared, because the waiting slots were never
        // filled.
        EXPECT_EQ(std::vector<uint16_t>(keys.end() - long(c.taken), keys.end()),
                  std::vector<uint16_t>(c.list.begin(), c.list.begin() + long(c.taken)))
            << c.name;
    }
}

// Typed and scripted keys mix in any order; each slot remembers which it
// holds, across the wrap, and a slot used again forgets what it held before.
TEST(KeyRing, EachKeyKnowsWhetherItWasTyped) {
    // From 509 the first three keys use slots 509 to 511 and the rest go on from slot 0.
    for (uint16_t start : {uint16_t(0), uint16_t(7), uint16_t(509)}) {
        KeyRing ring;
        ring.head = ring.tail = start;
        const bool typed[] = {false, true, true, false, true, false, false, true};
        // All keys have the same word, so only the typed flag tells them apart.
        for (bool t : typed) ring.put(KeyCode(0x2100), t);
        List macro{{0x1E00, 0x3000, 0}};
        ring.append(macro);
        for (bool t : typed) {
            EXPECT_EQ(ring.typed_at_head(), t) << start;
            ring.take();
        }
        // Appended keys count as not typed. The flag belongs to the key at head, so it is read
        // before take moves on.
        for (int i = 0; i < 2; ++i, ring.take()) EXPECT_FALSE(ring.typed_at_head()) << "appended";
        // Every slot again, with the other kind of key.
        for (size_t i = 0; i < 511; ++i) ring.put(KeyCode(0x2100), i % 3 != 0);
        // Keys 0, 3, 6 and so on are the untyped ones. The first mismatch ends the test.
        for (size_t i = 0; i < 511; ++i, ring.take()) ASSERT_EQ(ring.typed_at_head(), i % 3 != 0) << start << ' ' << i;
    }
}

}  // namespace

namespace {

// What 00h (standard) and 10h (enhanced) make of each kind of word, on a
// BIOS that drops the 101-key keyboard's own keys from the standard
// functions and on one that hands them on.
TEST(KeyRing, TheStandardFunctionsShowAndDropAsTheBios) {
    constexpr uint8_t keeps = enhanced_key::keeps_high_scans | enhanced_key::keeps_alt_characters;
    struct Case {
        uint16_t word;
        int dropping, keeping, enhanced;  // -1: dropped
    };
    const Case cases[] = {
        {0x1E61, 0x1E61, 0x1E61, 0x1E61}, {0x48E0, 0x4800, 0x4800, 0x48E0}, {0xE00D, 0x1C0D, 0x1C0D, 0xE00D},
        {0xE00A, 0x1C0A, 0x1C0A, 0xE00A}, {0xE02F, 0x352F, 0x352F, 0xE02F}, {0x8500, -1, 0x8500, 0x8500},
        {0x8B00, -1, 0x8B00, 0x8B00},     {0x01F0, -1, 0x0100, 0x0100},     {0x00F0, 0x00F0, 0x00F0, 0x00F0},
        {0x00E0, 0x00E0, 0x00E0, 0x00E0}, {0x8400, 0x8400, 0x8400, 0x8400}, {0x0000, 0x0000, 0x0000, 0x0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        for (auto [enhanced, bios_keeps, want] :
             {std::tuple{false, uint8_t(0), c.dropping}, {false, keeps, c.keeping}, {true, uint8_t(0), c.enhanced}}) {
            KeyRing ring;
            ring.put(KeyCode(c.word));
            ring.put(KeyCode(0x2C7A));
            const KeyRing::Served peeked = ring.serve(enhanced, false, bios_keeps);
            const KeyRing::Served read = ring.serve(enhanced, true, bios_keeps);
            EXPECT_EQ(peeked.key.word, read.key.word) << "the read takes what the peek showed";
            EXPECT_EQ(read.key.word, want < 0 ? 0x2C7A : want);
            EXPECT_TRUE(ring.empty() || want >= 0);
        }
    }
}

TEST(KeyRing, ServeDropsMarksAndTheReadOfTheOffWordSwitchesOff) {
    KeyRing ring;
    for (uint16_t w : {0xFA00, 0xF000, 0xFB00, 0x1E61}) ring.put(KeyCode(w));
    KeyRing::Served peeked = ring.serve(false, false, 0);
    EXPECT_EQ(peeked.key.word, 0xFB00);
    EXPECT_FALSE(peeked.switches_off) << "a peek never switches";
    EXPECT_EQ(ring.head, 2) << "the peek dropped the marks";
    KeyRing::Served read = ring.serve(true, true, 0);
    EXPECT_TRUE(read.switches_off);
    EXPECT_EQ(read.key.word, 0xFB00);
    EXPECT_EQ(ring.serve(false, true, 0).key.word, 0x1E61);
    KeyRing::Served empty = ring.serve(false, false, 0);
    EXPECT_FALSE(empty.waits);
    EXPECT_EQ(empty.key.word, ring.slots[ring.head].word) << "the peek of nothing shows the slot at head";
}

TEST(KeyRing, CtrlBreaksWordEmptiesTheRingAndStoreQueuesBehind) {
    KeyRing ring;
    ring.put(KeyCode(0x1E61));
    EXPECT_EQ(ring.store(KeyCode(0x3062)), 0);
    EXPECT_TRUE(ring.capture(KeyCode(0x2E63)));
    EXPECT_EQ(drain(ring), (std::vector<uint16_t>{0x1E61, 0x3062, 0x2E63}));
    ring.put(KeyCode(0x1E61));
    EXPECT_TRUE(ring.capture(KeyCode(0x0000)));
    EXPECT_EQ(drain(ring), std::vector<uint16_t>{0x0000});
    for (int i = 0; i < 511; ++i) ring.put(KeyCode(0x1E61));
    EXPECT_EQ(ring.store(KeyCode(0x3062)), 1) << "full";
    EXPECT_TRUE(ring.capture(KeyCode(0x0000))) << "the break word always finds room";
}

}  // namespace
