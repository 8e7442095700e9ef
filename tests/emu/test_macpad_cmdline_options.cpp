// MACPAD's command line in the emulated PC: every error with and without a
// resident copy, the settings a first run installs with, and the order in
// which a later run's changes reach the resident copy.
#include "tests/emu/macpad_cmdline_support.h"
#include "tests/emu/pileup_support.h"

using namespace macpad_test;
using emupc::Ending;

namespace {

// These texts are compared as whole output, so each test also shows that nothing else was printed.
const std::string lock_message =
    "I was expecting to find either\r\n"
    "MACPAD KS<ntr>     to change to Scroll lock or\r\n"
    "MACPAD KC<ntr>     to change to Caps lock\r\n"
    "without any space between the K and S/C.\r\n";
const std::string row_message = "Bad row value.  Allowed value is -1 to -50\r\n";
const std::string keypad_message = "The alt numeric keypad values allowed are M1 - M255.\r\n";
// A number is split at 1000. Below that it is a character code from 1 to 255; from there on it
// must be a whole number of thousands. 1500 has both parts and gets this message.
const std::string both_message =
    "You cannot specify both an alt numeric keypad value\r\n"
    "and a shift/control/alt key combination value.\r\n";
const std::string above_message = "Above M255000 has no meaning on any keyboard.\r\n";
const std::string delete_message = "I cannot delete macros when it is not in memory.\r\n";
const std::string save_message = "I cannot save macros to file when MACPAD.EXE is not in memory\r\n";
const std::string name_message =
    "The file name must be immediately after the S/L parameter as in\r\n"
    "MACPAD SD:\\BRANCH\\filenam<ntr>    the follow is not allowed\r\n"
    "MACPAD L D:\\BRANCH\\filenam<ntr>\r\n";
const std::string already = "You don't have to do it, MACPAD.EXE is already in memory\r\n";

// A macro file as a save writes it, with one macro.
std::string macro_file(uint16_t trigger, uint16_t key) {
    // 350 bytes are the head and one body, with the trigger of slot 0 at 64 and its first key at
    // 320.
    std::string f = file_of(350, 1);
    put_word(f, 64, trigger);
    put_word(f, 320, key);
    return f;
}

// One command tail and the whole output it must give. The message is a reference, so an entry has
// to name a string that lives as long as the table, such as the constants above.
struct Failure {
    const char* tail;
    const std::string& message;
};

// Errors that both kinds of run give alike.
const Failure common_failures[] = {
    {"X", unknown},
    {"D", unknown},
    {"DE", unknown},
    {"DS", unknown},
    {"DEX", unknown},
    {"K", lock_message},
    {"K S", lock_message},
    {"KX", lock_message},
    {"-", row_message},
    {"-0", row_message},
    {"-51", row_message},
    {"M0", keypad_message},
    {"M256", keypad_message},
    {"M999", keypad_message},
    {"M1500", both_message},
    {"M1001", both_message},
    {"M256000", above_message},
    {"M65536000", above_message},
    {"L", name_message},
    {"L A.MAC", name_message},
    // An error after a valid option: nothing of the line stays.
    {"-5 KC M1500", both_message},
};

TEST(MacpadCommandLine, FailuresWithoutAResidentCopy) {
    // The shared list is copied so that each of the two tests can add the errors that depend on
    // whether a copy is in memory. S is one of them: here it fails for want of a copy, below for
    // want of a name.
    std::vector<Failure> cases(std::begin(common_failures), std::end(common_failures));
    cases.push_back({"DEL", delete_message});
    cases.push_back({"del", delete_message});
    cases.push_back({"SA.MAC", save_message});
    cases.push_back({"S", save_message});  // the save message comes before the name is looked at
    cases.push_back({"S A.MAC", save_message});
    for (const Failure& c : cases) {
        SCOPED_TRACE(c.tail);
        // A new machine for each case, so that a tail that installed something by mistake cannot
        // hide behind the one before it.
        Macpad m;
        auto r = m.run(c.tail);
        EXPECT_EQ(r.ending, Ending::exited);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.stdout_text, c.message);
        EXPECT_EQ(m.segment(), 0) << "nothing installed";
    }
}

TEST(MacpadCommandLine, FailuresLeaveTheResidentCopyAsItWas) {
    std::vector<Failure> cases(std::begin(common_failures), std::end(common_failures));
    cases.push_back({"RUN", already});
    cases.push_back({"r", already});
    cases.push_back({"\x81\xE9", already});  // bytes 80h-FFh are separators, not a help request
    cases.push_back({"S", name_message});
    cases.push_back({"S\tA.MAC", name_message});
    Macpad m;
    // The settings differ from the defaults, row 6, lock bit 40h and hot key 3100h, so that a run
    // that put the defaults back would show too.
    m.install("-7 KC M49000");
    m.add_macro(0x3B00, {0x1E61, 0x3062});
    // Taken once for all cases: a change made by any of them would also fail the ones after it.
    const Resident before = m.resident();
    for (const Failure& c : cases) {
        SCOPED_TRACE(c.tail);
        auto r = m.run(c.tail);
        EXPECT_EQ(r.ending, Ending::exited);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.stdout_text, c.message);
        EXPECT_EQ(m.resident(), before);
    }
}

// A resident copy whose version word is not 0 is never touched: removal,
// deletion, saving and settings are all refused, with PILEUP's wording.
TEST(MacpadCommandLine, AnotherVersionInMemoryIsRefused) {
    const std::string other_version = "The MACPAD.EXE in memory is not the same version as this.\r\n";
    Macpad m;
    m.install("-7 KC M49000");
    m.add_macro(0x3B00, {0x1E61, 0x3062});
    const uint16_t copy = m.segment();
    // Offset 4 of the copy's segment is its version word. The copy goes on answering the presence
    // call, but no longer as the version this program knows.
    m.pc.poke16(copy, 4, 1);
    const Resident before = m.resident();
    // The 256 interrupt vectors, 4 bytes each. A removal that began before the version was tested
    // would change them.
    const std::string vectors = m.pc.peek(0, 0, 0x400);
    // The version is tested before the line is acted on: X does not get the message for an unknown
    // option, nor LA.MAC the one for a missing file.
    for (const char* tail : {"U", "DEL", "SA.MAC", "LA.MAC", "KS", "-3", "M50", "RUN", "X"}) {
        SCOPED_TRACE(tail);
        auto r = m.run(tail);
        EXPECT_EQ(r.ending, Ending::exited);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.stdout_text, other_version);
        EXPECT_EQ(m.segment(), copy);
        EXPECT_EQ(m.resident(), before);
        EXPECT_EQ(m.pc.peek(0, 0, 0x400), vectors);
    }
}

TEST(MacpadCommandLine, DosOneIsRefusedWithoutAnExitCode) {
    emupc::Config config;
    config.dos_major = 1;
    Macpad m(config);
    auto r = m.run("RUN");
    // DOS 1 has no call that ends a program with an exit code, so the ending is a plain
    // termination and no code is tested.
    EXPECT_EQ(r.ending, Ending::terminated);
    EXPECT_EQ(r.stdout_text, "DOS 2 or above needed.\r\n");
}

// DOSBox's VER SET 1 0 makes a DOS that has every call report version 1:
// the programs go by the version it reports, for all three of them, and
// take version 2 as enough.
TEST(MacpadCommandLine, EveryVersionBelowTwoIsRefusedByAllThreePrograms) {
    const std::filesystem::path programs[] = {macpad, pileup_test::pileup, emu_test::dos_folder / "MACTEXT.EXE"};
    // 1.99 and 2.0 lie on either side of the limit: the major number decides, however high the
    // minor one is.
    const struct {
        uint8_t major, minor;
        bool refused;
    } versions[] = {{1, 0, true}, {1, 99, true}, {2, 0, false}};
    for (const auto& program : programs) {
        for (const auto& version : versions) {
            SCOPED_TRACE(program.filename().string() + " under " + std::to_string(version.major) + "." +
                         std::to_string(version.minor));
            emupc::Config config;
            config.dos_major = version.major;
            config.dos_minor = version.minor;
            // Only the reported number is that of DOS 1 here; the calls of later versions still
            // work, so a program that tried them instead of asking for the version would run on.
            config.dos_1_calls_only = false;
            emupc::Pc pc(config);
            auto r = pc.run(program, "");
            if (version.refused) {
                EXPECT_EQ(r.ending, Ending::terminated) << r.fault;
                EXPECT_EQ(r.stdout_text, "DOS 2 or above needed.\r\n");
            } else {
                EXPECT_EQ(r.ending, Ending::exited) << r.fault;
                // The programs print different things on an empty line, so under DOS 2 only the
                // absence of the refusal is tested.
                EXPECT_EQ(r.stdout_text.find("DOS 2 or above needed."), std::string::npos);
            }
        }
    }
}

// On an 8086 the processor test refuses the program with exit code 1;
// under DOS 1, which comes back from that exit, it still ends, by the INT
// 20h at the start of its PSP, before any instruction of an 80386.
TEST(MacpadCommandLine, AnOldProcessorIsRefusedUnderEveryDos) {
    const struct {
        const std::filesystem::path& program;
        const char* message;
    } programs[] = {{macpad, "MACPAD.EXE needs an 80386 or later.\r\n"},
                    {pileup_test::pileup, "PILEUP.EXE needs an 80386 or later.\r\n"}};
    for (const auto& p : programs) {
        // DOS 6 ends the program at the exit call, with its code. DOS 1 returns from that call, so
        // the program must go on to a second way out.
        for (uint8_t dos_major : {1, 6}) {
            SCOPED_TRACE(p.program.filename().string() + " under DOS " + std::to_string(dos_major));
            emupc::Config config;
            config.flags_of_8086 = true;
            config.dos_major = dos_major;
            emupc::Pc pc(config);
            auto r = pc.run(p.program, "RUN");
            EXPECT_EQ(r.stdout_text, p.message);
            if (dos_major == 1) {
                EXPECT_EQ(r.ending, Ending::terminated) << r.fault;
                // The INT 20h that ended the program ran with the PSP as its code segment, which
                // shows that it was the one at the PSP's start.
                EXPECT_EQ(r.end_cs, r.psp);
            } else {
                EXPECT_EQ(r.ending, Ending::exited) << r.fault;
                EXPECT_EQ(r.exit_code, 1);
            }
        }
    }
}

TEST(MacpadCommandLine, FirstRunInstallsWithTheSettingsOfTheLine) {
    const struct {
        const char* tail;
        uint16_t hot_key;
        // The row is stored as the option's number less 1, so -50 gives 49. The lock is the bit of
        // the BIOS shift flags: 10h for Scroll Lock, 20h for Num Lock, which is the default, and
        // 40h for Caps Lock.
        uint8_t row, lock;
    } cases[] = {
        {"RUN", 0x3200, 0, 0x20},
        {"R-5", 0x3200, 0, 0x20},  // R ends the line before -5
        {"-5 RUN", 0x3200, 4, 0x20},
        {"-5KS", 0x3200, 4, 0x10},
        {"kc -50", 0x3200, 49, 0x40},
        {"- 3", 0x3200, 2, 0x20},
        {"M49000", 0x3100, 0, 0x20},
        {"KS KC KS -1 -2 M1 M50,000", 0x3200, 1, 0x10},  // the last of each counts
        {"\x81\xE9", 0x3200, 0, 0x20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail);
        // Each line needs a machine without a copy; on a shared one the second would be a later
        // run, not a first one.
        Macpad m;
        auto r = m.run(c.tail);
        ASSERT_EQ(r.ending, Ending::stayed_resident) << r.stdout_text;
        EXPECT_EQ(r.stdout_text.find("copied"), std::string::npos);
        const Resident now = m.resident();
        EXPECT_EQ(now.hot_key, c.hot_key);
        EXPECT_EQ(now.menu_row, c.row);
        EXPECT_EQ(now.activation_lock, c.lock);
        EXPECT_EQ(m.count(), 0);
        // Without a load the installed table has to be empty in all its slots, not only by its
        // count.
        for (int slot = 0; slot < 128; ++slot) EXPECT_EQ(m.trigger(slot), 0);
    }
}

// An accepted number below 1000 goes into the low byte of the hot key, 255 as 00FFh. Thousands go
// into the high byte: 50000 is 50, 32h, and gives 3200h. Commas and leading blanks are skipped, so
// 255,,000 reads as 255000 and gives FF00h.
TEST(MacpadCommandLine, HotKeyNumbersAtTheirBoundaries) {
    const struct {
        const char* number;
        const std::string* message;  // nullptr: accepted
        // Not looked at for a refused number; the test then expects the hot key of the last
        // accepted one.
        uint16_t hot_key;
    } cases[] = {
        {"0", &keypad_message, 0},           {"1", nullptr, 0x0001},
        {"255", nullptr, 0x00FF},            {"256", &keypad_message, 0},
        {"999", &keypad_message, 0},         {"1000", nullptr, 0x0100},
        {"1500", &both_message, 0},          {"255000", nullptr, 0xFF00},
        {"256000", &above_message, 0},       {"50000", nullptr, 0x3200},
        {"50,000", nullptr, 0x3200},         {"5,0,0,0,0", nullptr, 0x3200},
        {" 50,000", nullptr, 0x3200},        {"\t 49,000", nullptr, 0x3100},
        {"255,,000", nullptr, 0xFF00},       {"4294967296", &keypad_message, 0},  // 2^32 wraps to 0
    };
    Macpad m;
    m.install();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // Read anew for each case, because the accepted numbers change it as the loop goes on.
        const uint16_t before = m.resident().hot_key;
        auto r = m.run(std::string("M") + c.number);
        if (c.message) {
            EXPECT_EQ(r.exit_code, 1);
            EXPECT_EQ(r.stdout_text, *c.message);
            EXPECT_EQ(m.resident().hot_key, before);
        } else {
            EXPECT_EQ(r.exit_code, 0);
            EXPECT_EQ(r.stdout_text, hot_copied);
            EXPECT_EQ(m.resident().hot_key, c.hot_key);
        }
    }
}

TEST(MacpadCommandLine, ChangesReachTheResidentCopyInAFixedOrder) {
    Macpad m;
    m.install();
    m.pc.files().write("ONE.MAC", macro_file(0x3B00, 0x1E61));
    // Messages come in the order load, hot key, row, lock, however the line is arranged. The cases
    // build on each other: the second keeps the hot key of the first. In the last, RUN ends the
    // line before -7 but is no error, because a change came before it.
    const struct {
        const char* tail;
        std::string output;
        uint16_t hot_key;
        uint8_t row, lock;
    } cases[] = {
        {"KC M49000 -3", hot_copied + row_copied + lock_copied, 0x3100, 2, 0x40},
        {"-3 ks", row_copied + lock_copied, 0x3100, 2, 0x10},
        {"-4 LONE.MAC M50000", loaded + hot_copied + row_copied, 0x3200, 3, 0x10},
        {"-6 run -7", row_copied, 0x3200, 5, 0x10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail);
        auto r = m.run(c.tail);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.stdout_text, c.output);
        const Resident now = m.resident();
        EXPECT_EQ(now.hot_key, c.hot_key);
        EXPECT_EQ(now.menu_row, c.row);
        EXPECT_EQ(now.activation_lock, c.lock);
    }
    // The table loaded in the third case is still there after the fourth, which changed only the
    // row.
    EXPECT_EQ(m.count(), 1);
    EXPECT_EQ(m.trigger(0), 0x3B00);
}

TEST(MacpadCommandLine, DeletionActsAtOnceAndStandsAfterAnError) {
    Macpad m;
    m.install();
    m.add_macro(0x3B00, {0x1E61});
    m.add_macro(0x3C00, {0x3062, 0x2E63});
    // The bodies start at offset 320, behind the head with the count and the triggers.
    const std::string bodies = m.resident().table.substr(320);

    // DEL is recognised by its three letters and carried out; the ETE behind it is then an unknown
    // option.
    auto r = m.run("DELETE");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.stdout_text, deleted + unknown);
    EXPECT_EQ(m.count(), 0);
    EXPECT_EQ(m.trigger(0), 0);
    EXPECT_EQ(m.trigger(1), 0);
    EXPECT_EQ(m.resident().table.substr(320), bodies) << "the bodies are not touched";

    m.add_macro(0x3D00, {0x1E61});
    // Deleting from a table that is already empty succeeds and gives its message again.
    r = m.run("del DEL");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.stdout_text, deleted + deleted);
    EXPECT_EQ(m.count(), 0);

    // A later error leaves the deletion, but not the row, in place.
    m.add_macro(0x3D00, {0x1E61});
    r = m.run("DEL -9 X");
    EXPECT_EQ(r.stdout_text, deleted + unknown);
    EXPECT_EQ(m.count(), 0);
    // Still the default: -9 would have made it 8, but a row is held back until the whole line has
    // been read without an error.
    EXPECT_EQ(m.resident().menu_row, 0);
}

// The opposite of a deletion: the loaded message appears as soon as the file is read, but the
// table reaches the copy only at the end of the line, which the X prevents.
TEST(MacpadCommandLine, ALoadFollowedByAnErrorChangesNothing) {
    Macpad m;
    m.install();
    m.add_macro(0x3B00, {0x1E61});
    m.pc.files().write("ONE.MAC", macro_file(0x4400, 0x2064));
    const Resident before = m.resident();
    auto r = m.run("LONE.MAC X");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.stdout_text, loaded + unknown);
    EXPECT_EQ(m.resident(), before);
}

// The help screen goes through DOS, as every program's does: 21 rows of
// 74 columns, each ended by CR LF, so it scrolls, redirects and pipes.
void expect_help_screen(const std::string& out) {
    std::vector<std::string> rows;
    for (size_t at = 0; at < out.size();) {
        const size_t end = out.find("\r\n", at);
        // This has to stop the helper. With npos, end + 2 would wrap around to 1 and the loop
        // would begin again near the start of the text, without end.
        ASSERT_NE(end, std::string::npos) << "every row ends with CR LF";
        rows.push_back(out.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(rows.size(), 21u);
    for (const std::string& row : rows) EXPECT_EQ(row.size(), 74u) << row;
    EXPECT_EQ(rows[0].substr(0, 29), "\xC9" + std::string(28, '\xCD'));
    EXPECT_EQ(rows[1], "\xBA  Bothered by having to type many keys to do anything with WordPerfect  \xBA");
    // The literal is split because a hex escape takes in all hex digits that follow: "\xCD1" would
    // be read as one number too large for a character.
    EXPECT_EQ(rows[20].substr(0, 7), "\xC8v.\xCD" "1.0");
}

TEST(MacpadCommandLine, EmptyLineShowsTheHelpScreen) {
    // A tail of blanks and tabs alone counts as empty.
    for (const char* tail : {"", "  \t "}) {
        Macpad m;
        auto r = m.pc.run_tail(macpad, tail);
        EXPECT_EQ(r.exit_code, 0);
        expect_help_screen(r.stdout_text);
        EXPECT_EQ(m.segment(), 0);
    }
}

// "/?" wherever an option may stand, with or without a copy in memory.
TEST(MacpadCommandLine, SlashQuestionShowsTheHelpScreen) {
    for (bool resident : {false, true}) {
        // The help ends the line where it stands: the RUN behind it installs nothing, and the X is
        // not reported as unknown. It needs no separator in front either, as KS/? shows.
        for (const char* args : {"/?", "/?RUN", "KS/? X"}) {
            Macpad m;
            if (resident) m.install();
            auto r = m.run(args);
            EXPECT_EQ(r.ending, emupc::Ending::exited) << args;
            EXPECT_EQ(r.exit_code, 0) << args;
            expect_help_screen(r.stdout_text);
            EXPECT_EQ(m.segment() != 0, resident) << args;
        }
    }
    // The slash has a meaning only together with the question mark; before another character it is
    // an unknown option.
    Macpad m;
    auto r = m.run("/X");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.stdout_text, unknown);
}

}  // namespace
