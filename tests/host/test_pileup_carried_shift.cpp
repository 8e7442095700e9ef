// The shift key that a key word carries by its code, as PILEUP's INT 16h
// functions 02h and 12h show it after a scripted key.
#include "pileup/resident/carried_shift.h"
#include "pileup/startup/key_script.h"
#include "tests/carried_shift_cases.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using carried_shift_cases::Held;

uint16_t shown(Held held) {
    return uint16_t(carried_shift_cases::extended_of(held) << 8 | carried_shift_cases::flags_of(held));
}

uint16_t shown_for(uint16_t word) { return carried_shift::shown_of(KeyCode(word)); }

TEST(CarriedShift, EveryKeyShowsTheShiftKeyItComesWith) {
    for (const auto& c : carried_shift_cases::all())
        EXPECT_EQ(shown_for(c.word), shown(c.held)) << std::hex << c.word;
}

TEST(CarriedShift, EveryExtendedKeyOutsideTheListCarriesNone) {
    std::vector<bool> listed(256);
    for (const auto& c : carried_shift_cases::all())
        if ((c.word & 0xFF) == 0) listed[c.word >> 8] = true;
    for (unsigned scan = 0; scan < 256; ++scan)
        if (!listed[scan]) {
            EXPECT_EQ(shown_for(uint16_t(scan << 8)), 0) << std::hex << scan;
        }
}

// What a key script makes of its names: the prefixed ones carry their
// prefix's key; <^h>, <^i> and <^m> are the Backspace, Tab and Enter
// characters, which keys of their own type, as <bs>, <tb> and <nt> are.
TEST(CarriedShift, ScriptNamesCarryTheirPrefixesKey) {
    struct Name {
        std::string script;
        Held held;
    };
    std::vector<Name> names;
    auto add = [&](char prefix, std::string body, Held held) {
        std::string token = "<";
        if (prefix) token += prefix;
        token += body;
        token += '>';
        names.push_back({token, held});
    };
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        add('&', std::string(1, letter), Held::alt);
        const bool own_key = letter == 'h' || letter == 'i' || letter == 'm';
        add('^', std::string(1, letter), own_key ? Held::none : Held::ctrl);
    }
    for (char c : std::string("1234567890-=")) add('&', std::string(1, c), Held::alt);
    for (const char* key : {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10"}) {
        add('&', key, Held::alt);
        add('^', key, Held::ctrl);
        add('|', key, Held::shift);
        add(0, key, Held::none);
    }
    for (const char* ctrl : {"<^ps>", "<^lf>", "<^rt>", "<^en>", "<^pd>", "<^hm>", "<^up>", "<^\\>", "<^]>",
                             "<^^>", "<^_>", "<es>", "<bp>", "<ff>", "<lf>"})
        names.push_back({ctrl, Held::ctrl});
    for (const char* plain : {"<^[>", "<bs>", "<tb>", "<nt>", "<cr>", "<sp>", "<lt>", "<hm>", "<up>", "<pu>",
                              "<le>", "<rt>", "<en>", "<dn>", "<pd>", "<in>", "<dl>", "<ky>", "<of>", "a", "A"})
        names.push_back({plain, Held::none});
    for (const auto& name : names) {
        KeyCode slots[ring_slot_count];
        const std::string script = name.script + "<ky><ky><ky>";  // at least ten bytes, one key first
        KeyScriptResult r = convert_key_script(reinterpret_cast<const uint8_t*>(script.data()),
                                               uint16_t(script.size()), slots);
        ASSERT_EQ(r.keys, 4) << name.script;
        EXPECT_EQ(shown_for(slots[0].word), shown(name.held)) << name.script;
    }
}

// The script that drives FreeDOS Edit on a FreeDOS machine (started as
// "EDIT SAVED.TXT", a new file): a line of text, the File menu by Alt-F,
// Save by its letter, and Alt-X, which ends Edit.
TEST(CarriedShift, TheFreeDosEditScriptTypesAndSavesThroughTheMenu) {
    std::ifstream file(TEST_DATA_DIR "/EDITSAVE.TXT", std::ios::binary);
    const std::string script{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    KeyCode slots[ring_slot_count];
    KeyScriptResult r = load_key_script(reinterpret_cast<const uint8_t*>(script.data()), uint16_t(script.size()), slots);
    ASSERT_TRUE(r.ok());
    std::vector<uint16_t> expected;
    for (char c : std::string("Saved by a key script.")) expected.push_back(uint8_t(c));
    for (uint16_t key : {0x000D, 0x2100, 0x0073, 0x2D00}) expected.push_back(key);
    std::vector<uint16_t> keys;
    for (uint16_t i = 0; i < r.keys; ++i) keys.push_back(slots[i].word);
    EXPECT_EQ(keys, expected);
}

}  // namespace
