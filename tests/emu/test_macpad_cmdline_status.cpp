// What MACPAD tells of itself in the emulated PC: the status report of
// MACPAD ?, the banner naming the lock and hot key in force, and the
// slash that DOS users put before options.
#include "tests/emu/macpad_cmdline_support.h"
#include "tests/emu/pileup_support.h"

using namespace macpad_test;
using emupc::Ending;

namespace {

// Runs MACPAD and PILEUP command lines in an emulated PC and compares exit codes, printed text and
// the resident copy's state with fixed expectations. Each test builds its own machine, and the
// runs inside one test share it, so their order matters: a copy must be installed before it can
// report, change or be removed. The function here supplies a machine with 0x1000 paragraphs (64
// KB) of upper memory for the cases that need it.
emupc::Config with_upper_memory() {
    emupc::Config c;
    c.upper_memory_paragraphs = 0x1000;
    return c;
}

// Code 2 sets a missing copy apart from 0, a report given, and 1, which a refused command returns
// in the slash tests below. The ? works alone, after another option, and glued to one as in KS?.
TEST(MacpadStatus, WithoutACopyExitCode2) {
    Macpad m;
    for (const char* tail : {"?", "-5 ?", "KS?"}) {
        auto r = m.run(tail);
        EXPECT_EQ(r.ending, Ending::exited) << tail;
        EXPECT_EQ(r.exit_code, 2) << tail;
        EXPECT_EQ(r.stdout_text, "This is NOT in memory.\r\n") << tail;
        EXPECT_EQ(m.segment(), 0);
    }
}

TEST(MacpadStatus, ReportsTheCopysSettings) {
    // The last case offers upper memory too, yet C in its line keeps the copy low. In the M
    // numbers the thousands are the scan code: M49000 is scan code 49, Alt-N, while M123 has scan
    // code 0 and so reads Alt-123.
    const struct {
        const char* what;
        bool upper;
        const char* install;
        bool pileup_first;
        const char* pileup_after;  // a later PILEUP command, or nullptr
        std::string report;
    } cases[] = {
        {"defaults, low", false, "RUN", false, nullptr,
         "This is IN memory, in conventional memory.\r\n"
         "Hot key: Alt-M.  Macros play while NUM LoCK is ON.\r\n"
         "0 of 128 macros defined.  The menu pops up on row 1.\r\n"
         "PILEUP.EXE is not in memory: the macros go into the BIOS buffer.\r\n"},
        {"upper memory, PILEUP On", true, "KS M49000 -7", true, nullptr,
         "This is IN memory, in upper memory.\r\n"
         "Hot key: Alt-N.  Macros play while SCROLL LoCK is ON.\r\n"
         "0 of 128 macros defined.  The menu pops up on row 7.\r\n"
         "PILEUP.EXE is ON: the macros go into its buffer.\r\n"},
        {"PILEUP Off, kept low", true, "C KC M123 -50", true, "OFF",
         "This is IN memory, in conventional memory.\r\n"
         "Hot key: Alt-123.  Macros play while CAPS LoCK is ON.\r\n"
         "0 of 128 macros defined.  The menu pops up on row 50.\r\n"
         "PILEUP.EXE is OFF: the macros go into the BIOS buffer.\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Macpad m(c.upper ? with_upper_memory() : emupc::Config{});
        // Put into upper memory, a program ends as any other does.
        if (c.pileup_first) {
            ASSERT_EQ(m.pc.run(pileup_test::pileup, "RUN").exit_code, 0);
        }
        ASSERT_EQ(m.run(c.install).exit_code, 0);
        ASSERT_NE(m.segment(), 0);
        // Switching PILEUP off only after MACPAD is resident proves that the report looks up
        // PILEUP's state when asked, not at installation.
        if (c.pileup_after) {
            ASSERT_EQ(m.pc.run(pileup_test::pileup, c.pileup_after).exit_code, 0);
        }
        const Resident before = m.resident();
        auto r = m.run("?");
        EXPECT_EQ(r.ending, Ending::exited);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.stdout_text, c.report);
        EXPECT_EQ(m.resident(), before) << "a report changes nothing";
    }
}

// The count as the copy has it; the rest of the line after ? is not read,
// and settings before it do not reach the copy.
TEST(MacpadStatus, CountsTheMacrosAndEndsTheLine) {
    Macpad m;
    m.install();
    m.add_macro(0x3B00, {0x1E61});
    m.add_macro(0x3C00, {0x1E61});
    m.add_macro(0x3D00, {0x1E61});
    const Resident before = m.resident();
    // Had -9 reached the copy, the report would say row 9 instead of row 1.
    auto r = m.run("-9 ? X");
    EXPECT_EQ(r.exit_code, 0);
    // The leading line end makes the 3 the whole number, so a count such as 13 would not match.
    EXPECT_NE(r.stdout_text.find("\r\n3 of 128 macros defined.  The menu pops up on row 1.\r\n"), std::string::npos)
        << r.stdout_text;
    EXPECT_EQ(m.resident(), before);
}

// The banner names what the line chose, and the manual the package holds.
TEST(MacpadBanner, NamesTheLockAndHotKeyInForce) {
    // A row holds 60 characters. With NUM the M71000 sentence fills it exactly; SCROLL with Alt-N
    // would need 62, so the whole second sentence moves down a row.
    const struct {
        const char* install;
        const char* lock_row;
        const char* key_row;
    } cases[] = {
        {"RUN", "ware when the NUM LoCK key is ON.  Alt-M lets you teach new", "codes on the pop up menu."},
        {"KS M49000", "ware when the SCROLL LoCK key is ON.", "Alt-N lets you teach new codes on the pop up menu."},
        {"KC M84000", "ware when the CAPS LoCK key is ON.", "Shift-F1 lets you teach new codes on the pop up menu."},
        {"M59000", "ware when the NUM LoCK key is ON.  F1 lets you teach new", "codes on the pop up menu."},
        {"M71000", "ware when the NUM LoCK key is ON.  M71000 lets you teach new", "codes on the pop up menu."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.install);
        Macpad m;
        auto r = m.run(c.install);
        ASSERT_EQ(r.ending, Ending::stayed_resident);
        // Pads to 61 characters, left border included, then adds the right border. Text over 60
        // characters would make the unsigned subtraction wrap.
        auto row = [](const char* text) {
            std::string s = std::string("\xBA") + text;
            return s + std::string(61 - s.size(), ' ') + "\xBA\r\n";
        };
        EXPECT_NE(r.stdout_text.find(row(c.lock_row) + row(c.key_row)), std::string::npos) << r.stdout_text;
        EXPECT_NE(r.stdout_text.find(row("        (see MACPAD.TXT, the manual that came with it)")), std::string::npos);
        EXPECT_EQ(r.stdout_text.find("README"), std::string::npos);
    }
}

// DOS users write switches with a slash.
TEST(MacpadSlash, BeforeAnOptionIsTheOptionAlone) {
    Macpad m;
    auto r = m.run("/U");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.stdout_text, "I cannot remove MACPAD.EXE when it is not in memory.\r\n");
    // Rows are stored from zero, so -3 gives 2; 0x10 is the Scroll Lock bit of the BIOS keyboard
    // flags.
    m.install("/C /KS /-3");
    EXPECT_EQ(m.resident().menu_row, 2);
    EXPECT_EQ(m.resident().activation_lock, 0x10);
    // A slash with no option behind it is refused as unknown, and the copy stays for the /U that
    // follows.
    r = m.run("/");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.stdout_text, unknown);
    r = m.run("/U");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(m.segment(), 0);
}

TEST(PileupSlash, BeforeAnOptionIsTheOptionAlone) {
    pileup_test::Pileup p;
    auto r = p.run("/U");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.stdout_text, "I cannot remove PILEUP.EXE when it is not in memory.\r\n");
    ASSERT_EQ(p.run("/C").ending, Ending::stayed_resident);
    r = p.run("/OFF");
    EXPECT_EQ(r.stdout_text, pileup_test::turned_off);
    r = p.run("/?");
    EXPECT_EQ(r.exit_code, 0);
    // 0xC9 is the top left corner of a double-line box in the PC character set; taking substr
    // keeps empty output a plain mismatch.
    EXPECT_EQ(r.stdout_text.substr(0, 1), "\xC9");
    r = p.run("/U");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(p.segment(), 0);
}

}  // namespace
