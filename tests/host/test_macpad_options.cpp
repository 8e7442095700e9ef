/*
 * Checks, on the host, how numbers become hot keys and menu rows, how a pressed key becomes the
 * number to type after M, and how option lines become calls. read_line ends a tail with a carriage
 * return and hands it to read_options with a Recorder, so a case can compare the line's end, its
 * change bits and its calls in order. The option cases rely on the number conversions tested
 * before them, so a fault there shows in both. The last tests render key words, locks and counts
 * as banner and status text.
 */
#include "macpad/startup/options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Numbers 1 to 255 are a character typed on the keypad and go in the low byte. Multiples of 1000
// are a scan code and go in the high byte: 50000 / 1000 = 50 = 32h, giving 3200h. A number above
// 1000 with a remainder mixes the two kinds, and a multiple whose quotient passes 255 has no byte
// to fit in. The remainder is judged before the size, so 4294967295 is both_kinds, not
// beyond_keyboard.
TEST(HotKeyNumber, Rules) {
    const struct {
        uint32_t n;
        HotKeyRule rule;
        uint16_t key;
    } cases[] = {
        {0, HotKeyRule::keypad_range, 0},
        {1, HotKeyRule::accepted, 0x0001},
        {32, HotKeyRule::accepted, 0x0020},
        {255, HotKeyRule::accepted, 0x00FF},
        {256, HotKeyRule::keypad_range, 0},
        {999, HotKeyRule::keypad_range, 0},
        {1000, HotKeyRule::accepted, 0x0100},
        {1001, HotKeyRule::both_kinds, 0},
        {1500, HotKeyRule::both_kinds, 0},
        {49000, HotKeyRule::accepted, 0x3100},
        {50000, HotKeyRule::accepted, 0x3200},
        {254999, HotKeyRule::both_kinds, 0},
        {255000, HotKeyRule::accepted, 0xFF00},
        {255001, HotKeyRule::both_kinds, 0},
        {256000, HotKeyRule::beyond_keyboard, 0},
        {65536000, HotKeyRule::beyond_keyboard, 0},
        // 65,536 x 1000 + 256 x 1000 would be scan code 0 if only the low
        // bits were kept.
        {65792000, HotKeyRule::beyond_keyboard, 0},
        {4294967000u, HotKeyRule::beyond_keyboard, 0},
        {4294967295u, HotKeyRule::both_kinds, 0},
    };
    for (const auto& c : cases) {
        const HotKeyChoice choice = hot_key_from_number(c.n);
        EXPECT_EQ(choice.rule, c.rule) << c.n;
        // The key word has a meaning only for an accepted number; for the other rules the 0 in the
        // table is a filler and is not compared.
        if (c.rule == HotKeyRule::accepted) {
            EXPECT_EQ(choice.key.word, c.key) << c.n;
        }
    }
}

// Rows are typed from 1 but kept from 0, so 50 becomes 49. The largest 32-bit number is tried so
// that a conversion narrowing to a byte before its range check would be caught.
TEST(MenuRowNumber, OneToFifty) {
    EXPECT_FALSE(menu_row_from_number(0).ok);
    EXPECT_EQ(menu_row_from_number(1).row, 0);
    EXPECT_EQ(menu_row_from_number(50).row, 49);
    EXPECT_FALSE(menu_row_from_number(51).ok);
    EXPECT_FALSE(menu_row_from_number(0xFFFFFFFFu).ok);
}

// The two halves of the word decide the kind. A zero low byte means a key without a character,
// reported as scan code times 1000, even for 0000h. A zero high byte with a character means the
// keypad. With both halves set the key is refused, except 3920h, the space bar, which has a kind
// of its own.
TEST(Finder, KeysAndAnswers) {
    const struct {
        uint16_t key;
        FinderKey kind;
        const char* number;  // the part after "M", for the keys reported
    } cases[] = {
        {0x3200, FinderKey::no_character, " 50,000"},   // Alt-M
        {0x3B00, FinderKey::no_character, " 59,000"},   // F1
        {0x5D00, FinderKey::no_character, " 93,000"},   // Shift-F10
        {0x8500, FinderKey::no_character, "133,000"},   // F11, enhanced read
        {0x0500, FinderKey::no_character, "  5,000"},
        {0x0000, FinderKey::no_character, "  0,000"},
        {0x007B, FinderKey::keypad_character, "123    "}, // Alt 1 2 3 on the keypad
        {0x0020, FinderKey::keypad_character, " 32    "}, // keypad 32 is not the space bar
        {0x0005, FinderKey::keypad_character, "  5    "},
        {0x00FF, FinderKey::keypad_character, "255    "},
        {0x3920, FinderKey::space_bar, nullptr},
        {0x1E61, FinderKey::refused, nullptr},
        {0x0231, FinderKey::refused, nullptr},
        {0x48E0, FinderKey::refused, nullptr},            // a separate cursor key, enhanced read
    };
    for (const auto& c : cases) {
        const KeyCode key(c.key);
        EXPECT_EQ(classify_finder_key(key), c.kind) << std::hex << c.key;
        // A null number marks the kinds that get no answer text, the space bar and the refused
        // keys.
        if (!c.number) continue;
        const FinderAnswer answer = finder_answer(key);
        // The number fills a field of seven characters whatever its size: 50000 is written with a
        // blank in front, 123 with four blanks behind. The array is compared over its full size,
        // since it ends in the DOS mark "$" and holds no terminating zero.
        EXPECT_EQ(std::string(answer.text, sizeof answer.text),
                  std::string("\r\nYou need\r\nM") + c.number + "\r\n$");
    }
}

// The answer typed back after M selects the key that was reported.
TEST(Finder, AnswerReadsBackAsTheKey) {
    for (uint16_t key : {0x3200, 0x0100, 0xFF00, 0x0001, 0x00FF, 0x0063}) {
        const FinderAnswer answer = finder_answer(KeyCode(key));
        // The search starts behind the leading line break and stops at the first capital M, the
        // one before the number. From there read_decimal must cope with the field's padding and
        // comma: for 3200h it reads " 50,000" as 50000, which converts back to 3200h.
        const auto* line = reinterpret_cast<const uint8_t*>(std::strchr(answer.text + 2, 'M') + 1);
        const DecimalResult number = read_decimal(line);
        ASSERT_TRUE(number.ok);
        const HotKeyChoice choice = hot_key_from_number(number.value);
        EXPECT_EQ(choice.rule, HotKeyRule::accepted);
        EXPECT_EQ(choice.key.word, key);
    }
}

// Records what the options did, in order.
struct Recorder {
    std::vector<std::string> actions;
    // The word is recorded in decimal, so the cases below expect "hot 12800" for 3200h and "hot
    // 12544" for 3100h.
    void set_hot_key(KeyCode k) { actions.push_back("hot " + std::to_string(k.word)); }
    void set_menu_row(uint8_t r) { actions.push_back("row " + std::to_string(r)); }
    void set_activation_lock(uint8_t l) { actions.push_back("lock " + std::to_string(l)); }
    void delete_macros() { actions.push_back("del"); }
    void save(const char* name) { actions.push_back(std::string("save ") + name); }
    void load(const char* name) { actions.push_back(std::string("load ") + name); }
    void keep_low() { actions.push_back("low"); }
};

// Holds copies of the calls and of the file name buffer, because the Recorder and the buffer end
// with read_line.
struct Line {
    LineResult result;
    std::vector<std::string> actions;
    std::string name_buffer;
};

// The carriage return is the end mark the reader stops at; without it the reader would run past
// the vector. Lengths are taken from the string, so bytes from 80h up pass through unchanged.
Line read_line(const std::string& tail, bool resident) {
    std::vector<uint8_t> bytes(tail.begin(), tail.end());
    bytes.push_back(carriage_return);
    // Eight bytes more than the reader is entitled to, filled with '#', so that a name written too
    // far changes a mark instead of going unnoticed.
    char buffer[file_name_buffer_size + 8];
    std::memset(buffer, '#', sizeof buffer);
    Recorder r;
    const LineResult result = read_options(bytes.data(), resident, buffer, r);
    return {result, r.actions, std::string(buffer, sizeof buffer)};
}

using Actions = std::vector<std::string>;

// Options act as they are read, and an error does not undo the ones before it. "DELETE" therefore
// deletes on its first three letters and then fails on the E, with both the call and its change
// bit standing. M without a number, U, ? and /? end the line, and what follows them is not acted
// on.
TEST(Options, Sequences) {
    const struct {
        const char* tail;
        // Whether a copy is already in memory. DEL, U and S are refused without one, and S reports
        // that before it looks for a name, so a bare "S" gives a different message in each state.
        bool resident;
        LineEnd end;
        // One bit for each kind of change: 02h hot key, 04h save, 08h load, 10h menu row, 20h
        // delete, 40h lock. "-5KS" gives 10h + 40h = 50h, and repeating an option adds nothing:
        // "DEL DEL SX" gives 24h.
        uint16_t changes;
        const char* message;
        // The calls in reading order, repeats included: "SA LB SC" must save, load and save again,
        // since each step works on what the one before left.
        Actions actions;
    } cases[] = {
        {"RUN", false, LineEnd::end_of_line, 0, nullptr, {}},
        {"run", true, LineEnd::end_of_line, 0, nullptr, {}},
        {"R-5", true, LineEnd::end_of_line, 0, nullptr, {}},
        {"-5 RUN", true, LineEnd::end_of_line, 0x10, nullptr, {"row 4"}},
        {"-5KS", true, LineEnd::end_of_line, 0x50, nullptr, {"row 4", "lock 16"}},
        {"kc", false, LineEnd::end_of_line, 0x40, nullptr, {"lock 64"}},
        {"KS KC", true, LineEnd::end_of_line, 0x40, nullptr, {"lock 16", "lock 64"}},
        {"K S", true, LineEnd::error, 0, option_message::lock, {}},
        {"K", true, LineEnd::error, 0, option_message::lock, {}},
        {"-50", true, LineEnd::end_of_line, 0x10, nullptr, {"row 49"}},
        {"- \t3", true, LineEnd::end_of_line, 0x10, nullptr, {"row 2"}},
        {"-0", true, LineEnd::error, 0, option_message::row, {}},
        {"-51", true, LineEnd::error, 0, option_message::row, {}},
        {"-", true, LineEnd::error, 0, option_message::row, {}},
        {"-x", true, LineEnd::error, 0, option_message::row, {}},
        {"M50000", true, LineEnd::end_of_line, 0x02, nullptr, {"hot 12800"}},
        {"M50,000", true, LineEnd::end_of_line, 0x02, nullptr, {"hot 12800"}},
        {"M5,0,0,0,0", true, LineEnd::end_of_line, 0x02, nullptr, {"hot 12800"}},
        {"M 50,000", true, LineEnd::end_of_line, 0x02, nullptr, {"hot 12800"}},
        {"M 5 0000", true, LineEnd::error, 0x02, unknown_parameter, {"hot 5"}},
        {"M49000M1", true, LineEnd::end_of_line, 0x02, nullptr, {"hot 12544", "hot 1"}},
        {"M256", true, LineEnd::error, 0, hot_key_message(HotKeyRule::keypad_range), {}},
        {"M0", true, LineEnd::error, 0, hot_key_message(HotKeyRule::keypad_range), {}},
        {"M1500", true, LineEnd::error, 0, hot_key_message(HotKeyRule::both_kinds), {}},
        {"M256000", true, LineEnd::error, 0, hot_key_message(HotKeyRule::beyond_keyboard), {}},
        {"M", false, LineEnd::finder, 0, nullptr, {}},
        {"M?", true, LineEnd::finder, 0, nullptr, {}},
        {"-3 M -5", true, LineEnd::finder, 0x10, nullptr, {"row 2"}},
        {"del", true, LineEnd::end_of_line, 0x20, nullptr, {"del"}},
        {"DEL", false, LineEnd::error, 0, option_message::delete_not_resident, {}},
        {"DELETE", true, LineEnd::error, 0x20, unknown_parameter, {"del"}},
        {"D", true, LineEnd::error, 0, unknown_parameter, {}},
        {"DE", true, LineEnd::error, 0, unknown_parameter, {}},
        {"DS", true, LineEnd::error, 0, unknown_parameter, {}},
        {"DEX", true, LineEnd::error, 0, unknown_parameter, {}},
        {"U", true, LineEnd::removal, 0, nullptr, {}},
        // C only asks an installation to stay low: no change to a copy.
        {"C", false, LineEnd::end_of_line, 0, nullptr, {"low"}},
        {"c -5 C", true, LineEnd::end_of_line, 0x10, nullptr, {"low", "row 4", "low"}},
        {"KC C", false, LineEnd::end_of_line, 0x40, nullptr, {"lock 64", "low"}},
        {"u", false, LineEnd::error, 0, option_message::remove_not_resident, {}},
        // U ends the line: what follows is not read, a save before it stands.
        {"SA.MAC U -5 ?", true, LineEnd::removal, 0x04, nullptr, {"save A.MAC"}},
        {"UX", true, LineEnd::removal, 0, nullptr, {}},
        // ? asks for the status and ends the line; what it follows stands.
        {"?", false, LineEnd::status, 0, nullptr, {}},
        {"?", true, LineEnd::status, 0, nullptr, {}},
        {"-5 ? KS", true, LineEnd::status, 0x10, nullptr, {"row 4"}},
        {"DEL?", true, LineEnd::status, 0x20, nullptr, {"del"}},
        // A slash in front of an option is the option alone.
        {"/U", true, LineEnd::removal, 0, nullptr, {}},
        {"/u", false, LineEnd::error, 0, option_message::remove_not_resident, {}},
        {"/KS /-5", true, LineEnd::end_of_line, 0x50, nullptr, {"lock 16", "row 4"}},
        {"/C/M49000", false, LineEnd::end_of_line, 0x02, nullptr, {"low", "hot 12544"}},
        {"//DEL", true, LineEnd::end_of_line, 0x20, nullptr, {"del"}},
        {"/SA.MAC", true, LineEnd::end_of_line, 0x04, nullptr, {"save A.MAC"}},
        {"/?", false, LineEnd::help, 0, nullptr, {}},
        {"KS/", true, LineEnd::error, 0x40, unknown_parameter, {"lock 16"}},
        {"/X", true, LineEnd::error, 0, unknown_parameter, {}},
        {"/?", true, LineEnd::help, 0, nullptr, {}},
        {"/?", false, LineEnd::help, 0, nullptr, {}},
        {"-5 /? KS", true, LineEnd::help, 0x10, nullptr, {"row 4"}},
        {"/?RUN", false, LineEnd::help, 0, nullptr, {}},
        {"/", true, LineEnd::error, 0, unknown_parameter, {}},
        {"/h", true, LineEnd::error, 0, unknown_parameter, {}},
        {"/ ?", true, LineEnd::error, 0, unknown_parameter, {}},
        {"M/?", true, LineEnd::finder, 0, nullptr, {}},
        {"X", true, LineEnd::error, 0, unknown_parameter, {}},
        {"SA.MAC", false, LineEnd::error, 0, option_message::save_not_resident, {}},
        {"S", false, LineEnd::error, 0, option_message::save_not_resident, {}},
        {"S", true, LineEnd::error, 0, option_message::file_name, {}},
        {"S A.MAC", true, LineEnd::error, 0, option_message::file_name, {}},
        {"L", false, LineEnd::error, 0, option_message::file_name, {}},
        {"L\tA.MAC", true, LineEnd::error, 0, option_message::file_name, {}},
        {"SA.MAC", true, LineEnd::end_of_line, 0x04, nullptr, {"save A.MAC"}},
        {"LA.MAC", false, LineEnd::end_of_line, 0x08, nullptr, {"load A.MAC"}},
        {"LA.MAC", true, LineEnd::end_of_line, 0x08, nullptr, {"load A.MAC"}},
        {"LA.MAC X", true, LineEnd::error, 0x08, unknown_parameter, {"load A.MAC"}},
        {"LA.MAC ?", true, LineEnd::status, 0x08, nullptr, {"load A.MAC"}},
        {"la-5", false, LineEnd::end_of_line, 0x08, nullptr, {"load a-5"}},
        {"SA LB SC", true, LineEnd::end_of_line, 0x0C, nullptr, {"save A", "load B", "save C"}},
        {"DEL DEL SX", true, LineEnd::end_of_line, 0x24, nullptr, {"del", "del", "save X"}},
        {"KC M49000 -3", true, LineEnd::end_of_line, 0x52, nullptr, {"lock 64", "hot 12544", "row 2"}},
        // Separators: 00h-20h and 80h-FFh.
        {"\x01-2\xE9\xFFKS", true, LineEnd::end_of_line, 0x50, nullptr, {"row 1", "lock 16"}},
        {"\x80\x81", true, LineEnd::end_of_line, 0, nullptr, {}},
        // Bytes 80h-FFh belong to a file name.
        {"L\x81\xE9.MAC", true, LineEnd::end_of_line, 0x08, nullptr, {"load \x81\xE9.MAC"}},
    };
    for (const auto& c : cases) {
        const Line line = read_line(c.tail, c.resident);
        EXPECT_EQ(line.result.end, c.end) << c.tail;
        EXPECT_EQ(line.result.changes, c.changes) << c.tail;
        // A null message in the table means that it is not compared, not that the reader must
        // leave it null.
        if (c.message) {
            EXPECT_STREQ(line.result.message, c.message) << c.tail;
        }
        EXPECT_EQ(line.actions, c.actions) << c.tail;
    }
}

// A name longer than the buffer's 94 characters is refused, not cut (a cut
// name could name another file), and nothing lands behind the buffer.
TEST(Options, LongFileNameIsRefusedInsideItsBuffer) {
    // 95 is the first length that no longer fits beside the terminating zero; 200 would also run
    // past the eight marks.
    for (size_t length : {95, 200}) {
        const std::string name(length, 'N');
        const Line line = read_line("KC L" + name + " KS", true);
        EXPECT_EQ(line.result.end, LineEnd::error) << length;
        EXPECT_STREQ(line.result.message, "No such path found.\r\n$");
        EXPECT_EQ(line.actions, (Actions{"lock 64"})) << "nothing is loaded, the rest is not read";
        // The buffer is filled as far as it goes even though the name is refused, so its content
        // must not be used after an error.
        EXPECT_EQ(line.name_buffer.substr(0, 94), name.substr(0, 94));
        EXPECT_EQ(line.name_buffer[94], '\0');
        // Index 94 holds the zero, so the marks begin at 95 and must still number eight.
        EXPECT_EQ(line.name_buffer.substr(95), std::string(8, '#'));
    }
    const std::string exact(94, 'E');
    EXPECT_EQ(read_line("S" + exact, true).actions, (Actions{"save " + exact}));
}

}  // namespace

#include "macpad/startup/settings_text.h"

namespace {

// Names depend on the whole word, and two keys may share one: 7800h and 0001h both read "Alt-1",
// the first from the top row, the second from the keypad. A key without a name falls back to the
// number M accepts: 47h is 71, so 4700h reads "M71000".
TEST(SettingsText, HotKeyNames) {
    const struct {
        uint16_t key;
        const char* name;
    } cases[] = {
        {0x3200, "Alt-M"},     {0x1000, "Alt-Q"},      {0x1900, "Alt-P"},    {0x1E00, "Alt-A"},
        {0x2600, "Alt-L"},     {0x2C00, "Alt-Z"},      {0x7800, "Alt-1"},    {0x8300, "Alt-="},
        {0x3B00, "F1"},        {0x4400, "F10"},        {0x5400, "Shift-F1"}, {0x5D00, "Shift-F10"},
        {0x5E00, "Ctrl-F1"},   {0x7100, "Alt-F10"},    {0x8500, "F11"},      {0x8600, "F12"},
        {0x8C00, "Alt-F12"},   {0x007B, "Alt-123"},    {0x0001, "Alt-1"},    {0x00FF, "Alt-255"},
        // Keys without a name every keyboard agrees on: the M number.
        {0x4700, "M71000"},    {0x0F00, "M15000"},     {0x2700, "M39000"},   {0xFF00, "M255000"},
        {0x8D00, "M141000"},   {0x0100, "M1000"},
    };
    for (const auto& c : cases) EXPECT_STREQ(settings_text::hot_key_name(KeyCode(c.key)).bytes, c.name) << c.key;
}

// Every hot key the M option can choose fits the banner's rows.
TEST(SettingsText, BannerRowsFitForEveryHotKeyAndLock) {
    for (uint8_t lock : {lock_num, lock_scroll, lock_caps}) {
        for (unsigned n = 1; n <= 255; ++n) {
            // Each n is placed once in either half of the word, which covers the 510 words M can
            // produce; 0000h is not among them.
            for (KeyCode key : {KeyCode::of(0, uint8_t(n)), KeyCode::of(uint8_t(n), 0)}) {
                const auto rows = settings_text::banner_rows(key, lock);
                EXPECT_LE(rows.lock.size, 60u);
                EXPECT_LE(rows.hot_key.size, 60u);
                // The reported size must agree with the terminating zero, so that both ways of
                // finding the end print the same text.
                EXPECT_EQ(std::strlen(rows.lock.bytes), rows.lock.size);
            }
        }
    }
    // The sentence runs on from one row to the next, so a change to its wording or to the default
    // key moves the break between them.
    const auto defaults = settings_text::banner_rows(default_hot_key, default_activation_lock);
    EXPECT_STREQ(defaults.lock.bytes, "ware when the NUM LoCK key is ON.  Alt-M lets you teach new");
    EXPECT_STREQ(defaults.hot_key.bytes, "codes on the pop up menu.");
}

TEST(SettingsText, StatusLines) {
    using settings_text::Pileup;
    // The raw settings are turned into what a user counts: row 49 is shown as 50, and a count of
    // 300 is shown as 128, the number of slots there are.
    EXPECT_STREQ(settings_text::status_lines({false, KeyCode(0x5D00), lock_caps, 300, 49, Pileup::off}).bytes,
                 "This is IN memory, in conventional memory.\r\n"
                 "Hot key: Shift-F10.  Macros play while CAPS LoCK is ON.\r\n"
                 "128 of 128 macros defined.  The menu pops up on row 50.\r\n"
                 "PILEUP.EXE is OFF: the macros go into the BIOS buffer.\r\n$");
    const auto longest = settings_text::status_lines({false, KeyCode(0x5D00), lock_scroll, 128, 49, Pileup::absent});
    // Strictly less, which leaves at least one byte of the buffer beyond the text.
    EXPECT_LT(longest.size, settings_text::status_bytes);
}

}  // namespace
