// MACTEXT.EXE in the emulated PC: its help screen, macro files listed as
// text and made from text, the round trip through MACPAD's own save and
// load, the question before overwriting, and every error with its exit code.
#include "mactext/help.h"
#include "tests/emu/macpad_resident_support.h"

#include <random>

using namespace macpad_resident_test;
using macpad_test::file_of, macpad_test::put_word;
using emupc::Ending;

namespace {

const std::filesystem::path mactext = emu_test::dos_folder / "MACTEXT.EXE";

// MACTEXT's output is compared with these texts as whole strings, so a changed space or line end
// fails the tests that use them.
const std::string question =
    "This file exists.  Do you want to save by overwriting this?\r\n"
    "Type \"Y\" or \"y\" to overwrite.  \"N\" or \"n\" to abort.\r\n";
const std::string disk_full = "Not enough space on diskette.  Please use another.\r\n";

// A macro file as MACPAD saves it: the fresh head, then the bodies.
struct Macro {
    // The word goes into the trigger table at 64 + 2 * slot. It is not checked for duplicates or
    // for zero.
    uint16_t trigger;
    // At most 15 keys fit, because a body is 30 bytes. A sixteenth would land in the first word of
    // the next slot's body.
    std::vector<uint16_t> keys;
};
// Builds the expected bytes by position. The trigger table starts at 64 and has room for 128 words
// up to the bodies at 320, so slot 1 has its trigger at 66 and its body at 350, and two macros
// make a file of 380 bytes. Words that a macro does not fill stay as file_of() made them.
std::string macro_file(const std::vector<Macro>& macros) {
    std::string f = file_of(320 + 30 * macros.size(), uint16_t(macros.size()));
    for (size_t slot = 0; slot < macros.size(); ++slot) {
        put_word(f, 64 + 2 * slot, macros[slot].trigger);
        for (size_t i = 0; i < macros[slot].keys.size(); ++i) put_word(f, 320 + 30 * slot + 2 * i, macros[slot].keys[i]);
    }
    return f;
}

// Each instance has its own PC and its own files, so a test case that makes a new one sees nothing
// of the case before it. Tests that need MACPAD as well use Resident and run MACTEXT in its PC,
// where both programs reach the same files.
struct Machine {
    emupc::Pc pc;
    emupc::RunResult run(std::string_view args) { return pc.run(mactext, args); }
    emupc::Files& files() { return pc.files(); }
};

TEST(Mactext, HelpScreenWithAnEmptyLineOrSlashQuestionMark) {
    // The last byte of the array is not part of what the program prints, hence the size less one.
    const std::string help(mactext_help::text.bytes, mactext_help::text.size - 1);
    // The fourth line has three names, which alone would be an error, but /? among them wins. /Y
    // without a name counts as an empty line.
    for (const char* args : {"", "   ", "/?", "A.TXT /? B.MAC C", "/Y"}) {
        SCOPED_TRACE(args);
        Machine m;
        const auto r = m.run(args);
        EXPECT_EQ(r.ending, Ending::exited) << r.fault;
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.stdout_text, help);
    }
}

TEST(Mactext, ListsAMacroFileOnStandardOutput) {
    Machine m;
    // Three ways of writing keys are covered. Words with a scan code, such as 1E61h, are gathered
    // in quotes; words with a zero high byte appear as bare characters; and space, "<" and 000Dh
    // get names, since bare they would be lost or misread in the text. The last macro has no keys
    // and must still get its line.
    m.files().write("KEYS.MAC", macro_file({{0x3B00, {0x1E61, 0x3062}}, {0x1E00, {'H', 'i', ' ', '<', 0x000D}}, {0x4400, {}}}));
    const auto r = m.run("KEYS.MAC");
    EXPECT_EQ(r.ending, Ending::exited) << r.fault;
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.stdout_text, "<f1> = <\"ab\">\r\n<&a> = Hi<sp><lt><nt>\r\n<f10> =\r\n");
}

TEST(Mactext, MakesAMacroFileFromText) {
    Machine m;
    // The text mixes a key given as a hex word, bare characters, names, and "<<" for a single "<".
    // The empty line makes no macro, blanks and a tab around the trigger are skipped, and the
    // closing 1Ah adds nothing, so two macros result.
    m.files().write("KEYS.TXT", "<f1> = <1E61>dir<sp><<<nt>\r\n"
                                "\r\n"
                                "  <^f10>\t=\r\n\x1A");
    const auto r = m.run("KEYS.TXT KEYS.MAC");
    EXPECT_EQ(r.ending, Ending::exited) << r.fault;
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.stdout_text, "Macros in the new file: 2\r\n");
    EXPECT_EQ(m.files().read("KEYS.MAC"),
              macro_file({{0x3B00, {0x1E61, 'd', 'i', 'r', ' ', '<', 0x000D}}, {0x6700, {}}}));
}

TEST(Mactext, MacrosLearnedInMacpadsMenuComeBackByteForByte) {
    Resident m;
    m.install();
    m.learn(key::F5, {k('d'), k('i'), k('r'), key::enter});
    // Inside quotes "<" and the space stand for themselves, so this body is listed as <up><"< ">
    // without <lt> or <sp>.
    m.learn(k('q'), {key::pad_up, k('<'), k(' ')});
    m.learn(0x1E00, {});
    ASSERT_EQ(m.run("SLEARNED.MAC").exit_code, 0);
    const auto saved = m.pc.files().read("LEARNED.MAC");
    ASSERT_TRUE(saved);

    auto r = m.pc.run(mactext, "LEARNED.MAC");
    ASSERT_EQ(r.exit_code, 0);
    const std::string text = r.stdout_text;
    EXPECT_EQ(text, "<f5> = <\"dir\"><enter>\r\n"
                    "<\"q\"> = <up><\"< \">\r\n"
                    "<&a> =\r\n");
    m.pc.files().write("LEARNED.TXT", text);
    r = m.pc.run(mactext, "LEARNED.TXT AGAIN.MAC");
    ASSERT_EQ(r.exit_code, 0);
    // Comparing the whole file also covers the head and the words behind each macro's last key,
    // which the listing does not show for these macros.
    EXPECT_EQ(m.pc.files().read("AGAIN.MAC"), saved);
    r = m.pc.run(mactext, "AGAIN.MAC");
    EXPECT_EQ(r.stdout_text, text);

    r = m.run("DEL LAGAIN.MAC");
    EXPECT_EQ(r.exit_code, 0);
    // Only as many bytes as the file has are compared, because the resident table can be longer
    // than the file.
    EXPECT_EQ(m.resident().table.substr(0, saved->size()), *saved);
}

TEST(Mactext, AsksBeforeOverwritingAsMacpadDoes) {
    const uint16_t f1 = 0x3B00, enter = key::enter;
    const struct {
        const char* what;
        std::vector<uint16_t> keys;
        bool overwrites;
    } cases[] = {
        {"Y", {k('Y')}, true},
        {"y", {k('y')}, true},
        {"N", {k('N')}, false},
        {"n", {k('n')}, false},
        {"other keys, then y", {k('x'), enter, f1, k('1'), k('y')}, true},
        {"keys without a character, then n", {f1, key::up, k('n')}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Machine m;
        m.files().write("A.TXT", "a = b");
        m.files().write("A.MAC", "old");
        // The answers are queued before the program starts. A key that is no answer must be read
        // and passed over without the question being printed again, which is why the expected
        // output holds it just once.
        for (uint16_t key : c.keys) m.pc.queue_press(key);
        const auto r = m.run("A.TXT A.MAC");
        EXPECT_EQ(r.ending, Ending::exited) << r.fault;
        EXPECT_EQ(r.exit_code, 0);
        // An empty queue shows that the program read up to the deciding key and did not settle on
        // an earlier one.
        EXPECT_EQ(m.pc.queued_events(), 0u);
        EXPECT_EQ(r.error_text, question) << "on the console";
        if (c.overwrites) {
            // The question is expected both here and on the console, but the count of macros is on
            // standard output alone.
            EXPECT_EQ(r.stdout_text, question + "Macros in the new file: 1\r\n");
            EXPECT_EQ(m.files().read("A.MAC"), macro_file({{'a', {'b'}}}));
        } else {
            EXPECT_EQ(r.stdout_text, question);
            // Refusing is not an error: the exit code is 0 as well, and the old content must
            // survive untouched.
            EXPECT_EQ(m.files().read("A.MAC"), "old");
        }
    }
}

// The triggers count up from 8500h and are all different, so 129 lines run into the limit of 128
// macros and not into the error for a repeated trigger. A line is 12 characters long, well within
// the buffer.
std::string lines_of_macros(int n) {
    std::string text;
    char line[32];
    for (int i = 0; i < n; ++i) {
        std::snprintf(line, sizeof line, "<%04X> = x\r\n", 0x8500 + i);
        text += line;
    }
    return text;
}

// Lines and columns count from 1, and the column is where the offending item starts. In "<f1> =
// <UP>" the second "<" is the eighth character; in "a = 0123456789ABCDEF" the keys start at column
// 5, so the sixteenth, F, is at column 20.
TEST(Mactext, ErrorsNameTheirCauseWriteNothingAndEndWithCode1) {
    const struct {
        const char* what;
        std::string args;
        std::string text;  // in IN.TXT
        // Runs after IN.TXT and OLD.MAC are written; an empty function means the case needs no
        // further files.
        std::function<void(emupc::Files&)> setup;
        std::string message;
    } cases[] = {
        {"unknown key name", "IN.TXT OLD.MAC", "a = b\r\n<f1> = <UP>", {}, "Line 2, column 8: Unknown key name.\r\n"},
        {"too many keys", "IN.TXT OLD.MAC", "a = 0123456789ABCDEF", {}, "Line 1, column 20: More than 15 keys in one macro.\r\n"},
        {"too many macros", "IN.TXT OLD.MAC", lines_of_macros(129), {}, "Line 129, column 1: More than 128 macros.\r\n"},
        {"a trigger twice", "IN.TXT OLD.MAC", "a = b\r\nb = c\r\n a = d", {},
         "Line 3, column 2: This trigger has a macro already.\r\n"},
        {"no equals sign", "IN.TXT NEW.MAC", "<f1> <f2>", {}, "Line 1, column 6: \"=\" expected after the trigger.\r\n"},
        {"a text too long", "IN.TXT NEW.MAC", std::string(32001, ' '), {}, "This file is more than 32,000 bytes long.\r\n"},
        {"no text file", "NONE.TXT NEW.MAC", "", {}, "No such file found.\r\n"},
        {"no macro file", "NONE.MAC", "", {}, "No such file found.\r\n"},
        {"no such path", "C:\\NODIR\\A.MAC", "", {}, "No such path found.\r\n"},
        {"a short macro file", "SHORT.MAC", "", [](emupc::Files& f) { f.write("SHORT.MAC", file_of(299, 0)); },
         "This file is less than 300 bytes long.\r\n"},
        {"a long macro file", "LONG.MAC", "", [](emupc::Files& f) { f.write("LONG.MAC", file_of(4161, 0)); },
         "This file is more than 4,160 bytes long.\r\n"},
        {"not a macro file", "IN.TXT", "a = b" + std::string(400, ' '), {}, "This is not a macro file for MACPAD.EXE!\r\n"},
        {"another version", "V.MAC", "", [](emupc::Files& f) { f.write("V.MAC", file_of(320, 0, '\0', "(Z900001")); },
         "This is a MACPAD.EXE macro file, but not for this version\r\n"},
        {"a read-only macro file: no question", "IN.TXT RO.MAC", "a = b",
         [](emupc::Files& f) { f.write("RO.MAC", "old"); f.make_read_only("RO.MAC"); },
         "This file cannot be written: access denied (a read-only file or directory).\r\n"},
        {"three names", "IN.TXT NEW.MAC MORE", "a = b", {},
         "Give one macro file to list, or a text file and the macro file to make.\r\n"
         "MACTEXT<ntr> alone shows how.\r\n"},
        {"three names and /Y", "/Y IN.TXT NEW.MAC MORE", "a = b", {},
         "Give one macro file to list, or a text file and the macro file to make.\r\n"
         "MACTEXT<ntr> alone shows how.\r\n"},
        {"an unknown option", "IN.TXT OLD.MAC /N", "a = b", {}, "Unknown parameter on the command line\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Machine m;
        // Cases with an empty text get no IN.TXT at all, not an empty one.
        if (!c.text.empty()) m.files().write("IN.TXT", c.text);
        m.files().write("OLD.MAC", "old");
        if (c.setup) c.setup(m.files());
        m.pc.queue_press(k('y'));  // an answer that must not be asked for
        const auto r = m.run(c.args);
        EXPECT_EQ(r.ending, Ending::exited) << r.fault;
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.stdout_text, c.message);
        EXPECT_EQ(r.error_text, c.message);
        // If the program did ask, the waiting "y" would let it overwrite this file, so the old
        // content shows that the error came before any question or write.
        EXPECT_EQ(m.files().read("OLD.MAC"), "old");
        EXPECT_FALSE(m.files().exists("NEW.MAC"));
    }
}

TEST(Mactext, ADiskThatFillsUpKeepsNoHalfWrittenFile) {
    // The finished file would be 320 + 30 = 350 bytes, so a room of 100 stops the write in its
    // middle and 0 stops it at the first byte.
    for (uint64_t room : {0, 100}) {
        SCOPED_TRACE(room);
        Machine m;
        m.files().write("IN.TXT", "a = b");
        // Set after IN.TXT is written, so that the input does not use up the room.
        m.files().fill_disk_after(room);
        const auto r = m.run("IN.TXT NEW.MAC");
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.stdout_text, disk_full);
        EXPECT_EQ(r.error_text, disk_full);
        EXPECT_FALSE(m.files().exists("NEW.MAC"));
    }
}

TEST(Mactext, SlashYMakesTheFileWithoutAsking) {
    // The option is taken before or after the names and in either case. No key is queued here, and
    // the question must be missing from the output.
    for (const char* args : {"A.TXT A.MAC /Y", "/y A.TXT A.MAC"}) {
        SCOPED_TRACE(args);
        Machine m;
        m.files().write("A.TXT", "a = b");
        m.files().write("A.MAC", "old");
        const auto r = m.run(args);
        EXPECT_EQ(r.ending, Ending::exited) << r.fault;
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.stdout_text, "Macros in the new file: 1\r\n");
        EXPECT_EQ(m.files().read("A.MAC"), macro_file({{'a', {'b'}}}));
    }
}

// MACTEXT BAD.MAC > OUT.TXT: the error is on the console, not in the file.
TEST(Mactext, AListingIntoAFileLeavesItsErrorsOnTheConsole) {
    Machine m;
    m.files().write("SHORT.MAC", file_of(299, 0));
    m.files().write("KEYS.MAC", macro_file({{0x3B00, {'a'}}}));
    m.files().redirect_output("OUT.TXT");
    auto r = m.run("SHORT.MAC");
    EXPECT_EQ(r.exit_code, 1);
    // With the output redirected, stdout_text holds only what did not go into OUT.TXT: the error
    // message here, and nothing after the good listing below.
    EXPECT_EQ(r.stdout_text, "This file is less than 300 bytes long.\r\n");
    EXPECT_EQ(m.files().read("OUT.TXT"), "");
    r = m.run("KEYS.MAC");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.stdout_text, "");
    EXPECT_EQ(m.files().read("OUT.TXT"), "<f1> = a\r\n");
}

TEST(Mactext, AListingThatFillsTheDiskSaysSo) {
    // The listing "<f1> = a" with its line end is 10 bytes, so a room of 5 cuts it in half.
    for (uint64_t room : {0, 5}) {
        SCOPED_TRACE(room);
        Machine m;
        m.files().write("KEYS.MAC", macro_file({{0x3B00, {'a'}}}));
        m.files().redirect_output("OUT.TXT");
        m.files().fill_disk_after(room);
        const auto r = m.run("KEYS.MAC");
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.stdout_text, disk_full);
        EXPECT_EQ(r.error_text, disk_full);
        // The part already written stays, unlike a macro file that MACTEXT makes itself, which is
        // removed when the disk fills up.
        EXPECT_EQ(m.files().read("OUT.TXT")->size(), room);
    }
}

// A file that MACPAD's L accepts, of any size and content: counts above 128
// and below the slots a short file leaves, triggers twice, zero triggers in
// use and others in free slots, words behind the end of a macro, typed keys,
// names, plain characters and any other word.
std::string random_macro_file(std::mt19937& rng) {
    auto below = [&](uint32_t n) { return uint32_t(rng() % n); };
    const uint16_t pool[] = {0x0000, 0x3B00, 0x1E61, 0x2F76, 0x1C0D, 0x000D, 'a', '<', 0x3920, 0x2822, 0x343E, 0x4800, 0xE00D};
    auto word = [&]() -> uint16_t {
        switch (below(4)) {
            case 0: return 0;
            case 1: return pool[below(sizeof pool / sizeof *pool)];
            case 2: return uint16_t(0x2000 + below(0x60));
            default: return uint16_t(rng());
        }
    };
    // The sizes stay within the accepted 300 to 4160 bytes: the shortest, a cut inside the trigger
    // table or just at its end, whole slots, any length, and the full table. An odd size cuts a
    // word in half.
    const size_t sizes[] = {300, 300 + below(20), 320 + 30 * below(129), 300 + below(3861), 4160};
    const size_t size = sizes[below(5)];
    // In order: a count within the table, exactly full, 129 to 328, any word at all, and none.
    const uint16_t counts[] = {uint16_t(below(129)), 128, uint16_t(129 + below(200)), uint16_t(rng()), 0};
    std::string f = file_of(4160, counts[below(5)]);
    // One file in three gets stray bytes in the head. They start at 10 because the count is in
    // bytes 8 and 9 and what precedes it must stay as file_of() made it.
    if (below(3) == 0)
        for (int i = 10; i < 64; ++i) f[i] = char(below(3) ? 0 : rng());
    for (size_t at = 64; at < 4160; at += 2) put_word(f, at, word());
    // The table is filled at full length first and cut afterwards, so a short file can end in the
    // middle of the triggers or of a body.
    f.resize(size);
    return f;
}

// MACPAD keeps a loaded file as it is, with zeros behind it, and saves what
// its count puts in use; MACTEXT lists that file and makes it again, byte
// for byte.
TEST(Mactext, RandomTablesMacpadSavedListAndMakeBackByteForByte) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const std::string file = random_macro_file(rng);
        Resident m;
        m.pc.files().write("R.MAC", file);
        m.install("LR.MAC");
        ASSERT_EQ(m.run("SSAVED.MAC").exit_code, 0);
        const auto saved = m.pc.files().read("SAVED.MAC");
        ASSERT_TRUE(saved);
        // The low byte comes first. Without the casts to uint8_t a byte such as 80h could be
        // sign-extended and set all the upper bits of the count.
        const uint16_t count = uint16_t(uint8_t(file[8]) | uint8_t(file[9]) << 8);
        const std::string kept = file + std::string(4160 - file.size(), '\0');
        // The count is capat 128 for the length only; the count word itself is expected back as
        // loaded. A 300-byte file with count 200 is thus saved as 4160 bytes with 200 still in its
        // head, and one with count 0 as the 320 bytes of the head alone.
        EXPECT_EQ(*saved, kept.substr(0, 320 + 30 * std::min<size_t>(count, 128)));

        auto r = m.pc.run(mactext, "SAVED.MAC");
        ASSERT_EQ(r.exit_code, 0) << r.stdout_text;
        m.pc.files().write("SAVED.TXT", r.stdout_text);
        r = m.pc.run(mactext, "SAVED.TXT AGAIN.MAC");
        ASSERT_EQ(r.exit_code, 0) << r.stdout_text << m.pc.files().read("SAVED.TXT").value_or("");
        EXPECT_EQ(m.pc.files().read("AGAIN.MAC"), saved);
        // EXPECT failures do not end a test, so the loop stops here at the first seed that fails.
        if (HasFailure()) return;
    }
}

// The case that once failed: a 300-byte file with count 128 leaves ten slots
// in use with trigger 0000h.
TEST(Mactext, AShortFileWithCount128ListsAndMakesBack) {
    std::string file = file_of(300, 128);
    // From 64 to the end at 300 there is room for 118 words, so the last trigger set is 8500h +
    // 117 = 8575h.
    for (int slot = 0; slot < 118; ++slot) put_word(file, 64 + 2 * slot, uint16_t(0x8500 + slot));
    Resident m;
    m.pc.files().write("R.MAC", file);
    m.install("LR.MAC");
    ASSERT_EQ(m.run("SSAVED.MAC").exit_code, 0);
    auto r = m.pc.run(mactext, "SAVED.MAC");
    ASSERT_EQ(r.exit_code, 0);
    // The first zero trigger is listed plainly and the next one with <again>. A repeated trigger
    // is otherwise refused as having a macro already, so the mark is what lets this text be made
    // into a file again.
    EXPECT_NE(r.stdout_text.find("<8575> =\r\n<0000> =\r\n<again> <0000> =\r\n"), std::string::npos) << r.stdout_text;
    m.pc.files().write("SAVED.TXT", r.stdout_text);
    r = m.pc.run(mactext, "SAVED.TXT AGAIN.MAC");
    EXPECT_EQ(r.exit_code, 0) << r.stdout_text;
    EXPECT_EQ(m.pc.files().read("AGAIN.MAC"), m.pc.files().read("SAVED.MAC"));
}

}  // namespace
