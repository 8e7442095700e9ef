// MACPAD going resident in the emulated PC: what stays in memory, what the
// resident copy starts with, and that it lives on what it keeps alone.
#include "tests/emu/macpad_resident_support.h"

#include <iostream>

using namespace macpad_resident_test;
using macpad_test::symbol;
using emupc::Ending;

namespace {

constexpr uint16_t most_paragraphs = 444;

TEST(MacpadInstall, KeepsAtMost444Paragraphs) {
    Resident m;
    auto r = m.run("RUN");
    ASSERT_EQ(r.ending, Ending::stayed_resident) << r.fault;
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.end_cs, r.psp) << "INT 27h runs with the PSP as code segment";
    EXPECT_TRUE(r.environment_freed);
    std::cout << "MACPAD resident paragraphs kept: " << r.kept_paragraphs << " (" << r.kept_paragraphs * 16
              << " bytes with the PSP's first part)\n";
    EXPECT_LE(r.kept_paragraphs, most_paragraphs);
    // The whole table is kept, and nothing behind it.
    EXPECT_EQ(r.kept_paragraphs, (emu_test::low_copy_bytes + symbol("resident_end") + 15) / 16);
    EXPECT_EQ(symbol("resident_end"), symbol("macro_table") + 4160);
}

TEST(MacpadInstall, TheBanner) {
    Resident m;
    auto r = m.run("RUN");
    const std::string& out = r.stdout_text;
    std::vector<std::string> rows;
    for (size_t at = 0; at < out.size();) {
        size_t end = out.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << "every row ends with CR LF";
        rows.push_back(out.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(rows.size(), 12u) << "11 rows and an empty line";
    for (int i = 0; i < 11; ++i) EXPECT_EQ(rows[i].size(), 62u) << "row " << i + 1;
    EXPECT_EQ(rows[11], "");
    EXPECT_EQ(rows[0].substr(0, 33), std::string("\xC9") + std::string(12, '\xCD') + "MACPAD\xCDis\xCDin\xCDmemory.");
    EXPECT_EQ(rows[1], "\xBA  Now, typing just one key sends as much as 15 to your soft-\xBA");
    EXPECT_EQ(rows[2], "\xBAware when the NUM LoCK key is ON.  Alt-M lets you teach new \xBA");
    EXPECT_EQ(rows[3], "\xBA" "codes on the pop up menu." + std::string(35, ' ') + "\xBA");
    EXPECT_EQ(rows[10].substr(0, 7), "\xC8v.\xCD" "1.0");

    auto again = m.run("RUN");
    EXPECT_EQ(again.ending, Ending::exited);
    EXPECT_EQ(again.exit_code, 1);
    EXPECT_EQ(again.stdout_text, "You don't have to do it, MACPAD.EXE is already in memory\r\n");
}

TEST(MacpadInstall, TheResidentCopyStartsClosedAndEmpty) {
    Resident m;
    m.install();
    const uint16_t s = m.segment();
    EXPECT_EQ(m.pc.peek16(s, 0), 0) << "resident segment word";
    EXPECT_EQ(m.pc.peek8(s, 2), 0) << "option byte";
    EXPECT_EQ(m.pc.peek8(s, 3), 0) << "state byte: menu closed, not learning";
    EXPECT_EQ(m.pc.peek(s, symbol("identification_text"), 12), "MACPAD v 1.0");
    const std::string table = m.resident().table;
    EXPECT_EQ(table.substr(0, 8), "(Z900000");
    EXPECT_EQ(table.substr(8, 2), std::string(2, '\0')) << "count";
    EXPECT_EQ(table.substr(10, 2), std::string("\0\x01", 2));
    EXPECT_EQ(table.substr(12, 320 - 12), std::string(320 - 12, '\0')) << "reserved and triggers";
    EXPECT_EQ(m.resident().hot_key, 0x3200);
    EXPECT_EQ(m.resident().menu_row, 0);
    EXPECT_EQ(m.resident().activation_lock, 0x20);
    // The vectors lead into the resident copy.
    EXPECT_EQ(m.pc.peek16(0, 0x11 * 4 + 2), s);
    EXPECT_EQ(m.pc.peek16(0, 0x16 * 4 + 2), s);
}

// The start-up code lies in the bodies' area and behind the table; once
// resident, neither may be needed. Both are overwritten here (the bodies of
// free slots hold whatever a file put there) before the copy is used.
TEST(MacpadInstall, TheResidentCopyNeedsNothingOfTheStartUpPart) {
    Resident m;
    auto r = m.run("RUN");
    ASSERT_EQ(r.ending, Ending::stayed_resident);
    const uint16_t s = m.segment();
    m.pc.poke(s, symbol("macro_bodies"), std::string(3840, '\xCC'));
    // Behind the block DOS kept: its arena header, then the rest of the image.
    const uint16_t after = uint16_t(r.psp + r.kept_paragraphs + 1);
    m.pc.poke(after, 0, std::string(0x2000, '\xCC'));

    m.type({alt_m, key::F5, k('a'), k('b'), ctrl_2, key::enter});
    ASSERT_EQ(m.read(3), (std::vector<uint16_t>{k('a'), k('b'), key::enter}));
    m.lock(emupc::Lock::num);
    m.type_crowded(key::F5);  // the beep
    EXPECT_EQ(m.read(15), (std::vector<uint16_t>{key::F5, k('x'), k('x'), k('x'), k('x'), k('x'), k('x'), k('x'),
                                                 k('x'), k('x'), k('x'), k('x'), k('x'), k('x'), k('x')}));
    m.type({key::F5});
    EXPECT_EQ(m.read(2), (std::vector<uint16_t>{k('a'), k('b')}));
    m.lock(emupc::Lock::num);  // off: the menu reads F5 itself
    m.type({alt_m, key::F5, k('k'), key::F5, k('d'), ctrl_2, key::enter});
    EXPECT_EQ(m.read(1), std::vector<uint16_t>{key::enter});
    EXPECT_EQ(m.count(), 0);
}

// How deep the resident stack goes: a menu with learning, beeps at the top
// and inside the menu, read through the whole chain. A benchmark, with the bound that
// matters: the stack must not run into what lies below it.
TEST(MacpadInstall, ResidentStackDepth) {
    Resident m;
    m.install();
    const uint16_t s = m.segment();
    const uint16_t bottom = symbol("resident_stack"), top = symbol("resident_stack_top");
    m.pc.poke(s, bottom, std::string(top - bottom, '\xA5'));
    m.type({alt_m, key::F5, k('a'), k('b')});
    m.type({alt_m, key::F5, k('o'), k('c'), ctrl_2, key::enter});
    ASSERT_EQ(m.read(4), (std::vector<uint16_t>{k('a'), k('b'), k('c'), key::enter}));
    m.lock(emupc::Lock::num);
    m.add_long_macro(F7);
    m.type({F7, k('q')});
    ASSERT_EQ(m.read(2), (std::vector<uint16_t>{F7, k('q')}));
    // The deepest: a beep inside a key read of the menu (a trigger typed
    // there with another key waiting, and no room for its macro).
    m.type({alt_m, F7, k('q'), k('k'), ctrl_2, key::enter});
    ASSERT_EQ(m.read(1), std::vector<uint16_t>{key::enter});
    const std::string stack = m.pc.peek(s, bottom, top - bottom);
    const size_t untouched = stack.find_first_not_of('\xA5');
    const size_t used = stack.size() - untouched;
    std::cout << "MACPAD resident stack: " << used << " of " << stack.size() << " bytes used\n";
    EXPECT_LT(used + 128, stack.size()) << "room for interrupts of other programs";
}

}  // namespace
