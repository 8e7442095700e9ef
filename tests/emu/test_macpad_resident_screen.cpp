// The menu's screen row in the emulated PC: what it covers is put back cell
// for cell, on the page that was active, with the cursor where it was.
#include "tests/emu/macpad_resident_support.h"

using namespace macpad_resident_test;
using emupc::Regs;

namespace {

// INT 10h function 02h takes the page in BH, the row in DH and the column in DL, both counted from
// 0: page 2, row 12, column 34 give EBX 0200h and EDX 0C22h.
void place_cursor(Resident& m, int page, int row, int col) {
    Regs in;
    in.eax = 0x0200;
    in.ebx = uint32_t(page) << 8;
    in.edx = uint32_t(row) << 8 | uint32_t(col);
    ASSERT_TRUE(m.pc.call_interrupt(0x10, in));
}

// Every cell of `row` on `page` a different character and attribute.
void paint(Resident& m, int page, int row) {
    for (int col = 0; col < 80; ++col) {
        place_cursor(m, page, row, col);
        // Function 09h writes at the page's cursor without moving it, so each cell needs its own
        // cursor call first. Column 0 gets 21h with attribute 10h, column 79 gets 70h with 5Fh.
        Regs in;
        in.eax = 0x0900 | uint32_t(0x21 + col);
        in.ebx = uint32_t(page) << 8 | uint32_t(0x10 + col);
        in.ecx = 1;
        ASSERT_TRUE(m.pc.call_interrupt(0x10, in));
    }
}

void select_page(Resident& m, int page) {
    Regs in;
    in.eax = 0x0500 | uint32_t(page);
    ASSERT_TRUE(m.pc.call_interrupt(0x10, in));
}

struct Cells {
    std::vector<std::pair<uint8_t, uint8_t>> cells;
    friend bool operator==(const Cells&, const Cells&) = default;
};
Cells cells(Resident& m, int page, int row) {
    Cells c;
    for (int col = 0; col < 80; ++col) c.cells.emplace_back(m.pc.screen_char(page, row, col), m.pc.screen_attr(page, row, col));
    return c;
}

// The menu opened and closed, with a macro learned in between.
void use_menu(Resident& m) {
    // Of these keys only x and the last Enter may reach the program. That Enter comes through the
    // read, so the menu has let go of the keyboard by then.
    m.type({alt_m, key::F5, k('x'), ctrl_2, key::enter});
    ASSERT_EQ(m.read(2), (std::vector<uint16_t>{k('x'), key::enter}));
    m.type({alt_m, ctrl_2, key::enter});
    ASSERT_EQ(m.read(1), std::vector<uint16_t>{key::enter});
}

TEST(MacpadScreen, TheRowAndTheCursorArePutBack) {
    struct Case {
        const char* what;
        emupc::Config config;
        const char* options;
        // Counted from 0 while the option counts from 1: "-5" is row 4 here.
        int menu_row;
        int page;
    };
    emupc::Config rows50;
    rows50.rows = 50;
    const Case cases[] = {
        {"row 1, page 0", {}, "RUN", 0, 0},
        {"row 5", {}, "-5", 4, 0},
        {"row 50 of a 50-row screen", rows50, "-50", 49, 0},
        {"page 2 active", {}, "-3", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Resident m(c.config);
        m.install(c.options);
        select_page(m, c.page);
        // Both pages are painted, so a menu that saves or restores on the wrong page shows up too.
        for (int page : {0, 2}) paint(m, page, c.menu_row);
        // After the painting, which leaves each page's cursor in column 79 of the menu row.
        place_cursor(m, c.page, 12, 34);
        const Cells page0 = cells(m, 0, c.menu_row), page2 = cells(m, 2, c.menu_row);
        use_menu(m);
        EXPECT_EQ(cells(m, 0, c.menu_row), page0);
        EXPECT_EQ(cells(m, 2, c.menu_row), page2);
        EXPECT_EQ(m.pc.cursor(c.page), (emupc::Cursor{12, 34}));
        EXPECT_EQ(m.pc.active_page(), c.page);
    }
}

TEST(MacpadScreen, ThePromptIsOnTheMenuRowOfTheActivePage) {
    Resident m;
    m.install("-7");
    select_page(m, 1);
    paint(m, 1, 6);
    const std::string before = m.row(6, 1), page0 = m.row(6, 0);
    m.type({alt_m});
    EXPECT_TRUE(m.waits());
    EXPECT_EQ(m.row(6, 1), Resident::over(before, first_prompt + " "));
    EXPECT_EQ(m.row(6, 0), page0);
}

TEST(MacpadScreen, MonochromeModeGetsItsCursorShape) {
    emupc::Config mono;
    mono.video_mode = 7;
    Resident m(mono);
    m.install();
    Regs in;
    // Function 01h takes the first and last line of the cursor from CX. Both machines start from
    // 0607h, so the different ends below come from the video mode.
    in.eax = 0x0100;
    in.ecx = 0x0607;
    ASSERT_TRUE(m.pc.call_interrupt(0x10, in));
    use_menu(m);
    EXPECT_EQ(m.pc.cursor_shape(), 0x0C0D) << "set when the menu opened, not put back";

    Resident colour;
    colour.install();
    ASSERT_TRUE(colour.pc.call_interrupt(0x10, in));
    use_menu(colour);
    EXPECT_EQ(colour.pc.cursor_shape(), 0x0607);
}

}  // namespace
