// The video BIOS functions the resident menu is built from.
#include "emupc/pc.h"

#include <gtest/gtest.h>

using namespace emupc;

namespace {

// Loads the four registers, raises interrupt 10h and hands back the registers it leaves. A call
// that gives no result fails the test but does not stop it; the caller then goes on with default
// registers.
Regs video(Pc& pc, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Regs in;
    in.eax = ax;
    in.ebx = bx;
    in.ecx = cx;
    in.edx = dx;
    auto out = pc.call_interrupt(0x10, in, 100);
    EXPECT_TRUE(out);
    return out.value_or(Regs{});
}

}  // namespace

TEST(Video, CursorPerPageWritesAndReadsBack) {
    Pc pc;
    video(pc, 0x0200, 0x0200, 0, 0x0305);  // page 2: row 3, column 5
    EXPECT_EQ(pc.cursor(2), (Cursor{3, 5}));
    EXPECT_EQ(pc.cursor(0), (Cursor{0, 0}));
    video(pc, 0x0941, 0x021E, 3);  // "AAA" in attribute 1Eh on page 2, cursor stays
    // Columns 4 to 8: the blanks on either side of the A's show that exactly three cells, 5 to 7,
    // were written.
    EXPECT_EQ(pc.screen_text(2, 3).substr(4, 5), " AAA ");
    EXPECT_EQ(pc.screen_attr(2, 3, 7), 0x1E);
    EXPECT_EQ(pc.cursor(2), (Cursor{3, 5}));
    // Function 08h gives the attribute in AH and the character in AL, so 1Eh and 'A' (41h) make
    // 1E41h.
    EXPECT_EQ(video(pc, 0x0800, 0x0200).ax(), 0x1E41);
    EXPECT_EQ(pc.screen_char(0, 3, 5), ' ') << "other pages untouched";

    // Bit 5 of CH, the start line, turns the cursor off; function 03h must give the same CX back.
    video(pc, 0x0100, 0, 0x2000);  // hide the cursor
    auto where = video(pc, 0x0300, 0x0200);
    EXPECT_EQ(where.dx(), 0x0305);
    EXPECT_EQ(where.cx(), 0x2000);
    pc.set_active_page(2);
    EXPECT_EQ(video(pc, 0x0F00).bx() >> 8, 2);
    // AH holds the column count, 50h = 80, and AL the mode, 3.
    EXPECT_EQ(video(pc, 0x0F00).ax(), 0x5003);
}

TEST(Video, TeletypeMovesTheCursorKeepsAttributesAndScrollsAtTheBottom) {
    Pc pc;
    pc.put_screen_text(0, 0, 0, "xxxxxx", 0x4F);
    pc.set_cursor(0, {0, 2});
    // The letters land in columns 2 and 3, the carriage return goes to column 0 and the line feed
    // to row 1, so 'c' is written at row 1, column 0.
    for (char c : std::string("ab\r\nc")) video(pc, uint16_t(0x0E00 | uint8_t(c)));
    EXPECT_EQ(pc.screen_text(0, 0).substr(0, 6), "xxabxx");
    EXPECT_EQ(pc.screen_attr(0, 0, 2), 0x4F);
    EXPECT_EQ(pc.screen_char(0, 1, 0), 'c');
    EXPECT_EQ(pc.cursor(0), (Cursor{1, 1}));

    pc.set_cursor(0, {24, 79});
    video(pc, 0x0E7A);  // the last cell: the screen scrolls up one row
    EXPECT_EQ(pc.screen_char(0, 23, 79), 'z');
    // The 'c' from row 1 has moved up to row 0.
    EXPECT_EQ(pc.screen_char(0, 0, 0), 'c');
    EXPECT_EQ(pc.cursor(0), (Cursor{24, 0}));
}

TEST(Video, FiftyRowsAndMonochromeMode) {
    Pc pc(Config{.video_mode = 7, .rows = 50});
    EXPECT_EQ(pc.peek8(bda::segment, bda::last_row), 49);
    video(pc, 0x0200, 0x0000, 0, 0x3100);  // row 49
    video(pc, 0x0E21);
    // A row takes 160 bytes, 80 cells of character and attribute, so row 49 begins at offset 7840
    // of segment B000h.
    EXPECT_EQ(pc.peek8(0xB000, 49 * 160), '!');
    EXPECT_EQ(video(pc, 0x0F00).al(), 7);
    EXPECT_EQ(pc.peek16(bda::segment, bda::equipment) & 0x30, 0x30) << "equipment word: monochrome";
}
