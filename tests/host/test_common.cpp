/*
 * Runs the helpers for numbers, character classes, DOS error texts, command tails and file names
 * through tables of fixed cases. Each test stands alone and shares no state with the others, so
 * cases can be added to one table without touching the rest. Texts are handed over as raw bytes,
 * mostly closed by the carriage return that ends a DOS command tail. Where a helper returns a
 * position, the test turns it into an offset from the start of the text.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "common/chars.h"
#include "common/decimal.h"
#include "common/file_name.h"

namespace {

// `value` counts only when `ok` is true, but `stop` is checked for a failed read as well.
struct DecimalCase {
    const char* text;
    bool ok;
    uint32_t value;
    size_t stop;  // index of the character the read leaves the position on
};

TEST(ReadDecimal, Cases) {
    // Commas behind the first digit are passed over, even doubled or trailing ones, while a
    // leading comma fails at once. Values wrap at 32 bits, so 4294967297 reads as 1. A failed read
    // still leaves the leading blanks behind: "  -5" stops at 2, on the minus sign.
    const DecimalCase cases[] = {
        {"  1,000x", true, 1000, 7},
        {"\t7\r", true, 7, 2},
        {",5", false, 0, 0},
        {"12 34", true, 12, 2},
        {"1,,2,\r", true, 12, 5},
        {"4294967296\r", true, 0, 10},
        {"4294967297\r", true, 1, 10},
        {"\r", false, 0, 0},
        {"  -5", false, 0, 2},
        {"0009z", true, 9, 4},
        {"5,0,0,0,0\r", true, 50000, 9},
    };
    for (const auto& c : cases) {
        const auto* text = reinterpret_cast<const uint8_t*>(c.text);
        DecimalResult r = read_decimal(text);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(r.ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(r.value, c.value);
        }
        EXPECT_EQ(static_cast<size_t>(r.position - text), c.stop);
    }
}

TEST(CharacterClasses, UpperCaseAndClasses) {
    struct Case { uint8_t in, out; };
    // The characters just outside a-z and A-Z catch a range that is off by one. 0xE9 is 'i' with
    // its top bit set and must stay as it is.
    const Case cases[] = {{'q', 'Q'}, {'Q', 'Q'}, {'?', '?'}, {0xE9, 0xE9}, {'a', 'A'},
                          {'z', 'Z'}, {'`', '`'}, {'{', '{'}, {'@', '@'}, {'[', '['}};
    for (const auto& c : cases) EXPECT_EQ(upper_case(c.in), c.out) << int(c.in);
    // 0xB0 is '0' with the top bit set, and 0xE1 below is 'a' with it; a class that masked that
    // bit would wrongly accept them.
    EXPECT_FALSE(is_digit(0xB0));
    EXPECT_FALSE(is_digit('0' - 1));
    EXPECT_FALSE(is_digit('9' + 1));
    EXPECT_TRUE(is_digit('0') && is_digit('9'));
    EXPECT_FALSE(is_lower(0xE1));
}

}  // namespace

#include "common/file_error.h"

namespace {
TEST(FileErrorMessage, ByCodeAndProgram) {
    struct Case { uint16_t code; Program program; const char* text; };
    // Code 5 is listed for both programs because its text depends on which one asks. Codes without
    // a text of their own, 0 among them, give the unknown reason. The $ ends a string for DOS's
    // print call.
    const Case cases[] = {
        {2, Program::macpad, "No such file found.\r\n$"},
        {3, Program::pileup, "No such path found.\r\n$"},
        {4, Program::macpad, "No more handle left to open this file.\r\n$"},
        {5, Program::macpad, "This file exists, but no read/write access was allowed.\r\n$"},
        {5, Program::pileup, "This file exists, but no read access was allowed.\r\n$"},
        {6, Program::macpad, "This file cannot be read.  Reason unknown.\r\n$"},
        {0x12, Program::pileup, "This file cannot be read.  Reason unknown.\r\n$"},
        {0, Program::pileup, "This file cannot be read.  Reason unknown.\r\n$"},
    };
    for (const auto& c : cases) EXPECT_STREQ(file_error_message(c.program, c.code), c.text) << c.code;
}

// A create or write names what kept the file from being written.
TEST(FileErrorMessage, ForAWrite) {
    // Code 2 means something else here than for a read: the disk is read-only, not that a file is
    // missing. Codes 3 and 4 keep the texts they have for a read.
    const struct { uint16_t code; const char* text; } cases[] = {
        {2, "This file cannot be written: the disk is read-only.\r\n$"},
        {0x13, "This file cannot be written: the disk is read-only.\r\n$"},
        {0x53, "This file cannot be written: the disk is read-only.\r\n$"},
        {3, "No such path found.\r\n$"},
        {4, "No more handle left to open this file.\r\n$"},
        {5, "This file cannot be written: access denied (a read-only file or directory).\r\n$"},
        {0x27, "Not enough space on diskette.  Please use another.\r\n$"},
        {0x52, "Not enough space on diskette.  Please use another.\r\n$"},
        {6, "This file cannot be written.  Reason unknown.\r\n$"},
        {0, "This file cannot be written.  Reason unknown.\r\n$"},
    };
    for (const auto& c : cases) EXPECT_STREQ(write_error_message(c.code), c.text) << c.code;
}
}  // namespace

#include "common/command_line.h"

namespace {
TEST(CommandTail, BlankTestAndSeparators) {
    const auto* empty = reinterpret_cast<const uint8_t*>(" \t \r");
    EXPECT_EQ(first_non_blank(empty), nullptr);
    // A high byte such as 0xB0 ends the blanks here, although is_separator() accepts 0x80 and
    // 0xFF; the two classes must not be merged. Control characters, as the next case shows, do
    // count as blank.
    const auto* high = reinterpret_cast<const uint8_t*>("  \xB0 x\r");
    EXPECT_EQ(first_non_blank(high), high + 2);
    const uint8_t control[] = {0x01, 0x1F, 0x20, 'R', 0x0D};
    EXPECT_EQ(first_non_blank(control), control + 3);
    EXPECT_TRUE(is_separator(0x00) && is_separator(0x20) && is_separator(0x80) && is_separator(0xFF));
    EXPECT_FALSE(is_separator(0x21) || is_separator('R') || is_separator(0x7F));
}

TEST(CommandTail, HelpQuestion) {
    const struct {
        const char* option;
        bool help;
    } cases[] = {{"/?", true}, {"/?x", true}, {"/", false}, {"/h", false}, {"/ ?", false}, {"?", false}, {"-?", false}};
    // Only the first two characters decide, so /?x asks for help, but a blank between slash and
    // question mark does not.
    for (const auto& c : cases) {
        std::string tail = std::string(c.option) + "\r";
        EXPECT_EQ(asks_for_help(reinterpret_cast<const uint8_t*>(tail.data())), c.help) << c.option;
    }
}

// Whatever the buffer's size, a name that fits is stored whole with its
// zero, a longer one is refused with the buffer's last byte zero, and the
// guard behind the buffer stays.
TEST(FileName, CopyByBufferSize) {
    const struct {
        const char* tail;
        uint16_t size;
        const char* stored;  // nullptr: refused
        size_t stop;         // where the copy stops, for a name stored
    } cases[] = {
        {"A.TXT B\r", 6, "A.TXT", 5},
        {"A.TXT\r", 6, "A.TXT", 5},
        {"AB.TXT\r", 6, nullptr, 0},
        {"\xE9\x81\tX\r", 3, "\xE9\x81", 2},
        {"\x01", 1, "", 0},
        {"X\r", 1, nullptr, 0},
        {"D:\\K\x7F/?\r", 8, "D:\\K\x7F/?", 7},
    };
    for (const auto& c : cases) {
        // The buffer is larger than any `size` in the table, so a write past the stated size lands
        // on a # and shows in the last check.
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        const auto* tail = reinterpret_cast<const uint8_t*>(c.tail);
        const uint8_t* stop = copy_file_name(tail, buffer, c.size);
        if (c.stored) {
            EXPECT_EQ(stop, tail + c.stop) << c.tail;
            EXPECT_STREQ(buffer, c.stored) << c.tail;
        } else {
            EXPECT_EQ(stop, nullptr) << c.tail;
            EXPECT_EQ(buffer[c.size - 1], '\0') << c.tail;
        }
        EXPECT_EQ(std::string(buffer + c.size, sizeof buffer - c.size), std::string(sizeof buffer - c.size, '#'))
            << c.tail;
    }
}
}  // namespace
