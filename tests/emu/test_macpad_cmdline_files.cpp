// MACPAD's macro files in the emulated PC: save and load, the length and
// signature tests, DOS's file faults and the question before overwriting.
#include "tests/emu/macpad_cmdline_support.h"

using namespace macpad_test;
using emupc::Ending;

namespace {

// The program puts this text on both output streams, so OverwriteQuestion looks for it in
// stdout_text and in error_text.
const std::string question =
    "This file exists.  Do you want to save by overwriting this?\r\n"
    "Type \"Y\" or \"y\" to overwrite.  \"N\" or \"n\" to abort.\r\n";
// 4160 bytes are a full table: a head of 320 bytes and 128 bodies of 30 bytes each, 320 + 128 *
// 30.
const std::string too_long = "This file is more than 4,160 bytes long.\r\n";
const std::string too_short = "This file is less than 300 bytes long.\r\n";
const std::string not_macro = "This is not a macro file for MACPAD.EXE!\r\n";
// The signature is judged in two halves. A file that starts with "(Z90" and differs in the four
// characters behind it, such as "(Z900001" or "(Z90ABCD", gets this message; one that differs
// within the first four, such as "(Z910000" or "(z900000", gets not_macro.
const std::string wrong_version = "This is a MACPAD.EXE macro file, but not for this version\r\n";
const std::string disk_full = "Not enough space on diskette.  Please use another.\r\n";

// The table a load of `file` puts in place: the file and zeros behind it.
std::string table_after_loading(const std::string& file) { return file + std::string(table_size - file.size(), '\0'); }

// A machine with a resident copy and macros in slots 0 to 2. The third has no keys but takes a
// slot and a body all the same, so this table saves as 320 + 3 * 30 = 410 bytes. Tests below rely
// on that length.
struct Installed : Macpad {
    Installed() {
        install();
        add_macro(0x3B00, {0x1E61, 0x3062, 0x2E63});
        add_macro(0x1E41, {0x1C0D});
        add_macro(0x4400, {});
    }
};

TEST(MacpadFiles, SaveWritesTheHeadAndTheBodiesInUseAndLoadBringsThemBack) {
    Installed m;
    // Taken before the save, so that the file is compared with what was in memory and not with
    // what the run left there.
    const std::string table = m.resident().table;
    auto r = m.run("SKEYS.MAC");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.stdout_text, saved);
    const auto file = m.pc.files().read("KEYS.MAC");
    ASSERT_TRUE(file);
    // The file stops behind the last body in use: 410 bytes here, not the 4160 of the whole table.
    EXPECT_EQ(*file, table.substr(0, 320 + 3 * 30));

    // DEL empties the table first; otherwise a load that did nothing would pass, because the
    // macros would still be there.
    r = m.run("DEL LKEYS.MAC");
    EXPECT_EQ(r.stdout_text, deleted + loaded);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(m.resident().table, table_after_loading(*file));
    EXPECT_EQ(m.count(), 3);
    EXPECT_EQ(m.trigger(1), 0x1E41);
}

// With a count of 0 no body follows the head, so the length is 320 + 0 * 30.
TEST(MacpadFiles, AnEmptyTableSavesAs320Bytes) {
    Macpad m;
    m.install();
    EXPECT_EQ(m.run("SEMPTY.MAC").exit_code, 0);
    const auto file = m.pc.files().read("EMPTY.MAC");
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, file_of(320, 0));
}

// A save reads the resident copy at the moment its option is met, while a loaded table replaces
// the copy's only at the end of the line. So both orders write the old table, and only the order
// of the messages differs.
TEST(MacpadFiles, OnOneLineASaveBeforeOrAfterALoadSavesTheTableAsItWas) {
    Installed m;
    const std::string before = m.resident().table.substr(0, 410);
    m.pc.files().write("NEW.MAC", file_of(320, 0));
    EXPECT_EQ(m.run("SOLD.MAC LNEW.MAC").stdout_text, saved + loaded);
    EXPECT_EQ(m.pc.files().read("OLD.MAC"), before);
    EXPECT_EQ(m.count(), 0);

    // The empty table is in place now, so this macro takes slot 0 and the saved file must be 320 +
    // 30 = 350 bytes long.
    m.add_macro(0x3B00, {0x1E61});
    const std::string now = m.resident().table.substr(0, 350);
    m.pc.files().write("NEW.MAC", file_of(410, 3));
    EXPECT_EQ(m.run("LNEW.MAC SOLD2.MAC").stdout_text, loaded + saved);
    EXPECT_EQ(m.pc.files().read("OLD2.MAC"), now);
    EXPECT_EQ(m.count(), 3);
}

// Both limits belong to the accepted range: 300 and 4160 bytes load, 299 and 4161 do not. A file
// may end inside the head, as the one of 300 bytes does, and still load.
TEST(MacpadFiles, LengthsAndSignatures) {
    const struct {
        std::string file;
        // A reference, because the loop below tells success from failure by the address of the
        // string. An entry must therefore name one of the constants itself; a copy of loaded would
        // be taken for an error message.
        const std::string& message;
    } cases[] = {
        {file_of(299, 0), too_short},
        {file_of(8, 0), too_short},
        {"", too_short},
        {file_of(300, 0, '\x11'), loaded},
        {file_of(320, 0), loaded},
        {file_of(4160, 128, '\x22'), loaded},
        {file_of(4161, 128), too_long},
        {file_of(9000, 128), too_long},
        {file_of(320, 0, '\0', "(Z900001"), wrong_version},
        {file_of(320, 0, '\0', "(Z90ABCD"), wrong_version},
        {file_of(320, 0, '\0', "(Z910000"), not_macro},
        {file_of(320, 0, '\0', "(z900000"), not_macro},
        {file_of(320, 0, '\0', "MZ\x90\x00\x03\x00\x00\x00"), not_macro},
        // The length is tested before the signature.
        {file_of(299, 0, '\0', "XXXXXXXX"), too_short},
    };
    Installed m;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.size());
        SCOPED_TRACE(c.message);
        // The machine is shared by all cases, so the table to compare with is the one the last
        // accepted file left, not the one Installed made.
        const Resident before = m.resident();
        m.pc.files().write("IN.MAC", c.file);
        auto r = m.run("LIN.MAC");
        EXPECT_EQ(r.stdout_text, c.message);
        if (&c.message == &loaded) {
            EXPECT_EQ(r.exit_code, 0);
            EXPECT_EQ(m.resident().table, table_after_loading(c.file));
        } else {
            EXPECT_EQ(r.exit_code, 1);
            EXPECT_EQ(m.resident(), before);
        }
    }
}

// A short file after a long one on the same line: the bytes the short file
// does not reach are cleared, not left from the first file.
TEST(MacpadFiles, BytesBehindAShortFileAreCleared) {
    Installed m;
    std::string full = file_of(4160, 128, '\x5A');
    m.pc.files().write("FULL.MAC", full);
    const std::string short_file = file_of(300, 2, '\x01');
    m.pc.files().write("SHORT.MAC", short_file);
    EXPECT_EQ(m.run("LFULL.MAC LSHORT.MAC").stdout_text, loaded + loaded);
    EXPECT_EQ(m.resident().table, table_after_loading(short_file));
    // The trigger of a slot lies at 64 + 2 * slot. Slot 118 starts at 64 + 236 = 300, exactly
    // where the short file ends, so slots 118 to 127 get nothing from it and must read as zero.
    for (int slot = 118; slot < 128; ++slot) EXPECT_EQ(m.trigger(slot), 0) << slot;
}

// With no copy in memory the loaded table becomes part of the one being installed, together with
// the row of the same line.
TEST(MacpadFiles, FirstRunInstallsTheLoadedTable) {
    Macpad m;
    std::string file = file_of(350, 1);
    // Offset 64 is the trigger of slot 0 and offset 320 the first key of its body; both are 16-bit
    // words.
    put_word(file, 64, 0x3B00);
    put_word(file, 320, 0x1E61);
    m.pc.files().write("START.MAC", file);
    auto r = m.run("LSTART.MAC -2");
    ASSERT_EQ(r.ending, Ending::stayed_resident);
    EXPECT_EQ(r.stdout_text.substr(0, loaded.size()), loaded);
    // The "copied" messages belong to runs that change a copy already in memory; here the settings
    // go in with the installation.
    EXPECT_EQ(r.stdout_text.find("copied"), std::string::npos);
    EXPECT_EQ(m.resident().table, table_after_loading(file));
    // The row is stored counting from 0, so -2 becomes 1.
    EXPECT_EQ(m.resident().menu_row, 1);

    // The macro plays under Num Lock.
    m.pc.toggle(emupc::Lock::num);
    m.pc.press(0x3B00);
    EXPECT_EQ(m.pc.read_key(0x00), 0x1E61);
}

TEST(MacpadFiles, FileFaults) {
    const struct {
        const char* what;
        const char* tail;
        // Runs after RO.MAC is written and before the program starts, so that it can change that
        // file's attributes or limit what DOS still grants.
        void (*setup)(emupc::Files&);
        std::string message;
    } cases[] = {
        {"load, missing file", "LNONE.MAC", [](emupc::Files&) {}, "No such file found.\r\n"},
        {"load, missing path", "LC:\\NODIR\\A.MAC", [](emupc::Files&) {}, "No such path found.\r\n"},
        {"save, missing path", "SNODIR\\A.MAC", [](emupc::Files&) {}, "No such path found.\r\n"},
        {"save over a read-only file: no question", "SRO.MAC",
         [](emupc::Files& f) { f.make_read_only("RO.MAC"); },
         "This file cannot be written: access denied (a read-only file or directory).\r\n"},
        // No file of that name exists: the refusal is the create's.
        {"save to a directory's name", "SSUB",
         [](emupc::Files& f) { std::filesystem::create_directory(f.folder() / "SUB"); },
         "This file cannot be written: access denied (a read-only file or directory).\r\n"},
        {"load, no handle left", "LRO.MAC", [](emupc::Files& f) { f.limit_handles(0); },
         "No more handle left to open this file.\r\n"},
        {"save, no handle left", "SNEW.MAC", [](emupc::Files& f) { f.limit_handles(0); },
         "No more handle left to open this file.\r\n"},
        {"save, disk full", "SNEW.MAC", [](emupc::Files& f) { f.fill_disk_after(400); }, disk_full},
        {"save, disk full at once", "SNEW.MAC", [](emupc::Files& f) { f.fill_disk_after(0); }, disk_full},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new machine for each case, so that a limit on handles or disk space does not reach the
        // next one.
        Installed m;
        m.pc.files().write("RO.MAC", file_of(320, 0));
        c.setup(m.pc.files());
        const Resident before = m.resident();
        // The valid -5 behind the failing option must have no effect: the comparison with before
        // covers the menu row too.
        auto r = m.run(std::string(c.tail) + " -5");
        EXPECT_EQ(r.ending, Ending::exited);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.stdout_text, c.message);
        EXPECT_EQ(m.resident(), before);
        // The save needs 410 bytes, so a disk that takes 400 fills up after the file was created
        // and partly written.
        EXPECT_FALSE(m.pc.files().exists("NEW.MAC")) << "a short write deletes its file";
        EXPECT_EQ(m.pc.files().read("RO.MAC"), file_of(320, 0));
    }
}

TEST(MacpadFiles, LoadFaultsWithoutAResidentCopyInstallNothing) {
    Macpad m;
    auto r = m.run("LNONE.MAC");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.stdout_text, "No such file found.\r\n");
    // A segment of 0 means that no copy answers the presence call.
    EXPECT_EQ(m.segment(), 0);
}

TEST(MacpadFiles, OverwriteQuestion) {
    // The low byte of a key code is its character. F1 and Alt-X have 0 there, while Enter has a
    // character that is neither of the two letters; all of them must leave the question open.
    const uint16_t f1 = 0x3B00, alt_x = 0x2D00, enter = emupc::key::enter;
    const struct {
        const char* what;
        std::vector<uint16_t> keys;
        bool overwrites;
    } cases[] = {
        {"Y", {emupc::key_of('Y')}, true},
        {"y", {emupc::key_of('y')}, true},
        {"N", {emupc::key_of('N')}, false},
        {"n", {emupc::key_of('n')}, false},
        {"other characters and keys without one, then y",
         {emupc::key_of('x'), enter, f1, alt_x, emupc::key_of('1'), emupc::key_of('y')}, true},
        {"keys without a character, then n", {f1, alt_x, emupc::key::up, emupc::key_of('n')}, false},
    };
    const std::string old_file = file_of(320, 0, '\0');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Installed m;
        m.pc.files().write("A.MAC", old_file);
        // The keys are queued before the run because the program reads them while it runs. None
        // may be left afterwards: the wrong ones are used up as well as the answer.
        for (uint16_t k : c.keys) m.pc.queue_press(k);
        auto r = m.run("DEL -3 SA.MAC -4");
        EXPECT_EQ(r.ending, Ending::exited) << r.fault;
        // Declining is not an error, so both answers end with exit code 0.
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(m.pc.queued_events(), 0u);
        EXPECT_EQ(m.count(), 0) << "the deletion before the save stands";
        EXPECT_EQ(r.error_text, question) << "on the console, whatever standard output is";
        if (c.overwrites) {
            EXPECT_EQ(r.stdout_text, deleted + question + saved + row_copied);
            // DEL has set the count to 0 before the save, so the new file is the head alone, 320
            // bytes.
            EXPECT_EQ(m.pc.files().read("A.MAC"), m.resident().table.substr(0, 320));
            // -4 comes after -3 and replaces it, and 4 is stored as 3.
            EXPECT_EQ(m.resident().menu_row, 3);
        } else {
            // The answer no ends the line at the save: neither the saved message nor the row
            // message follows.
            EXPECT_EQ(r.stdout_text, deleted + question);
            EXPECT_EQ(m.pc.files().read("A.MAC"), old_file);
            EXPECT_EQ(m.resident().menu_row, 0) << "the row reaches the copy only at the end of the line";
        }
    }
}

TEST(MacpadFiles, TheQuestionWaitsForAnAnswer) {
    Installed m;
    m.pc.files().write("A.MAC", file_of(320, 0));
    for (uint16_t k : {emupc::key_of('x'), uint16_t(0x3B00), emupc::key::enter}) m.pc.queue_press(k);
    auto r = m.run("SA.MAC");
    // With three wrong keys used up and no more queued, the run can only stop at the keyboard.
    EXPECT_EQ(r.ending, Ending::waiting_for_key);
    EXPECT_EQ(r.stdout_text, question) << "asked once, not again";
}

// A damaged count above 128 is kept as the file holds it and treated as 128
// everywhere: saving writes the whole image, lookups stop at slot 127, and
// nothing outside the copy's memory is written.
TEST(MacpadFiles, ACountAbove128StaysInsideTheTable) {
    Installed m;
    std::string file = file_of(4160, 300);
    // Fills all 128 slots with triggers other than F1 and F2, so the lookups below have to pass
    // through the whole table.
    for (int slot = 0; slot < 128; ++slot) put_word(file, 64 + 2 * slot, uint16_t(0x5400 + slot));  // Shift-F1...
    put_word(file, 64 + 2 * 127, 0x3B00);
    // The last body starts at 320 + 30 * 127 = 4130 and ends with the table at 4160.
    put_word(file, 320 + 30 * 127, 0x1E61);
    m.pc.files().write("BIG.MAC", file);
    // Switched on before the load, so that loading, playing and saving are all watched.
    m.pc.watch_writes(true);
    EXPECT_EQ(m.run("LBIG.MAC").stdout_text, loaded);
    EXPECT_EQ(m.count(), 300);

    m.pc.toggle(emupc::Lock::num);
    m.pc.press(0x3B00);
    EXPECT_EQ(m.pc.read_key(0x00), 0x1E61);
    m.pc.press(0x3C00);  // no trigger: comes back unchanged
    EXPECT_EQ(m.pc.read_key(0x00), 0x3C00);

    EXPECT_EQ(m.run("SOUT.MAC").exit_code, 0);
    // Taken at its word, the count would ask for 320 + 30 * 300 = 9320 bytes. The file has 4160
    // and still holds 300 as its count.
    EXPECT_EQ(m.pc.files().read("OUT.MAC"), file);
    EXPECT_TRUE(m.pc.stray_writes().empty());
}

// A name longer than the 95-byte buffer holds is refused before any file
// is opened: nothing behind the buffer changes.
TEST(MacpadFiles, ALongFileNameIsRefusedInsideItsBuffer) {
    const uint16_t buffer = symbol("file_name_buffer");
    // What lies behind the buffer after a name that fits, to compare with.
    std::string behind;
    {
        Macpad m;
        auto r = m.run("L" + std::string(8, 'A'));
        // The program has ended, but its image is still in memory behind the PSP and can be read
        // there.
        behind = m.pc.peek(uint16_t(r.psp + emupc::psp::paragraphs), uint16_t(buffer + 95), 32);
    }
    Macpad m;
    auto r = m.run("L" + std::string(120, 'A'));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.stdout_text, "No such path found.\r\n");
    const uint16_t image = uint16_t(r.psp + emupc::psp::paragraphs);
    // 94 characters and the closing zero fill the 95 bytes; the other 26 of the 120 are dropped.
    EXPECT_EQ(m.pc.peek(image, buffer, 95), std::string(94, 'A') + '\0');
    EXPECT_EQ(m.pc.peek(image, uint16_t(buffer + 95), 32), behind);
}

// The whole way a user goes: learn a macro in the menu while a program reads
// keys, save it, and load the file when installing on a fresh machine.
TEST(MacpadFiles, AMacroLearnedInTheMenuPlaysOnAnotherMachineAfterSaveAndLoad) {
    std::string file;
    {
        Macpad m;
        m.install();
        const uint16_t h = emupc::key_of('h'), i = emupc::key_of('i'), x = emupc::key_of('x');
        // Alt-M opens the menu, F5 becomes the trigger, and h is the first key learned.
        for (uint16_t k : {uint16_t(0x3200), emupc::key::F5, h}) m.pc.queue_press(k);
        EXPECT_EQ(m.pc.read_key(0x00), h);  // the menu took Alt-M and F5; h is learned
        m.pc.queue_press(i);
        EXPECT_EQ(m.pc.read_key(0x00), i);
        for (uint16_t k : {emupc::key::ctrl_2, x}) m.pc.queue_press(k);
        EXPECT_EQ(m.pc.read_key(0x00), x);  // ^@ ended learning
        ASSERT_EQ(m.run("SLEARNED.MAC").stdout_text, saved);
        // A missing file becomes an empty string, which the length test below reports.
        file = m.pc.files().read("LEARNED.MAC").value_or("");
    }
    ASSERT_EQ(file.size(), 350u);
    std::string expected = file_of(350, 1);
    put_word(expected, 64, emupc::key::F5);
    // The keys of a body are words in the order they were typed, at 320 and 322; the rest of its
    // 30 bytes stays zero.
    put_word(expected, 320, emupc::key_of('h'));
    put_word(expected, 322, emupc::key_of('i'));
    EXPECT_EQ(file, expected);

    Macpad fresh;
    fresh.pc.files().write("LEARNED.MAC", file);
    fresh.install("LLEARNED.MAC");
    fresh.pc.toggle(emupc::Lock::num);
    fresh.pc.press(emupc::key::F5);
    // One press of the trigger delivers both keys, one for each read.
    EXPECT_EQ(fresh.pc.read_key(0x00), emupc::key_of('h'));
    EXPECT_EQ(fresh.pc.read_key(0x00), emupc::key_of('i'));
}

}  // namespace
