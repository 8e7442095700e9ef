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

// Through DOS, as PILEUP's: it scrolls, redirects and pipes. 21 rows, each
// ended by CR LF, so the prompt comes back below the box.
TEST(HelpScreens, MacpadPrintsItsBoxThroughDos) {
    Pc pc;
    pc.watch_writes(true);
    auto r = pc.run(dos / "MACPAD.EXE");
    EXPECT_EQ(r.ending, Ending::exited) << r.fault;
    EXPECT_EQ(r.exit_code, 0);
    ASSERT_FALSE(r.stdout_text.empty());
    EXPECT_EQ(uint8_t(r.stdout_text[0]), 0xC9);
    EXPECT_EQ(std::count(r.stdout_text.begin(), r.stdout_text.end(), '\n'), 21);
    EXPECT_EQ(r.stdout_text.substr(r.stdout_text.size() - 3), "\xBC\r\n");
    auto row = [](const std::string& text) { return "\xBA" + text + std::string(72 - text.size(), ' ') + "\xBA\r\n"; };
    for (const char* text : {
             "MACPAD KS<ntr>, KC<ntr> for SCROLL LoCK, CAPS LoCK instead of NUM LoCK.",
             "MACPAD ?<ntr>      for status report.",
             "MACPAD U<ntr>      to remove it from memory (S first keeps the macros).",
             "MACPAD C<ntr>      to run it in conventional memory, not upper memory.",
         }) {
        EXPECT_NE(r.stdout_text.find(row(text)), std::string::npos) << text;
    }
    // What DOS printed went through the teletype, from where the cursor was.
    EXPECT_EQ(pc.screen_char(0, 0, 0), 0xC9);
    EXPECT_EQ(pc.screen_char(0, 20, 0), 0xC8);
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
    ASSERT_FALSE(r.stdout_text.empty());
    EXPECT_EQ(uint8_t(r.stdout_text[0]), 0xC9);
    // 21 lines with CR LF between them and none after the bottom-right corner.
    EXPECT_EQ(std::count(r.stdout_text.begin(), r.stdout_text.end(), '\n'), 20);
    EXPECT_EQ(uint8_t(r.stdout_text.back()), 0xBC);
    EXPECT_NE(r.stdout_text.find("press down on Ctrl and Left Shift keys."), std::string::npos);
    EXPECT_TRUE(pc.stray_writes().empty());
    EXPECT_TRUE(pc.unsupported_calls().empty());
}
