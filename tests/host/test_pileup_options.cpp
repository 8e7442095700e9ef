#include "pileup/startup/options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace pileup_options;

// PILEUP's key-script name buffer: 89 characters and the zero.
constexpr size_t name_bytes = 90;

// Records what the options did, in order.
struct Recorder {
    std::vector<std::string> actions;
    void set_absolute_vector() { actions.push_back("A"); }
    void keep_low() { actions.push_back("C"); }
    void load_script(const char* name) { actions.push_back(std::string("F ") + name); }
};

struct Line {
    LineResult result;
    std::vector<std::string> actions;
    std::string name_buffer;  // the buffer and the guard bytes behind it
};

Line read_line(const std::string& tail, bool resident) {
    std::vector<uint8_t> bytes(tail.begin(), tail.end());
    bytes.push_back(carriage_return);
    struct {
        char name[name_bytes];
        char guard[8];
    } buffer;
    std::memset(&buffer, '#', sizeof buffer);
    Recorder r;
    const LineResult result = read_options(bytes.data(), resident, buffer.name, r);
    return {result, r.actions, std::string(buffer.name, sizeof buffer)};
}

using Actions = std::vector<std::string>;

TEST(PileupOptions, Sequences) {
    const struct {
        const char* tail;
        bool resident;
        LineEnd end;
        bool loaded;
        const char* message;
        Actions actions;
    } cases[] = {
        // R ends the line whatever follows it, as the carriage return does.
        {"RUN", false, LineEnd::end_of_line, false, nullptr, {}},
        {"run", true, LineEnd::end_of_line, false, nullptr, {}},
        {"R", false, LineEnd::end_of_line, false, nullptr, {}},
        {"RX", false, LineEnd::end_of_line, false, nullptr, {}},
        {"R U ? X", true, LineEnd::end_of_line, false, nullptr, {}},
        {"\t ", false, LineEnd::end_of_line, false, nullptr, {}},
        // A acts and the line goes on.
        {"A", false, LineEnd::end_of_line, false, nullptr, {"A"}},
        {"a RUN", false, LineEnd::end_of_line, false, nullptr, {"A"}},
        {"AA", false, LineEnd::end_of_line, false, nullptr, {"A", "A"}},
        {"ARUN", false, LineEnd::end_of_line, false, nullptr, {"A"}},
        {"C", false, LineEnd::end_of_line, false, nullptr, {"C"}},
        {"cA RUN", false, LineEnd::end_of_line, false, nullptr, {"C", "A"}},
        // ? asks for the status, with or without a copy: the program answers.
        {"?", false, LineEnd::status, false, nullptr, {}},
        {"?", true, LineEnd::status, false, nullptr, {}},
        {"A?", true, LineEnd::status, false, nullptr, {"A"}},
        {"? X", true, LineEnd::status, false, nullptr, {}},
        {"?/", false, LineEnd::status, false, nullptr, {}},
        // ON and OFF (or OF) need a copy; the letter after O decides.
        {"ON", true, LineEnd::switch_on, false, nullptr, {}},
        {"on", true, LineEnd::switch_on, false, nullptr, {}},
        {"ONX", true, LineEnd::switch_on, false, nullptr, {}},
        {"OFF", true, LineEnd::switch_off, false, nullptr, {}},
        {"OF", true, LineEnd::switch_off, false, nullptr, {}},
        {"of", true, LineEnd::switch_off, false, nullptr, {}},
        {"OFX", true, LineEnd::switch_off, false, nullptr, {}},
        {"OFFON", true, LineEnd::switch_off, false, nullptr, {}},
        {"ON", false, LineEnd::error, false, message::not_in_memory, {}},
        {"OFF", false, LineEnd::error, false, message::not_in_memory, {}},
        {"OX", false, LineEnd::error, false, message::not_in_memory, {}},
        {"O", true, LineEnd::error, false, message::on_or_off, {}},
        {"OX", true, LineEnd::error, false, message::on_or_off, {}},
        {"O N", true, LineEnd::error, false, message::on_or_off, {}},
        {"OUT", true, LineEnd::error, false, message::on_or_off, {}},
        // U needs a copy; what follows it is not read.
        {"U", true, LineEnd::removal, false, nullptr, {}},
        {"u", true, LineEnd::removal, false, nullptr, {}},
        {"UX", true, LineEnd::removal, false, nullptr, {}},
        {"A U ?", true, LineEnd::removal, false, nullptr, {"A"}},
        {"U", false, LineEnd::error, false, message::remove_not_resident, {}},
        // F and its name, which runs to the first byte of 20h or less.
        {"FK.TXT", false, LineEnd::end_of_line, true, nullptr, {"F K.TXT"}},
        {"FK.TXT", true, LineEnd::end_of_line, true, nullptr, {"F K.TXT"}},
        {"fk.txt run", false, LineEnd::end_of_line, true, nullptr, {"F k.txt"}},
        {"FD:\\SUB\\K.TXT", false, LineEnd::end_of_line, true, nullptr, {"F D:\\SUB\\K.TXT"}},
        {"FA.TXT FB.TXT", true, LineEnd::end_of_line, true, nullptr, {"F A.TXT", "F B.TXT"}},
        {"FK.TXT/?", false, LineEnd::end_of_line, true, nullptr, {"F K.TXT/?"}},
        {"FK.TXT\tA", false, LineEnd::end_of_line, true, nullptr, {"F K.TXT", "A"}},
        {"AFK.TXT", false, LineEnd::end_of_line, true, nullptr, {"A", "F K.TXT"}},
        {"F", false, LineEnd::error, false, message::name_not_next, {}},
        {"F K.TXT", true, LineEnd::error, false, message::name_not_next, {}},
        {"F\x01K.TXT", true, LineEnd::error, false, message::name_not_next, {}},
        {"FA.TXT F", false, LineEnd::error, true, message::name_not_next, {"F A.TXT"}},
        // Bytes 80h-FFh belong to a name, but separate options.
        {"F\x81\xE9.TXT", false, LineEnd::end_of_line, true, nullptr, {"F \x81\xE9.TXT"}},
        {"\x01" "A\xE9\xFF?", false, LineEnd::status, false, nullptr, {"A"}},
        {"\x80\x81", false, LineEnd::end_of_line, false, nullptr, {}},
        // A script loaded before the line's end stays loaded, whatever ends it.
        {"FK.TXT ON", true, LineEnd::switch_on, true, nullptr, {"F K.TXT"}},
        {"FK.TXT ?", false, LineEnd::status, true, nullptr, {"F K.TXT"}},
        {"FK.TXT U", true, LineEnd::removal, true, nullptr, {"F K.TXT"}},
        {"FK.TXT X", true, LineEnd::error, true, unknown_parameter, {"F K.TXT"}},
        {"FK.TXT /?", false, LineEnd::help, true, nullptr, {"F K.TXT"}},
        // /? is help; a slash in front of an option is the option alone; a
        // slash before a separator or the line's end is unknown.
        {"/U", true, LineEnd::removal, false, nullptr, {}},
        {"/u", false, LineEnd::error, false, message::remove_not_resident, {}},
        {"/C /A", false, LineEnd::end_of_line, false, nullptr, {"C", "A"}},
        {"/OFF", true, LineEnd::switch_off, false, nullptr, {}},
        {"//A/?", false, LineEnd::help, false, nullptr, {"A"}},
        {"/FK.TXT", false, LineEnd::end_of_line, true, nullptr, {"F K.TXT"}},
        {"A/", false, LineEnd::error, false, unknown_parameter, {"A"}},
        {"/X", false, LineEnd::error, false, unknown_parameter, {}},
        {"/?", false, LineEnd::help, false, nullptr, {}},
        {"/?", true, LineEnd::help, false, nullptr, {}},
        {"/?RUN", true, LineEnd::help, false, nullptr, {}},
        {"A /? U", true, LineEnd::help, false, nullptr, {"A"}},
        {"/", false, LineEnd::error, false, unknown_parameter, {}},
        {"/h", false, LineEnd::error, false, unknown_parameter, {}},
        {"/ ?", false, LineEnd::error, false, unknown_parameter, {}},
        // Letters and signs PILEUP does not know, MACPAD's among them.
        {"X", false, LineEnd::error, false, unknown_parameter, {}},
        {"M", true, LineEnd::error, false, unknown_parameter, {}},
        {"KS", true, LineEnd::error, false, unknown_parameter, {}},
        {"SK.MAC", true, LineEnd::error, false, unknown_parameter, {}},
        {"DEL", true, LineEnd::error, false, unknown_parameter, {}},
        {"-5", true, LineEnd::error, false, unknown_parameter, {}},
        {"1", true, LineEnd::error, false, unknown_parameter, {}},
        {"A X ?", true, LineEnd::error, false, unknown_parameter, {"A"}},
    };
    for (const auto& c : cases) {
        const Line line = read_line(c.tail, c.resident);
        EXPECT_EQ(line.result.end, c.end) << c.tail;
        EXPECT_EQ(line.result.script_loaded, c.loaded) << c.tail;
        if (c.message) {
            EXPECT_STREQ(line.result.message, c.message) << c.tail;
        } else {
            EXPECT_EQ(line.result.message, nullptr) << c.tail;
        }
        EXPECT_EQ(line.actions, c.actions) << c.tail;
    }
}

// A name longer than the buffer's 89 characters is refused, not cut (a cut
// name could name another file), nothing is loaded, the rest of the line is
// not read, and nothing lands behind the buffer.
TEST(PileupOptions, LongFileNameIsRefusedInsideItsBuffer) {
    for (size_t length : {90, 124}) {
        const std::string name(length, 'N');
        const Line line = read_line("A F" + name + " ?", true);
        EXPECT_EQ(line.result.end, LineEnd::error) << length;
        EXPECT_STREQ(line.result.message, "No such path found.\r\n$");
        EXPECT_FALSE(line.result.script_loaded);
        EXPECT_EQ(line.actions, (Actions{"A"})) << length;
        EXPECT_EQ(line.name_buffer.substr(0, 89), name.substr(0, 89));
        EXPECT_EQ(line.name_buffer[89], '\0');
        EXPECT_EQ(line.name_buffer.substr(90), std::string(8, '#'));
    }
    const std::string exact(89, 'E');
    const Line line = read_line("F" + exact, false);
    EXPECT_EQ(line.actions, (Actions{"F " + exact}));
    EXPECT_EQ(line.name_buffer.substr(90), std::string(8, '#'));
}

}  // namespace
