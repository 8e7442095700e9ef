// MACPAD's hot-key code finder in the emulated PC: the M option without a
// number, with keys queued before the run.
#include "tests/emu/macpad_cmdline_support.h"

using namespace macpad_test;
using emupc::Ending;

namespace {

const std::string prompt =
    "\r\nType any key combination and I will tell you\r\n"
    "what code you need as the menu hot key:\r\n"
    "(If your hardware/software combination can use the\r\n"
    "101 key keyboard's extra keys, type the space bar now.)\r\n";
const std::string enhanced = "\r\nNow a key combination specific to your keyboard\r\n";
const std::string refused = "\r\nThis is one character, it is not acceptable.\r\n";
std::string answer(const std::string& number) { return "\r\nYou need\r\nM" + number + "\r\n"; }

struct Case {
    const char* what;
    std::vector<uint16_t> keys;
    std::string output;
};

void expect_finder(Macpad& m, const char* tail, const Case& c) {
    SCOPED_TRACE(c.what);
    for (uint16_t k : c.keys) m.pc.queue_press(k);
    auto r = m.run(tail);
    EXPECT_EQ(r.ending, Ending::exited) << r.fault;
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.stdout_text, c.output);
    EXPECT_EQ(m.pc.queued_events(), 0u);
}

TEST(MacpadFinder, ReportsTheNumberAKeyNeeds) {
    const Case cases[] = {
        {"F1", {0x3B00}, prompt + answer(" 59,000")},
        {"Alt-M", {0x3200}, prompt + answer(" 50,000")},
        {"Shift-F10", {0x5D00}, prompt + answer(" 93,000")},
        {"Alt-Q", {0x1000}, prompt + answer(" 16,000")},
        {"Ctrl-2", {0x0300}, prompt + answer("  3,000")},
        {"key code 0", {0x0000}, prompt + answer("  0,000")},
        // Alt held while 1, 2, 3 are typed on the keypad: the BIOS stores the
        // character with scan code 0.
        {"Alt 1 2 3 on the keypad", {0x007B}, prompt + answer("123    ")},
        {"Alt 3 2 on the keypad is not the space bar", {0x0020}, prompt + answer(" 32    ")},
        {"Alt 7 on the keypad", {0x0007}, prompt + answer("  7    ")},
        {"a letter is refused and the prompt comes again",
         {emupc::key_of('a'), emupc::key_of('5'), 0x3B00},
         prompt + refused + prompt + refused + prompt + answer(" 59,000")},
        {"the space bar, then F11 of the enhanced keyboard",
         {emupc::key::space, emupc::key::F11},
         prompt + enhanced + answer("133,000")},
        {"after the space bar a separate cursor key carries E0h and is refused",
         {emupc::key::space, emupc::key::up, emupc::key::F10},
         prompt + enhanced + refused + prompt + answer(" 68,000")},
    };
    for (const Case& c : cases) {
        Macpad m;
        expect_finder(m, "M", c);
        EXPECT_EQ(m.segment(), 0) << "the finder installs nothing";
    }
}

TEST(MacpadFinder, StartsWhateverCameBefore) {
    for (const char* tail : {"M", "m?", "M -5", "-3 KC M", "M\t,5"}) {
        Macpad m;
        m.install();
        expect_finder(m, tail, {tail, {0x3B00}, prompt + answer(" 59,000")});
        EXPECT_EQ(m.resident().menu_row, 0);
        EXPECT_EQ(m.resident().activation_lock, 0x20);
    }
}

// The finder reads through INT 16h, so a resident copy's interception sees
// its keys: a trigger under Num Lock delivers its macro.
TEST(MacpadFinder, KeysPassThroughTheResidentCopy) {
    Macpad m;
    m.install();
    m.add_macro(0x3C00, {0x3B00});  // F2 plays F1
    m.pc.toggle(emupc::Lock::num);
    expect_finder(m, "M", {"F2 with a macro", {0x3C00}, prompt + answer(" 59,000")});
    expect_finder(m, "M", {"F3 without one", {0x3D00}, prompt + answer(" 61,000")});
    // The copy's hot key opens its menu instead of being reported; ^@ closes it.
    expect_finder(m, "M", {"the hot key", {0x3200, 0x0300, 0x3B00}, prompt + answer(" 59,000")});
}

}  // namespace
