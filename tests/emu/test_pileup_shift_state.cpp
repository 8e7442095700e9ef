// INT 16h functions 02h and 12h while a key waits to be read: a key from a
// key script or an append, next in the ring, shows the shift key it comes
// with as held, as programs such as FreeDOS Edit ask for the shift state
// before they read the key; a typed key, or none, leaves the BIOS's own
// answer.
#include "pileup/resident/carried_shift.h"
#include "pileup/resident/key_ring.h"
#include "tests/carried_shift_cases.h"
#include "tests/emu/pileup_support.h"

#include <iomanip>

using namespace pileup_test;
using carried_shift_cases::Held;
namespace bda = emupc::bda;

namespace {

// What the BIOS answers on its own, with something in each byte: Right
// Shift, Num Lock and Caps Lock on, the Caps Lock key held.
constexpr uint8_t bios_flags = 0x61;
constexpr uint8_t bios_extended = 0x40;
constexpr uint16_t bios_02 = bios_flags;
constexpr uint16_t bios_12 = bios_extended << 8 | bios_flags;

uint16_t with(uint16_t bios, Held held, bool extended) {
    uint16_t shown = carried_shift_cases::flags_of(held);
    if (extended) shown = uint16_t(shown | carried_shift_cases::extended_of(held) << 8);
    return uint16_t(bios | shown);
}

struct ShiftState : ::testing::Test {
    Pileup p;
    void SetUp() override {
        p.install();
        p.pc.set_shift_flags(bios_flags);
        p.pc.poke8(bda::segment, bda::keys_held, bios_extended);
    }
    // Function 02h and 12h as the program sees them now. PILEUP's 02h
    // clears AH; the BIOS's leaves it as the caller set it.
    void expect_shown(Held held, const std::string& what, bool on = true) {
        const uint16_t ah = on ? 0xFFFF : 0x00FF;
        EXPECT_EQ(p.keyboard(0x02).ax() & ah, with(bios_02, held, false)) << what;
        EXPECT_EQ(p.keyboard(0x12).ax(), with(bios_12, held, true)) << what;
    }
};

std::string hex(uint16_t word) {
    std::ostringstream s;
    s << std::hex << std::setw(4) << std::setfill('0') << word;
    return s.str();
}

TEST_F(ShiftState, TheBiosAnswersBeforeAnyKey) { expect_shown(Held::none, "installed"); }

// Every key of the table, through the append of the control service (as
// MACPAD hands over a macro), then the same word typed on the keyboard.
TEST_F(ShiftState, EveryScriptedKeyShowsItsShiftKeyWhileItWaits) {
    for (const auto& c : carried_shift_cases::all()) {
        if (c.word == 0 || c.word >= 0xF000) continue;  // the list's end, special words
        const std::string key = hex(c.word);
        p.append({c.word, 0x0061});
        expect_shown(c.held, "scripted " + key);
        expect_shown(c.held, "scripted " + key + ", asked again");
        // The enhanced read: the standard one drops F11 and its kin.
        EXPECT_EQ(p.keyboard(0x10).ax(), enhanced_key::shown_by(KeyCode(c.word), true, 0).key.word) << key;
        expect_shown(Held::none, "the scripted key after " + key);
        EXPECT_EQ(p.keyboard(0x10).ax(), 0x0061);
        expect_shown(Held::none, "nothing waits after " + key);
        p.pc.press(c.word);
        expect_shown(Held::none, "typed " + key);
        EXPECT_EQ(p.keyboard(0x10).ax(), enhanced_key::shown_by(KeyCode(c.word), true, 0).key.word) << key;
    }
}

// The resident copy walks the tables in its own instructions: every word a
// program can read, scripted, shows what the host's walk of them gives.
TEST_F(ShiftState, EveryScriptedWordShowsWhatTheTablesGive) {
    p.pc.set_shift_flags(0);
    p.pc.poke8(bda::segment, bda::keys_held, 0);
    for (uint32_t first = 1; first < 0xF000; first += 500) {  // 0 ends the list, F000h up are special
        std::vector<uint16_t> words;
        for (uint32_t word = first; word < first + 500 && word < 0xF000; ++word) words.push_back(uint16_t(word));
        ASSERT_FALSE(p.append(words).cf());
        for (uint16_t word : words) {
            ASSERT_EQ(p.keyboard(0x12).ax(), carried_shift::shown_of(KeyCode(word))) << hex(word);
            ASSERT_EQ(p.keyboard(0x10).ax(), enhanced_key::shown_by(KeyCode(word), true, 0).key.word);
        }
    }
}

// Marks are no program's keys: one at the head of the ring neither shows a
// shift key of its own nor hides that of the scripted key behind it.
TEST_F(ShiftState, MarksAtTheHeadAreLookedPast) {
    const struct {
        std::vector<uint16_t> words;
        Held held;
    } cases[] = {
        {{0xFA00, 0x2100}, Held::alt},           // a key script's <ky>, then Alt-F
        {{0xFA00, 0xF0FF, 0x1E01}, Held::ctrl},  // marks, then Ctrl-A
        {{0xF001}, Held::none},                  // a mark whose low byte is a control character
        {{0xFA00, 0x0061}, Held::none},
    };
    for (const auto& c : cases) {
        const std::string words = hex(c.words.front()) + " and " + std::to_string(c.words.size() - 1) + " more";
        p.append(c.words);
        expect_shown(c.held, words);
        if (c.words.back() < 0xF000) {
            EXPECT_EQ(p.keyboard(0x00).ax(), c.words.back()) << words;
        }
        expect_shown(Held::none, "after " + words);
        p.control(5);
    }
}

// A key typed with its shift key, released before the program reads it,
// stays the BIOS's, also between scripted keys.
TEST_F(ShiftState, TypedAndScriptedKeysMixInAnyOrder) {
    p.append({0x2100});                     // Alt-F
    p.pc.press(0x2100, {emupc::Shift::alt});
    p.append({0x7300, 0x5400});              // Ctrl-Left, Shift-F1
    p.pc.press(0x1E01, {emupc::Shift::ctrl});
    const Held order[] = {Held::alt, Held::none, Held::ctrl, Held::shift, Held::none};
    for (Held held : order) {
        expect_shown(held, "key " + std::to_string(int(held)));
        p.keyboard(0x00);
    }
    expect_shown(Held::none, "nothing waits");
}

// A script's keys are scripted wherever they land in the ring, also over
// slots that typed keys used before.
TEST_F(ShiftState, KeyScriptsAtInstallationAndHandedOverShowTheirShiftKeys) {
    const std::string script = "<&f>s<^s><|f1><&x>";
    const std::vector<std::pair<uint16_t, Held>> keys = {
        {0x2100, Held::alt}, {0x0073, Held::none}, {0x0013, Held::ctrl}, {0x5400, Held::shift}, {0x2D00, Held::alt}};
    Pileup q;
    q.pc.files().write("KEYS.TXT", script);
    q.install("FKEYS.TXT");
    q.pc.set_shift_flags(0);
    for (const auto& [word, held] : keys) {
        EXPECT_EQ(q.keyboard(0x02).ax(), carried_shift_cases::flags_of(held)) << hex(word);
        EXPECT_EQ(q.keyboard(0x00).ax(), word);
    }
    p.pc.files().write("KEYS.TXT", script);
    p.pc.type("typed");
    EXPECT_EQ(p.run("FKEYS.TXT").stdout_text, handed_over);
    for (const auto& [word, held] : keys) {
        expect_shown(held, "handed over " + hex(word));
        EXPECT_EQ(p.keyboard(0x00).ax(), word);
    }
}

// Off, both functions are the BIOS's alone. The control service's Off
// keeps the ring, so the key shows again when PILEUP is On; the command
// line's OFF empties it.
TEST_F(ShiftState, SwitchingLeavesTheShiftStateToTheBios) {
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "control service" : "command line");
        p.append({0x2100});
        expect_shown(Held::alt, "On");
        if (way == 0) p.control(1); else p.run("OFF");
        EXPECT_EQ(p.service_switch(), off);
        expect_shown(Held::none, "Off", false);
        if (way == 0) p.control(2); else p.run("ON");
        expect_shown(way == 0 ? Held::alt : Held::none, "On again");
        p.control(5);
    }
}

// With a scripted shift key to add, both functions still give back every
// register but AX, the flags as the caller had them included.
TEST_F(ShiftState, TheAnswersKeepEveryOtherRegister) {
    p.append({0x2100});
    for (uint8_t function : {0x02, 0x12}) {
        SCOPED_TRACE(int(function));
        emupc::Regs in = caller_registers(0x0603);  // IF, DF and CF set
        emupc::Regs out = p.keyboard(function, in);
        EXPECT_EQ(out.ax(), with(function == 0x02 ? bios_02 : bios_12, Held::alt, function == 0x12));
        emu_test::expect_registers(in, out, {.eax = 0xFFFF0000, .eflags = 0x0FD5});
    }
}

}  // namespace
