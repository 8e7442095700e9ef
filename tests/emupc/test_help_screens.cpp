// The real programs' help screens, run in the emulated PC.
#include "emupc/pc.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace emupc;

namespace {
// The build must define DOS_OUTPUT_DIR as a string naming the folder where both EXE files already
// are.
const std::filesystem::path dos = DOS_OUTPUT_DIR;
}

TEST(HelpScreens, MacpadWritesItsBoxFromRowZeroWithTheVideoBios) {
    Pc pc;
    // Switched on before the run; the check for stray writes at the end depends on it.
    pc.watch_writes(true);
    auto r = pc.run(dos / "MACPAD.EXE");
    EXPECT_EQ(r.ending, Ending::exited) << r.fault;
    EXPECT_EQ(r.exit_code, 0);
    // The box bypasses standard output, so it's checked on the screen instead.
    EXPECT_EQ(r.stdout_text, "\r\n");
    EXPECT_EQ(pc.screen_char(0, 0, 0), 0xC9);
    EXPECT_EQ(pc.screen_char(0, 20, 0), 0xC8);
    // Rows 18 and 19 of the box, padded to the box's 72 inner columns.
    const std::string removal_row = "MACPAD U<ntr>      to remove it from memory (S first keeps the macros).";
    // Rows count from 0, so 17 is the 18th. The 74 characters are the 72 inner columns and a
    // border on each side.
    EXPECT_EQ(pc.screen_text(0, 17).substr(0, 74),
              "\xBA" + removal_row + std::string(72 - removal_row.size(), ' ') + "\xBA");
    const std::string low_row = "MACPAD C<ntr>      to run it in conventional memory, not upper memory.";
    EXPECT_EQ(pc.screen_text(0, 18).substr(0, 74),
              "\xBA" + low_row + std::string(72 - low_row.size(), ' ') + "\xBA");
    // The box ends in row 20; the CR LF moves the cursor to the start of row 21.
    EXPECT_EQ(pc.cursor(0), (Cursor{21, 0}));
    EXPECT_TRUE(pc.stray_writes().empty());
    EXPECT_TRUE(pc.unsupported_calls().empty());
}

TEST(HelpScreens, PileupPrintsItsBoxThroughDos) {
    Pc pc;
    pc.watch_writes(true);
    auto r = pc.run(dos / "PILEUP.EXE");
    EXPECT_EQ(r.ending, Ending::exited) << r.fault;
    EXPECT_EQ(r.exit_code, 0);
    // An ASSERT, because the first and last characters are read below.
    ASSERT_FALSE(r.stdout_text.empty());
    // Where char is signed, C9h would be negative and never equal 0xC9 without the cast.
    EXPECT_EQ(uint8_t(r.stdout_text[0]), 0xC9);
    // 21 lines with CR LF between them and none after the bottom-right corner.
    EXPECT_EQ(std::count(r.stdout_text.begin(), r.stdout_text.end(), '\n'), 20);
    EXPECT_EQ(uint8_t(r.stdout_text.back()), 0xBC);
    EXPECT_TRUE(pc.stray_writes().empty());
    EXPECT_TRUE(pc.unsupported_calls().empty());
}
