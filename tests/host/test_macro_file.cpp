/*
 * Checks the steps that take a macro file from the load area to a usable table, and the size a
 * save gives it. After a read, prepare_load_area zeroes the area from the end of the data, and
 * check_macro_file judges first the length, then the kind, then the version. The areas here start
 * full of CCh, so stale bytes that survive the clearing show up as triggers or keys of CCCCh.
 */
#include "common/macro_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A load area with room behind it, to see that nothing past it is written.
struct Area {
    uint8_t bytes[load_area_size];
    uint8_t behind[16];
};

Area stale_area() {
    Area a;
    std::memset(&a, 0xCC, sizeof a);
    return a;
}

// Copies exactly eight bytes without a terminating zero. A string copy would stop early at the
// zero inside the "MZ" case.
void put_signature(Area& a, const char* text) { std::memcpy(a.bytes, text, 8); }

// Both limits are inclusive. The lower one, 300, lies below the 320 bytes of a table head, so an
// accepted file may end inside its trigger list.
TEST(MacroFile, SizeLimits) {
    const struct {
        uint16_t size;
        LoadCheck outcome;
    } cases[] = {
        {0, LoadCheck::too_short},      {8, LoadCheck::too_short},
        {299, LoadCheck::too_short},    {300, LoadCheck::accepted},
        {320, LoadCheck::accepted},     {4160, LoadCheck::accepted},
        {4161, LoadCheck::too_long},    {0xFFFF, LoadCheck::too_long},
    };
    Area a = stale_area();
    put_signature(a, "(Z900000");
    for (const auto& c : cases) {
        EXPECT_EQ(check_macro_file(a.bytes, c.size), c.outcome) << "size " << c.size;
    }
}

// The first four characters, "(Z90", tell the kind and the last four the version: "(Z901000" is
// another version, while "(Z910000" is no macro file.
TEST(MacroFile, SignatureAndVersion) {
    const struct {
        const char* start;
        LoadCheck outcome;
    } cases[] = {
        {"(Z900000", LoadCheck::accepted},
        {"(Z900001", LoadCheck::wrong_version},
        {"(Z901000", LoadCheck::wrong_version},
        {"(Z90ABCD", LoadCheck::wrong_version},
        {"(Z910000", LoadCheck::not_macro_file},
        {"(z900000", LoadCheck::not_macro_file},
        {"Z(900000", LoadCheck::not_macro_file},
        {"MZ\x90\x00\x03\x00\x00\x00", LoadCheck::not_macro_file},
        // Kind and version both wrong: the kind is tested first.
        {"(Z80ABCD", LoadCheck::not_macro_file},
    };
    for (const auto& c : cases) {
        Area a = stale_area();
        put_signature(a, c.start);
        EXPECT_EQ(check_macro_file(a.bytes, 320), c.outcome) << c.start;
    }
}

// Too few bytes may not even hold a signature, so a bad one must not hide the length error.
TEST(MacroFile, LengthIsJudgedBeforeContent) {
    Area a = stale_area();
    put_signature(a, "NOTMINE!");
    EXPECT_EQ(check_macro_file(a.bytes, 299), LoadCheck::too_short);
    EXPECT_EQ(check_macro_file(a.bytes, 4161), LoadCheck::too_long);
}

TEST(MacroFile, MessagesMatchOutcomes) {
    const struct {
        LoadCheck outcome;
        const char* text;
    } cases[] = {
        {LoadCheck::accepted, "The macros in file were load to memory.\r\n$"},
        {LoadCheck::too_long, "This file is more than 4,160 bytes long.\r\n$"},
        {LoadCheck::too_short, "This file is less than 300 bytes long.\r\n$"},
        {LoadCheck::not_macro_file, "This is not a macro file for MACPAD.EXE!\r\n$"},
        {LoadCheck::wrong_version, "This is a MACPAD.EXE macro file, but not for this version\r\n$"},
    };
    for (const auto& c : cases) {
        const std::string text = load_check_message(c.outcome);
        EXPECT_EQ(text, c.text);
        // DOS prints up to the first "$": it must be the last byte.
        EXPECT_EQ(text.find('$'), text.size() - 1);
    }
}

// A save reads only the count of the resident table; its size must be the
// one the table itself reports, damaged counts included.
TEST(MacroFile, SavedSizeFollowsTheCount) {
    // The size is 320 + 30 x count, with the count held to 128: 3 gives 410, while 300 and 65535
    // both give 4160.
    for (uint16_t count : {0, 1, 3, 127, 128, 129, 300, 0xFFFF}) {
        MacroTableImage table = fresh_macro_table_image();
        table.head.count = count;
        EXPECT_EQ(saved_file_size(count), table.saved_size()) << count;
    }
    EXPECT_EQ(saved_file_size(0), 320);
    EXPECT_EQ(saved_file_size(300), 4160);
}

TEST(MacroFile, PrepareClearsFromTheEndOfTheRead) {
    // Size 0 must clear the whole area. A size at or past its end must clear nothing and must not
    // wrap into a huge length that reaches the bytes behind.
    for (uint16_t size : {uint16_t{0}, uint16_t{300}, uint16_t{320}, uint16_t{4160}, uint16_t{4161}}) {
        Area a = stale_area();
        prepare_load_area(a.bytes, size);
        for (unsigned i = 0; i < load_area_size; ++i) {
            ASSERT_EQ(a.bytes[i], i < size ? 0xCC : 0x00) << "size " << size << " offset " << i;
        }
        for (uint8_t byte : a.behind) EXPECT_EQ(byte, 0xCC);
    }
}

// A file whose count promises more than it holds: what the area held before
// must not turn up as triggers or macro keys.
TEST(MacroFile, ShortFileLeavesNoStaleMacros) {
    const struct {
        uint16_t size;
        uint16_t count;
    } cases[] = {{300, 128}, {320, 3}, {350, 5}};
    for (const auto& c : cases) {
        Area a = stale_area();
        MacroTableImage file = fresh_macro_table_image();
        // Slots beyond the count are filled too, so that the test can tell which bytes arrived,
        // not just which macros are in use.
        for (unsigned slot = 0; slot < macro_slots; ++slot) {
            file.head.triggers[slot] = KeyCode(static_cast<uint16_t>(0x1000 + slot));
            file.bodies[slot].keys[0] = KeyCode(0x1E61);
        }
        file.head.count = c.count;
        std::memcpy(a.bytes, &file, c.size);

        // The clearing comes after the data is in place and before anything reads the table.
        prepare_load_area(a.bytes, c.size);
        ASSERT_EQ(check_macro_file(a.bytes, c.size), LoadCheck::accepted);
        MacroTableImage loaded;
        std::memcpy(&loaded, a.bytes, sizeof loaded);

        EXPECT_EQ(loaded.head.count, c.count);
        for (unsigned slot = 0; slot < macro_slots; ++slot) {
            // Triggers start at offset 64 and take two bytes. In 300 bytes slot 117 ends exactly
            // at 300, so 118 triggers arrive and the last ten must be zero.
            const bool trigger_in_file = 64 + 2 * slot + 2 <= c.size;
            // Bodies start at 320 and take 30 bytes, so 350 bytes hold one body and 320 hold none,
            // although the count says 3.
            const bool body_in_file = 320 + 30 * slot + 30 <= c.size;
            EXPECT_EQ(loaded.head.triggers[slot].word, trigger_in_file ? 0x1000 + slot : 0)
                << "size " << c.size << " slot " << slot;
            EXPECT_EQ(loaded.bodies[slot].length(), body_in_file ? 1 : 0)
                << "size " << c.size << " body " << slot;
        }
    }
}

}  // namespace
