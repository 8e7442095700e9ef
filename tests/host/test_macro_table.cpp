/*
 * Exercises the resident macro table: its byte layout, adding, finding and removing triggers, and
 * the length of a macro body. Most of the tests start from a table whose words name the slot they
 * came from, so a moved or overwritten word can be traced. Guard words around the table show
 * writes outside it. The table's count decides which slots are in use, and counts above 128 must
 * work as 128. Removal shifts the later triggers and bodies down together and leaves the last
 * body's words in place.
 */
#include "macpad/resident/macro_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A table with words on either side, to see that nothing outside the image
// is touched.
struct Guarded {
    uint16_t before[8];
    MacroTable table;
    uint16_t after[8];
};
// Differs from the words that trigger_of and key_of make for a table, which stay below 0x4800, so
// a table word copied over a guard is noticed.
constexpr uint16_t guard_word = 0xA5C3;

KeyCode trigger_of(unsigned slot) { return KeyCode(static_cast<uint16_t>(0x1000 + slot)); }
// Each slot has its own block of 16 values, and with 15 keys the blocks do not overlap: slot 2,
// key 3 gives 0x4000 + 32 + 4 = 0x4024. The + 1 keeps the low digit from zero, and no word is
// zero, so no body ends early.
KeyCode key_of(unsigned slot, unsigned index) {
    return KeyCode(static_cast<uint16_t>(0x4000 + slot * 16 + index + 1));
}

// A table of `entries` macros, every body full of words that tell where they
// came from; the bodies of free slots are filled too, as they hold whatever
// the memory held.
Guarded filled(unsigned entries) {
    Guarded g;
    for (uint16_t& word : g.before) word = guard_word;
    for (uint16_t& word : g.after) word = guard_word;
    g.table = fresh_macro_table();
    for (unsigned slot = 0; slot < macro_slots; ++slot) {
        for (unsigned i = 0; i < macro_body_keys; ++i) g.table.bodies[slot].keys[i] = key_of(slot, i);
    }
    // The bodies are filled before the triggers are added, so a body write by add would show up in
    // the later comparisons. EXPECT is used because ASSERT needs a function that returns void.
    for (unsigned slot = 0; slot < entries; ++slot) EXPECT_EQ(g.table.add(trigger_of(slot)), slot);
    return g;
}

void expect_guards_intact(const Guarded& g) {
    for (uint16_t word : g.before) EXPECT_EQ(word, guard_word);
    for (uint16_t word : g.after) EXPECT_EQ(word, guard_word);
}

bool body_is(const MacroBody& body, unsigned source_slot) {
    for (unsigned i = 0; i < macro_body_keys; ++i) {
        if (body.keys[i] != key_of(source_slot, i)) return false;
    }
    return true;
}

TEST(MacroTable, FreshImageBytes) {
    const MacroTable table = fresh_macro_table();
    uint8_t bytes[sizeof table];
    std::memcpy(bytes, &table, sizeof table);
    EXPECT_EQ(std::memcmp(bytes, "(Z900000", 8), 0);
    for (unsigned offset = 8; offset < 320; ++offset) {
        // Offset 11 is reserved[1], as the reserved bytes begin at 10 behind the signature and the
        // two-byte count; it is the one byte from 8 to 319 that is not zero in a new table.
        EXPECT_EQ(bytes[offset], offset == 11 ? 0x01 : 0x00) << "offset " << offset;
    }
    EXPECT_EQ(table.in_use(), 0);
}

TEST(MacroTable, FieldsAreLittleEndianAtTheirOffsets) {
    MacroTable table = fresh_macro_table();
    table.head.count = 0x0102;
    table.head.triggers[5] = KeyCode(0x1E61);
    table.bodies[2].keys[3] = KeyCode(0x3B00);
    uint8_t bytes[sizeof table];
    std::memcpy(bytes, &table, sizeof table);
    EXPECT_EQ(bytes[8], 0x02);
    EXPECT_EQ(bytes[9], 0x01);
    EXPECT_EQ(bytes[64 + 2 * 5], 0x61);
    EXPECT_EQ(bytes[64 + 2 * 5 + 1], 0x1E);
    // The high byte of key 3 in body 2 lies at 320 + 60 + 6 + 1 = 387; this pins the body size of
    // 30 bytes as well as the byte order.
    EXPECT_EQ(bytes[320 + 30 * 2 + 2 * 3 + 1], 0x3B);
}

struct RemoveCase {
    // Becomes part of the test's name, so it may hold only letters and digits.
    const char* name;
    unsigned entries;
    unsigned slot;
};

class MacroTableRemove : public testing::TestWithParam<RemoveCase> {};

TEST_P(MacroTableRemove, ClosesTheGapAndTouchesNothingElse) {
    // c is the number of macros before the removal and i the slot removed; i must be below c for
    // the expectations here.
    const auto [name, c, i] = GetParam();
    Guarded g = filled(c);
    g.table.remove(static_cast<uint8_t>(i));

    EXPECT_EQ(g.table.head.count, c - 1);
    for (unsigned k = 0; k < macro_slots; ++k) {
        // Slots below i keep their trigger, those from i to c - 2 take the next one, and the rest
        // are zero. With c = 128 and i = 64, slot 64 gets trigger 65, slot 126 gets trigger 127
        // and slot 127 becomes zero.
        const KeyCode expected = k < i ? trigger_of(k) : k < c - 1 ? trigger_of(k + 1) : KeyCode{};
        EXPECT_EQ(g.table.head.triggers[k], expected) << "trigger slot " << k;
        // Behind the moved bodies everything keeps its words, including the
        // body that belonged to the last slot in use.
        const unsigned source = k >= i && k < c - 1 ? k + 1 : k;
        // After a removal from a full table at slot 64, bodies 126 and 127 both hold the words of
        // slot 127: one is the moved copy, the other was not cleared.
        EXPECT_TRUE(body_is(g.table.bodies[k], source)) << "body " << k;
    }
    EXPECT_EQ(std::memcmp(g.table.head.signature, "(Z900000", 8), 0);
    EXPECT_EQ(g.table.head.reserved[1], 0x01);
    expect_guards_intact(g);

    // The next trigger goes behind the last one in use, not into the gap.
    EXPECT_EQ(g.table.add(KeyCode(0x7777)), c - 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, MacroTableRemove,
                         testing::Values(RemoveCase{"MiddleOfFull", 128, 64},
                                         RemoveCase{"FirstOfFull", 128, 0},
                                         RemoveCase{"LastOfFull", 128, 127},
                                         RemoveCase{"OnlyEntry", 1, 0},
                                         RemoveCase{"LastOfThree", 3, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MacroTable, RemoveOfAFreeSlotChangesNothing) {
    Guarded g = filled(3);
    const MacroTable before = g.table;
    // Slot 3 is the first free one and 127 the last of the table; neither may change the count,
    // the triggers or the bodies.
    g.table.remove(3);
    g.table.remove(127);
    EXPECT_EQ(std::memcmp(&before, &g.table, sizeof before), 0);
}

TEST(MacroTable, AddStopsAtFullTable) {
    Guarded g = filled(128);
    EXPECT_TRUE(g.table.is_full());
    EXPECT_EQ(g.table.add(KeyCode(0x7777)), no_slot);
    EXPECT_EQ(g.table.head.count, 128);
    // The refused trigger must not be found either, so add may not store it before it notices that
    // the table is full.
    EXPECT_EQ(g.table.lookup(KeyCode(0x7777)), no_slot);
    expect_guards_intact(g);
}

TEST(MacroTable, LookupOfZeroFindsOnlyATriggerInUse) {
    Guarded g = filled(3);
    // Free slots hold zero triggers, so a search that went past the count would return slot 3
    // here.
    EXPECT_EQ(g.table.lookup(KeyCode(0x0000)), no_slot);
    // Possible only through a loaded file.
    g.table.head.triggers[1] = KeyCode(0x0000);
    EXPECT_EQ(g.table.lookup(KeyCode(0x0000)), 1);

    MacroTable empty = fresh_macro_table();
    EXPECT_EQ(empty.lookup(KeyCode(0x0000)), no_slot);
}

TEST(MacroTable, TriggersCompareAsWholeWords) {
    Guarded g = filled(0);
    g.table.add(KeyCode(0x1E41));  // Shift-A
    // The two words share the high byte 0x1E and differ in the low byte, so a match on the high
    // byte alone would fail here.
    EXPECT_EQ(g.table.lookup(KeyCode(0x1E61)), no_slot);
    EXPECT_EQ(g.table.lookup(KeyCode(0x1E41)), 0);
    g.table.add(KeyCode(0x48E0));  // separate cursor-up key through function 10h
    EXPECT_EQ(g.table.lookup(KeyCode(0x4800)), no_slot);
}

TEST(MacroTable, DuplicateTriggerLowerSlotWins) {
    // Possible only through a loaded file.
    Guarded g = filled(4);
    g.table.head.triggers[1] = trigger_of(3);
    EXPECT_EQ(g.table.lookup(trigger_of(3)), 1);
    // Removing slot 1 moves the other copy from slot 3 down to slot 2, where the next lookup must
    // find it.
    g.table.remove(1);
    EXPECT_EQ(g.table.lookup(trigger_of(3)), 2);
}

TEST(MacroTable, SavedSize) {
    const struct {
        uint16_t count;
        // 127 macros give 320 + 30 * 127 = 4130; from 128 on the size stays at 4160, so a save
        // never reads past the table.
        uint16_t size;
    } cases[] = {{0, 320}, {1, 350}, {127, 4130}, {128, 4160}, {129, 4160}, {0xFFFF, 4160}};
    for (const auto& c : cases) {
        MacroTable table = fresh_macro_table();
        table.head.count = c.count;
        EXPECT_EQ(table.saved_size(), c.size) << "count " << c.count;
    }
}

// A damaged file can bring any count; the table acts as a full one.
class MacroTableDamagedCount : public testing::TestWithParam<uint16_t> {};

TEST_P(MacroTableDamagedCount, StaysInsideTheImage) {
    Guarded g = filled(128);
    g.table.head.count = GetParam();
    // The words behind the image look like a trigger: a search that ran past
    // slot 127 would find them.
    for (uint16_t& word : g.after) word = 0x2222;

    // in_use limits the count it reports, while head.count keeps the damaged value until a removal
    // succeeds.
    EXPECT_EQ(g.table.in_use(), 128);
    EXPECT_TRUE(g.table.is_full());
    EXPECT_EQ(g.table.lookup(KeyCode(0x2222)), no_slot);
    EXPECT_EQ(g.table.lookup(trigger_of(127)), 127);
    EXPECT_EQ(g.table.add(KeyCode(0x7777)), no_slot);
    EXPECT_EQ(g.table.saved_size(), 4160);

    // 200 is below the raw count in the cases from 255 up, so the slot must be compared with the
    // limited count; the refused call does not repair the count.
    g.table.remove(200);
    EXPECT_EQ(g.table.head.count, GetParam());
    g.table.remove(127);
    // The new count is 128 - 1, taken from the limited count and not from the damaged one.
    EXPECT_EQ(g.table.head.count, 127);
    EXPECT_TRUE(g.table.head.triggers[127].is_zero());
    EXPECT_TRUE(body_is(g.table.bodies[127], 127));
    for (uint16_t word : g.after) EXPECT_EQ(word, 0x2222);
    for (uint16_t word : g.before) EXPECT_EQ(word, guard_word);
}

// 256 has a zero low byte, so a count cut to 8 bits before it is limited would make the table look
// empty.
INSTANTIATE_TEST_SUITE_P(Counts, MacroTableDamagedCount, testing::Values(129, 255, 256, 0xFFFF));

TEST(MacroBody, ZeroWordEndsTheMacro) {
    const struct {
        std::vector<uint16_t> words;
        uint8_t length;
    } cases[] = {
        {{}, 0},
        {{0x1E61, 0x3062}, 2},
        {{0x1E61, 0x0000, 0x3062}, 1},
        {{0x0000, 0x1E61}, 0},
        {std::vector<uint16_t>(15, 0x1C0D), 15},
    };
    for (const auto& c : cases) {
        MacroBody body{};
        // Non-zero words everywhere make clear prove itself: with two words written after it,
        // length can be 2 only if keys[2] was zeroed too.
        for (unsigned i = 0; i < macro_body_keys; ++i) body.keys[i] = KeyCode(0xFFFF);
        body.clear();
        EXPECT_EQ(body.length(), 0);
        // Written after clear, so the zero behind the last word comes from clear; with all 15
        // words set there is no zero and length stops at the body's end.
        for (size_t i = 0; i < c.words.size(); ++i) body.keys[i] = KeyCode(c.words[i]);
        EXPECT_EQ(body.length(), c.length);
    }
}

}  // namespace
