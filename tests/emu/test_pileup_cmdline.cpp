// PILEUP's command line: every option, message and exit code, installation
// with and without A, and key scripts at installation and handed over.
#include "pileup/resident/resident.h"
#include "tests/emu/pileup_support.h"

using namespace pileup_test;
using emupc::Ending;

namespace {

// One run reduced to the two values the tables compare. The text is compared byte for byte, so
// line ends and box characters count.
struct Outcome {
    std::string text;
    int exit_code;  // -1: stayed resident
};

// Folds staying resident into the exit code as -1, so one integer tells both kinds of ending
// apart. An ending that is neither resident nor a normal exit fails the expectation and prints the
// fault, but the caller still gets its text and code.
Outcome outcome(const emupc::RunResult& r) {
    if (r.ending == Ending::stayed_resident) return {r.stdout_text, -1};
    EXPECT_EQ(r.ending, Ending::exited) << r.fault;
    return {r.stdout_text, r.exit_code};
}

// The top border is 28 bars, 16 characters of title and 28 bars between two corners, 74 characters
// in all. That is the line width is_help counts with.
const std::string help_top = "\xC9" + std::string(28, '\xCD') + "PILEUP\xCDhelp\xCDlist" + std::string(28, '\xCD') + "\xBB";

// Checks the top line and the total size, not the wording between. The size is 21 lines of 74
// characters with 20 line ends between them, 1554 + 40 = 1594 bytes, so the last line must end
// without CR LF.
bool is_help(const std::string& text) { return text.rfind(help_top + "\r\n", 0) == 0 && text.size() == 21 * 74 + 20 * 2; }

struct LineCase {
    const char* tail;  // exactly as DOS hands it over (leading blank included)
    std::string text;
    int exit_code;
};

// Exit code 2 belongs to the status query with no copy in memory; with a copy the same query gives
// 0 when active and 1 when inactive. The other lines here all fail with 1.
TEST(CommandLine, WithoutAResidentCopy) {
    const LineCase cases[] = {
        {" ?", status_absent, 2},
        {" o", not_in_memory, 1},
        {" ON", not_in_memory, 1},
        {" OFF", not_in_memory, 1},
        {" AB", unknown, 1},
        {" X", unknown, 1},
        {" A X", unknown, 1},
        {" /", unknown, 1},
        {" /H", unknown, 1},
        {" F", name_not_next, 1},
        {" F KEYS.TXT", name_not_next, 1},
        {" FNOFILE.TXT", "No such file found.\r\n", 1},
        {" FC:\\NODIR\\KEYS.TXT", "No such path found.\r\n", 1},
    };
    // Each line gets a new machine, so a copy wrongly left behind by one case could not change the
    // answer of the next.
    for (const auto& c : cases) {
        Pileup p;
        Outcome o = outcome(p.pc.run_tail(pileup, c.tail));
        EXPECT_EQ(o.text, c.text) << c.tail;
        EXPECT_EQ(o.exit_code, c.exit_code) << c.tail;
        // Segment 0 means that no resident copy is found: neither a query nor a failed line may
        // install one.
        EXPECT_EQ(p.segment(), 0) << c.tail;
    }
}

// DOS 1 has no exit code to end with: every line, whatever it holds and
// whether or not a copy is resident, gets the one message and INT 20h, and
// changes nothing: no vector, no copy, no file read.
TEST(CommandLine, UnderDosOneEveryLineIsRefused) {
    const char* const tails[] = {"", " ", " RUN", " r", " A", " ARUN", " ?", " ON", " OFF", " OX", " O",
                                 " FKEYS.TXT", " F", " FNOFILE.TXT", " X", " AB", " \x80\xFF"};
    emupc::Config dos_one;
    dos_one.dos_major = 1;
    dos_one.dos_minor = 0;
    for (bool resident : {false, true}) {
        for (const char* tail : tails) {
            SCOPED_TRACE(std::string(resident ? "resident," : "alone,") + '"' + tail + '"');
            // The resident case starts on the default DOS, because an installation under DOS 1
            // would itself be refused. The version is lowered to 1.0 once the copy is in place.
            Pileup p(resident ? emupc::Config{} : dos_one);
            p.pc.files().write("KEYS.TXT", "script keys");
            if (resident) {
                p.install();
                // Puts a key in the ring so that a run which emptied it would show; an empty ring
                // compared with an empty ring would prove nothing.
                p.append({0x1E61});
                p.pc.set_dos_version(1, 0);
            }
            const std::vector<uint16_t> ring = resident ? p.ring() : std::vector<uint16_t>{};
            // An interrupt vector is a four-byte far pointer at number * 4 in segment 0, so these
            // three stand at 0x24, 0x44 and 0x58. They are read before the run to be compared
            // after it.
            const uint32_t vectors[] = {p.pc.peek32(0, 0x09 * 4), p.pc.peek32(0, 0x11 * 4), p.pc.peek32(0, 0x16 * 4)};
            auto r = p.pc.run_tail(pileup, tail, 2'000'000);
            EXPECT_EQ(r.ending, Ending::terminated) << r.fault;
            EXPECT_EQ(r.end_cs, r.psp) << "INT 20h runs with CS = PSP";
            EXPECT_EQ(r.stdout_text, "DOS 2 or above needed.\r\n");
            EXPECT_EQ(p.pc.peek32(0, 0x09 * 4), vectors[0]);
            EXPECT_EQ(p.pc.peek32(0, 0x11 * 4), vectors[1]);
            EXPECT_EQ(p.pc.peek32(0, 0x16 * 4), vectors[2]);
            EXPECT_EQ(p.segment(), resident ? p.seg : 0);
            if (resident) {
                EXPECT_EQ(p.ring(), ring);
                EXPECT_EQ(p.capture_switch(), on_capture);
            }
            // The message after the expectation is evaluated on failure alone, so front() is not
            // called on an empty list.
            EXPECT_TRUE(p.pc.unsupported_calls().empty()) << p.pc.unsupported_calls().front();
        }
    }
}

// Blanks and tabs count as nothing: a line made up of them gives the same help and exit code 0 as
// a line of no length.
TEST(CommandLine, EmptyLineShowsHelp) {
    for (const char* tail : {"", " ", " \t  \t"}) {
        Pileup p;
        Outcome o = outcome(p.pc.run_tail(pileup, tail));
        EXPECT_TRUE(is_help(o.text)) << '"' << tail << '"';
        EXPECT_EQ(o.exit_code, 0);
    }
}

// "/?" wherever an option may stand, with or without a copy in memory.
TEST(CommandLine, SlashQuestionShowsHelp) {
    // The help wins over what stands around it: RUN behind it does not install, an A before it
    // does not either, and the unknown X after it raises no error.
    for (bool resident : {false, true}) {
        for (const char* tail : {" /?", " /?RUN", " A/? X"}) {
            Pileup p;
            if (resident) p.install();
            Outcome o = outcome(p.pc.run_tail(pileup, tail));
            EXPECT_TRUE(is_help(o.text)) << '"' << tail << '"' << resident;
            EXPECT_EQ(o.exit_code, 0) << tail;
            // Presence must be the same after the run as before it, so help neither installs a
            // copy nor removes one.
            EXPECT_EQ(p.segment() != 0, resident) << tail;
        }
    }
}

// Bytes from 0x80 up are neither blanks nor unknown options: the line is not empty, so no help
// appears, and nothing in it is refused, so the installation goes ahead.
TEST(CommandLine, HighBytesAloneSkipTheHelpAndInstall) {
    Pileup p;
    Outcome o = outcome(p.pc.run_tail(pileup, " \x80\xFF \xA0"));
    EXPECT_EQ(o.exit_code, -1);
    EXPECT_NE(p.segment(), 0);
}

// The four spellings show that case does not matter and that letters after the R are not checked.
// The limit of 134 paragraphs is 2144 bytes.
TEST(CommandLine, RunInstallsWithTheBannerKeepingAtMost134Paragraphs) {
    for (const char* args : {"RUN", "rUn", "R", "RX"}) {
        Pileup p;
        auto r = p.install(args);
        EXPECT_TRUE(r.environment_freed);
        EXPECT_LE(r.kept_paragraphs, 134) << args;
        std::vector<std::string> lines;
        // Cuts the text at each CR LF. Text behind the last CR LF would not be collected, so the
        // 12 lines are 11 banner lines and one empty line, each properly ended.
        for (size_t at = 0, next; (next = r.stdout_text.find("\r\n", at)) != std::string::npos; at = next + 2)
            lines.push_back(r.stdout_text.substr(at, next - at));
        ASSERT_EQ(lines.size(), 12u) << args;
        for (int i = 0; i < 11; ++i) EXPECT_EQ(lines[i].size(), 62u) << i;
        EXPECT_EQ(lines[11], "");
        EXPECT_NE(lines[0].find("PILEUP\xCDis\xCDin\xCDmemory."), std::string::npos);
        EXPECT_EQ(lines[1], "\xBA  Now the keyboard buffer is 511 keys long.  You can also   \xBA");
        EXPECT_EQ(lines[2], "\xBArun softwares with keys already typed in a file.            \xBA");
        // The literal is split before 1.0 because a hex escape takes every hex digit that follows,
        // and the 1 would otherwise become part of \xCD.
        EXPECT_EQ(lines[10].substr(0, 7), "\xC8v.\xCD" "1.0");
    }
    Pileup p;
    auto r = p.install();
    std::printf("[ resident ] PILEUP keeps %u paragraphs (%u bytes)\n", unsigned(r.kept_paragraphs),
                unsigned(r.kept_paragraphs) * 16);
}

// Fixture with a copy already installed by the default arguments. Each test gets its own machine,
// but the runs inside one test share it, so their order matters.
struct Resident : ::testing::Test {
    Pileup p;
    void SetUp() override { p.install(); }
    Outcome run(const char* args) { return outcome(p.run(args)); }
};

// The cases run in turn on one copy. ONFNOFILE.TXT answers as plain ON and not with a missing
// file, which shows that what follows ON in the word is not taken as a script.
TEST_F(Resident, OptionsOnAResidentCopy) {
    const struct {
        const char* args;
        std::string text;
        int exit_code;
    } cases[] = {
        {"RUN", already, 1}, {"rUn", already, 1}, {"R", already, 1}, {"A", already, 1},
        {"OX", on_or_off, 1}, {"O", on_or_off, 1}, {"O N", on_or_off, 1},
        {"?", status_active, 0}, {"A?", status_active, 0}, {"AB", unknown, 1},
        {"ON", turned_on, 0}, {"ONFNOFILE.TXT", turned_on, 0}, {"on", turned_on, 0},
    };
    for (const auto& c : cases) {
        Outcome o = run(c.args);
        EXPECT_EQ(o.text, c.text) << c.args;
        EXPECT_EQ(o.exit_code, c.exit_code) << c.args;
    }
    // The refused RUN and A lines must not have left a second program in memory.
    EXPECT_EQ(p.pc.resident_programs().size(), 1u);
}

TEST_F(Resident, OffEmptiesTheRingInEveryForm) {
    for (const char* args : {"of", "OF", "off", "ofx", "oFF"}) {
        // The pass before left both switches off, and keys typed then would go to the BIOS buffer.
        // Switching on first gets "abc" into the ring, so that there is something for OFF to
        // empty.
        p.control(2);
        p.pc.type("abc");
        Outcome o = run(args);
        EXPECT_EQ(o.text, turned_off) << args;
        EXPECT_EQ(o.exit_code, 0);
        EXPECT_EQ(p.capture_switch(), off);
        EXPECT_EQ(p.service_switch(), off);
        EXPECT_EQ(p.head(), 0);
        EXPECT_EQ(p.tail(), 0);
        EXPECT_EQ(run("?").text, status_inactive);
        EXPECT_EQ(run("?").exit_code, 1);
    }
    // The copy is still off here from the last pass, so this key bypasses the ring and must not
    // turn up in it after ON.
    p.pc.type("k");
    EXPECT_EQ(run("ON").exit_code, 0);
    EXPECT_EQ(p.capture_switch(), on_capture);
    EXPECT_EQ(p.service_switch(), on_service);
    EXPECT_TRUE(p.ring().empty());  // ON does not touch the ring
}

// Sets the two switches apart from each other, a state that ON and OFF do not produce. With the
// service off and capture on the status is still 0; with the service on and capture off it is 1.
TEST_F(Resident, OnlyTheCaptureSwitchDecidesTheStatus) {
    p.pc.poke16(p.seg, symbol("service_switch"), off);
    EXPECT_EQ(run("?").exit_code, 0);
    p.pc.poke16(p.seg, symbol("service_switch"), on_service);
    p.pc.poke16(p.seg, symbol("capture_switch"), off);
    EXPECT_EQ(run("?").exit_code, 1);
}

TEST_F(Resident, AnotherVersionIsRefusedBeforeAnythingElse) {
    // Overwrites the word at offset 4 of the resident segment, which is enough for the copy to be
    // taken as another version.
    p.pc.poke16(p.seg, 4, 1);
    // The list includes lines that would otherwise show help, report status or fail as unknown, so
    // the version check must come ahead of them all. OFF must be refused too, hence the switch
    // check after the loop.
    for (const char* args : {"", "?", "RUN", "OFF", "X"}) {
        Outcome o = run(args);
        EXPECT_EQ(o.text, other_version) << args;
        EXPECT_EQ(o.exit_code, 1);
    }
    EXPECT_EQ(p.capture_switch(), on_capture);
}

TEST_F(Resident, EmptyLineShowsHelpToo) {
    Outcome o = run("");
    EXPECT_TRUE(is_help(o.text));
    EXPECT_EQ(o.exit_code, 0);
}

// --- key scripts ---------------------------------------------------------

const std::string help_example = "wp<nt>\r\nhello\r\n<up><rt>i";
// The eleven keys the example yields. A plain character is its code with a zero high byte, <nt>
// gives 0x000D, <up> 0x4800 and <rt> 0x4D00, while the CR LF pairs in the file give no key.
const std::vector<uint16_t> help_keys = {'w', 'p', 0x000D, 'h', 'e', 'l', 'l', 'o', 0x4800, 0x4D00, 'i'};

// The name buffer is the resident stack: a name long enough to reach the
// entries' own cells must leave the resident copy working as a short one.
TEST(KeyScript, AtInstallationTheKeysWaitInTheRing) {
    for (std::string name : {"KEYS.TXT", "SCRIPT01.TXT"}) {
        SCOPED_TRACE(name);
        Pileup p;
        p.pc.files().write(name, help_example);
        auto r = p.install("F" + name);
        EXPECT_EQ(p.ring(), help_keys);
        EXPECT_EQ(p.head(), 0);
        // A key typed after the installation must queue behind the script, so the reads below
        // return all eleven script keys first and this one last.
        p.pc.type("x");
        for (uint16_t k : help_keys) EXPECT_EQ(p.keyboard(0).ax(), k);
        EXPECT_EQ(p.keyboard(0).ax(), emupc::key_of('x'));
        EXPECT_EQ(p.control(3).ax(), on_capture);
    }
}

// A and F share one word here, so the parser has to go on to the script after taking the A.
TEST(KeyScript, AfterAOptionTheScriptAndTheVectorBothCount) {
    Pileup p;
    p.pc.files().write("K.TXT", help_example);
    p.install("AFK.TXT");
    EXPECT_EQ(p.ring(), help_keys);
}

TEST_F(Resident, HandOverReplacesTheResidentRing) {
    p.pc.files().write("KEYS.TXT", help_example);
    p.pc.type("old keys");
    // Moves the ring's positions away from the start. The hand-over brings its own positions along
    // with its keys, so the head must be back at 0 afterwards.
    p.set_positions(300, 308);  // anywhere: the whole block is replaced
    Outcome o = run("FKEYS.TXT");
    EXPECT_EQ(o.text, handed_over);
    EXPECT_EQ(o.exit_code, 0);
    EXPECT_EQ(p.head(), 0);
    EXPECT_EQ(p.ring(), help_keys);
}

// The hand-over fills the ring without looking at the switches or changing them: the copy stays
// off and the keys are there when it is turned on.
TEST_F(Resident, HandOverToACopyThatIsOffKeepsTheKeysForLater) {
    p.pc.files().write("KEYS.TXT", help_example);
    p.control(1);
    EXPECT_EQ(run("FKEYS.TXT").text, handed_over);
    EXPECT_EQ(p.capture_switch(), off);
    EXPECT_EQ(p.ring(), help_keys);
}

// The status query ends the run before the hand-over is reached, so a script already read is
// dropped and the typed keys stay.
TEST_F(Resident, ScriptThenStatusMakesNoHandOver) {
    p.pc.files().write("KEYS.TXT", help_example);
    p.pc.type("mine");
    Outcome o = run("FKEYS.TXT ?");
    EXPECT_EQ(o.text, status_active);
    EXPECT_EQ(p.ring(), keys_of("mine"));
}

// The second script is shorter than the first, 10 keys against 18, so leftovers of the first would
// show behind it.
TEST_F(Resident, TheLastOfTwoScriptsWins) {
    p.pc.files().write("A.TXT", "first script, long");
    p.pc.files().write("B.TXT", "second one");
    EXPECT_EQ(run("FA.TXT FB.TXT").text, handed_over);
    EXPECT_EQ(p.ring(), chars_of("second one"));
}

// Six line ends make 12 bytes, enough to pass the 10-byte minimum, yet they hold no key. The
// hand-over still takes place and replaces the ring with an empty one.
TEST_F(Resident, AScriptWithoutKeysEmptiesTheResidentRing) {
    p.pc.files().write("E.TXT", "\r\n\r\n\r\n\r\n\r\n\r\n");
    p.pc.type("abc");
    EXPECT_EQ(run("FE.TXT").text, handed_over);
    EXPECT_TRUE(p.ring().empty());
}

TEST_F(Resident, ScriptErrorsLeaveTheResidentCopyAlone) {
    std::string keys_512;
    for (int i = 0; i < 512; ++i) keys_512 += char('a' + i % 26);
    // Each file is just past one limit: 3501 bytes, 9 bytes, and 512 keys in a file whose size is
    // acceptable. The "?" added below shows that a script error ends the run before the status is
    // given.
    const struct {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"LONG.TXT", std::string(3501, 'x'), "This file is more than 3,500 bytes long.\r\n"},
        {"SHORT.TXT", std::string(9, 'x'), "This file is less than 10 bytes long.\r\n"},
        {"MANY.TXT", keys_512, "Over 511 keys found in this file.  Aborting.\r\n"},
    };
    p.pc.type("kept");
    for (const auto& c : cases) {
        p.pc.files().write(c.name, c.bytes);
        Outcome o = run((std::string("F") + c.name + " ?").c_str());
        EXPECT_EQ(o.text, c.text) << c.name;
        EXPECT_EQ(o.exit_code, 1);
    }
    // LONG.TXT is still there from the loop, but with no handle left the open fails first, so the
    // message is about handles and not about its length.
    p.pc.files().limit_handles(0);
    EXPECT_EQ(run("FLONG.TXT").text, "No more handle left to open this file.\r\n");
    EXPECT_EQ(p.ring(), keys_of("kept"));
}

// Files exactly at a limit are accepted: 3500 bytes, 10 bytes, 511 keys. In the last case a zero
// byte ends the script at once; the explicit length 12 is needed because the string would
// otherwise stop at that zero.
TEST(KeyScript, SizeLimitsAreInclusive) {
    std::string keys_511;
    for (int i = 0; i < 511; ++i) keys_511 += char('a' + i % 26);
    const struct {
        std::string bytes;
        size_t keys;
    } cases[] = {
        {std::string(3500, '\n') + "", 0},
        {"0123456789", 10},
        {keys_511, 511},
        {std::string("\0second part", 12), 0},
    };
    for (const auto& c : cases) {
        Pileup p;
        p.pc.files().write("S.TXT", c.bytes);
        p.install("FS.TXT");
        EXPECT_EQ(p.ring().size(), c.keys) << c.bytes.size();
    }
}

TEST(KeyScript, FailedScriptInstallsNothing) {
    Pileup p;
    p.pc.files().write("SHORT.TXT", "tiny");
    Outcome o = outcome(p.run("FSHORT.TXT"));
    EXPECT_EQ(o.exit_code, 1);
    EXPECT_EQ(p.segment(), 0);
}

// A path longer than the 89 characters the buffer holds is refused before
// anything is opened (a cut name could name another file); the bytes behind
// the buffer stay zero, as the image's zeroed data left them. 89 characters
// go to DOS.
TEST(KeyScript, PathsLongerThanTheBufferAreRefused) {
    // The two messages tell the cases apart: 90 and 124 characters are refused by the length
    // check, while 89 characters reach DOS, which finds no such file.
    struct Case { size_t length; const char* message; };
    for (Case c : {Case{90, "No such path found.\r\n"}, Case{127 - 3, "No such path found.\r\n"},
                   Case{89, "No such file found.\r\n"}}) {
        Pileup p;
        p.pc.files().write("K.TXT", "0123456789<nt>");
        // The name is filled up with D in front of the five characters K.TXT, so for 89 there are
        // 84 of them. No such file exists, though K.TXT alone does.
        const std::string name = std::string(c.length - 5, 'D') + "K.TXT";
        auto r = p.run("F" + name);
        EXPECT_EQ(r.exit_code, 1) << c.length;
        EXPECT_EQ(r.stdout_text, c.message) << c.length;
        // Symbols count from the start of the program image, which stands right behind the PSP, so
        // their segment is the PSP's plus the PSP's size in paragraphs.
        const uint16_t image = uint16_t(r.psp + emupc::psp::paragraphs);
        EXPECT_EQ(p.pc.peek(image, uint16_t(symbol("key_script_name") + key_script_name_bytes), 2),
                  std::string(2, '\0'))
            << c.length;
        // Even a refused path leaves its first 89 characters in the buffer: the copying stops at
        // the limit, not before it.
        EXPECT_EQ(p.pc.peek(image, symbol("key_script_name"), 89), name.substr(0, 89)) << c.length;
    }
}

// --- the previous vectors --------------------------------------------------

// A handler that counts its calls and passes each on.
struct Counter {
    // Offsets in the scratch segment: a word for the count, a far pointer to the previous handler,
    // then the code. The code bytes below contain 0x7F0 and 0x7F4 as literal addresses, so they
    // must change together with these.
    static constexpr uint16_t code = 0x800, count = 0x7F0, previous = 0x7F4;
    // Call this before installing PILEUP, so that the counter is the earlier handler. The cells
    // are fixed, so one machine has room for one counter.
    static void install(emupc::Pc& pc, uint8_t vector) {
        const uint16_t s = pc.scratch_segment();
        pc.poke16(s, count, 0);
        // The old vector must be saved before it is replaced; read afterwards, it would point to
        // this handler, which would then jump to itself for ever.
        pc.poke16(s, previous, pc.peek16(0, uint16_t(vector * 4)));
        pc.poke16(s, uint16_t(previous + 2), pc.peek16(0, uint16_t(vector * 4 + 2)));
        // inc word [cs:count]; jmp far [cs:previous]
        pc.poke(s, code, std::string("\x2E\xFF\x06\xF0\x07\x2E\xFF\x2E\xF4\x07", 10));
        pc.poke16(0, uint16_t(vector * 4), code);
        pc.poke16(0, uint16_t(vector * 4 + 2), s);
    }
    static uint16_t calls(emupc::Pc& pc) { return pc.peek16(pc.scratch_segment(), count); }
};

// Without A the keystroke hook goes on to the ROM's entry, On or Off; with A
// an earlier handler sees every make and break.
TEST(Vectors, AnEarlierKeyboardHandlerIsReachedOnlyWithA) {
    // With A each key counts twice, once for its make and once for its break: "ab" gives 4 and the
    // later "c" brings it to 6. Without A the count stays 0 in both states.
    struct Case { const char* args; uint16_t after_ab, after_c; };
    for (Case c : {Case{"RUN", 0, 0}, Case{"A", 4, 6}}) {
        SCOPED_TRACE(c.args);
        Pileup p;
        Counter::install(p.pc, 0x09);
        p.install(c.args);
        p.pc.type("ab");
        EXPECT_EQ(Counter::calls(p.pc), c.after_ab);
        EXPECT_EQ(p.ring(), keys_of("ab"));
        // Once switched off, the copy leaves keys to the BIOS, so "c" lands in the BIOS buffer and
        // "ab" does not appear there.
        p.control(1);
        p.pc.type("c");
        EXPECT_EQ(Counter::calls(p.pc), c.after_c);
        EXPECT_EQ(p.pc.bios_buffer(), keys_of("c"));
    }
}

TEST(Vectors, TheEarlierKeyServiceIsReachedOnlyWhileOff) {
    Pileup p;
    Counter::install(p.pc, 0x16);
    p.install();
    // The installation asked the BIOS's peek how it shows two keys.
    const int probes = Counter::calls(p.pc);
    EXPECT_EQ(probes, 2);
    // Three keys cover the two removing reads below, so neither has to wait on an empty ring.
    p.pc.type("abc");
    p.keyboard(0x00);
    p.keyboard(0x01);
    p.keyboard(0x11);
    p.keyboard(0x10);
    p.keyboard(0x05);
    EXPECT_EQ(Counter::calls(p.pc), probes);
    p.keyboard(0x12);  // the extended shift flags are the BIOS's to give
    EXPECT_EQ(Counter::calls(p.pc), probes + 1);
    // Once off, both the peek and the shift flags go through: one call counted while on and two
    // now make the three expected below.
    p.control(1);
    p.keyboard(0x01);
    p.keyboard(0x12);
    EXPECT_EQ(Counter::calls(p.pc), probes + 3);
}

TEST(Vectors, InterruptElevenIsChainedAndTheResidentCodeNeedsNoStartUpPart) {
    Pileup p;
    Counter::install(p.pc, 0x11);
    auto r = p.install();
    // The start-up part is given back: spoil it, and everything still works.
    const uint16_t image = uint16_t(r.psp + emupc::psp::paragraphs);
    // The kept paragraphs count from the PSP, while the image starts behind it, hence the
    // subtraction. With 134 paragraphs and a PSP of 256 bytes the spoiling would start at 2144 -
    // 256 = 1888.
    for (uint32_t at = uint32_t(r.kept_paragraphs) * 16 - emupc::psp::bytes; at < 0x2000; at += 2)
        p.pc.poke16(image, uint16_t(at), 0xFFFF);
    p.pc.type("ab");
    EXPECT_EQ(p.keyboard(0x01).ax(), emupc::key_of('a'));
    EXPECT_EQ(p.keyboard(0x00).ax(), emupc::key_of('a'));
    p.append({0x1234});
    EXPECT_EQ(p.control(3).ax(), on_capture);
    p.control(1);
    p.control(2);
    // The "b" and the appended 0x1234 have not been read, so the ring would still hold them unless
    // these control calls emptied it.
    p.control(5);
    EXPECT_TRUE(p.ring().empty());
    // The count is taken right before the call, so that earlier uses of this interrupt do not
    // matter and exactly one more is expected.
    const uint16_t before = Counter::calls(p.pc);
    emupc::Regs in;
    in.eax = 0;
    p.pc.call_interrupt(0x11, in);
    EXPECT_EQ(Counter::calls(p.pc), before + 1);
}

}  // namespace
