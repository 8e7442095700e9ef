// PILEUP gives a program what the BIOS gives: every key of the 101-key
// keyboard, read and peeked by the standard and the enhanced functions,
// comes back word for word as from the BIOS alone, on a BIOS that drops
// the keys the standard functions do not know and on one that hands them
// on. Function 05h stores into the ring as the BIOS does into its buffer,
// and Ctrl-Break empties the ring as the BIOS empties its buffer. The
// resident ring is held against its C++ model (key_ring.h) key by key.
#include "tests/emu/pileup_support.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "pileup/resident/key_ring.h"
#include "tests/keyboard_101.h"

using namespace pileup_test;

namespace {

std::vector<uint16_t> every_stored_word() {
    std::vector<uint16_t> words;
    for (const keyboard_101::Key& k : keyboard_101::keys)
        for (uint16_t w : {k.alone, k.shift, k.ctrl, k.alt})
            if (w != 0) words.push_back(w);
    return words;
}

// A key every function shows as it is, pressed behind each batch so that a
// read knows where the batch ends.
constexpr uint16_t sentinel = 0x0061;  // a typed with Alt on the keypad: in no layer of the table

// The words a program gets by `function` for every word of the table, the
// batches as big as the BIOS buffer takes: a read reads up to the
// sentinel, a peek shows the key and the read of its family then takes it.
std::vector<uint16_t> sweep(emupc::Pc& pc, uint8_t function, const std::vector<uint16_t>& words) {
    const bool peek = function & 0x01;
    const uint8_t read = uint8_t(function & 0x10);
    std::vector<uint16_t> got;
    for (size_t at = 0; at < words.size(); at += 14) {
        for (size_t i = at; i < words.size() && i < at + 14; ++i) pc.press(words[i]);
        pc.press(sentinel);
        for (int guard = 0; guard < 16; ++guard) {
            uint16_t word;
            if (peek) {
                emupc::Regs in;
                in.eax = uint32_t(function) << 8;
                auto out = pc.call_interrupt(0x16, in);
                EXPECT_TRUE(out && !out->zf()) << "the sentinel at least waits";
                if (!out || out->zf()) return got;
                word = out->ax();
                EXPECT_EQ(pc.read_key(read), word) << "the read takes what the peek showed";
            } else {
                auto k = pc.read_key(function);
                EXPECT_TRUE(k);
                if (!k) return got;
                word = *k;
            }
            if (word == sentinel) break;
            got.push_back(word);
        }
    }
    return got;
}

struct Flavour {
    const char* name;
    bool keeps;
};
const Flavour flavours[] = {{"a BIOS that drops enhanced keys from 00h and 01h", false},
                            {"a BIOS that hands them on", true}};

emupc::Config config_of(const Flavour& f) {
    emupc::Config config;
    config.standard_reads_keep_enhanced_keys = f.keeps;
    return config;
}

TEST(Transparent, EveryKeyOfTheEnhancedKeyboardByEveryReadAndPeekAsFromTheBiosAlone) {
    const std::vector<uint16_t> words = every_stored_word();
    for (const Flavour& f : flavours) {
        for (uint8_t function : {0x00, 0x01, 0x10, 0x11}) {
            SCOPED_TRACE(std::string(f.name) + ", function " + std::to_string(function));
            const emupc::Config config = config_of(f);
            emupc::Pc bios(config);
            const std::vector<uint16_t> expected = sweep(bios, function, words);
            Pileup p(config);
            p.install();
            EXPECT_EQ(sweep(p.pc, function, words), expected);
            EXPECT_TRUE(p.pc.bios_buffer().empty()) << "the keys went through the ring";
            // The BIOS's own view, so that the sweep shows something.
            auto has = [&](uint16_t w) { return std::find(expected.begin(), expected.end(), w) != expected.end(); };
            const bool standard = function < 0x10;
            EXPECT_EQ(has(0x48E0) || has(0xE00D) || has(0xE02F), !standard) << "grey Up, keypad Enter and /";
            EXPECT_EQ(has(0x8500), !standard || f.keeps) << "F11";
            EXPECT_EQ(has(0x0100), !standard || f.keeps) << "Alt-Esc";
        }
    }
}

// What the installation found is the resident copy's byte.
TEST(Transparent, TheInstallationAsksTheBiosWhatItsStandardPeekDrops) {
    for (const Flavour& f : flavours) {
        SCOPED_TRACE(f.name);
        Pileup p(config_of(f));
        p.pc.type("ab");
        p.install();
        EXPECT_EQ(p.pc.peek8(p.seg, symbol("bios_keeps")),
                  f.keeps ? enhanced_key::keeps_high_scans | enhanced_key::keeps_alt_characters : 0);
        EXPECT_EQ(p.pc.bios_buffer(), keys_of("ab")) << "the BIOS buffer was put back as it was";
        p.pc.type("c");
        EXPECT_EQ(p.ring(), keys_of("abc"));
    }
}

TEST(Store, FunctionFiveQueuesBehindTheWaitingKeysAndTheNextTypedOnesFollow) {
    Pileup p;
    p.install();
    p.pc.type("ab");
    emupc::Regs in = emu_test::marked_registers();
    in.ecx = (in.ecx & 0xFFFF0000) | 0x2E63;
    emupc::Regs out = p.keyboard(0x05, in);
    EXPECT_EQ(out.al(), 0);
    in.eax = (in.eax & 0xFFFF00FF) | 0x0500;
    emu_test::expect_registers(in, out, {.eax = 0xFFFFFF00});
    p.pc.type("d");
    EXPECT_EQ(p.ring(), keys_of("abcd"));
    EXPECT_TRUE(p.pc.bios_buffer().empty());
    for (char c : std::string("abcd")) EXPECT_EQ(p.keyboard(0x00).ax(), emupc::key_of(c));
}

TEST(Store, AFullRingRefusesWithOneAndKeepsItsKeys) {
    Pileup p;
    p.install();
    std::vector<uint16_t> keys(510, 0x1E61);
    ASSERT_FALSE(p.append(keys).cf());
    emupc::Regs in = emu_test::marked_registers();
    in.ecx = (in.ecx & 0xFFFF0000) | 0x3062;
    EXPECT_EQ(p.keyboard(0x05, in).al(), 0) << "the 511th key fits";
    in.ecx = (in.ecx & 0xFFFF0000) | 0x2E63;
    EXPECT_EQ(p.keyboard(0x05, in).al(), 1) << "then the ring is full";
    auto ring = p.ring();
    ASSERT_EQ(ring.size(), 511u);
    EXPECT_EQ(ring.back(), 0x3062);
}

TEST(Store, WhileOffTheBiosStoresInItsBuffer) {
    Pileup p;
    p.install();
    p.control(1);
    emupc::Regs in = emu_test::marked_registers();
    in.ecx = (in.ecx & 0xFFFF0000) | 0x2E63;
    EXPECT_EQ(p.keyboard(0x05, in).al(), 0);
    EXPECT_EQ(p.pc.bios_buffer(), std::vector<uint16_t>{0x2E63});
    EXPECT_TRUE(p.ring().empty());
}

// A script half played when Ctrl-Break comes: its other keys go, as the
// BIOS's buffer does, and the next read gets the break word 0000h alone.
TEST(CtrlBreak, EmptiesTheRingOfAScriptHalfPlayedAndKeepsTheBreakWord) {
    for (bool pileup : {false, true}) {
        SCOPED_TRACE(pileup ? "PILEUP" : "the BIOS alone");
        Pileup p;
        if (pileup) {
            p.pc.files().write("KEYS.TXT", "abcdefgh<nt>");
            p.install("FKEYS.TXT");
            for (char c : std::string("abcd")) EXPECT_EQ(p.keyboard(0x00).ax(), uint8_t(c));
        } else {
            p.pc.type("efgh");
        }
        p.pc.ctrl_break();
        EXPECT_EQ(p.keyboard(0x00).ax(), 0x0000);
        EXPECT_TRUE(p.keyboard(0x01).zf()) << "nothing else waits";
        p.pc.type("x");
        EXPECT_EQ(p.keyboard(0x00).ax(), emupc::key_of('x'));
    }
}

// The model and the resident ring, step for step: keystrokes, Ctrl-Break,
// function 05h, appends, the flush chord, and reads and peeks by all four
// functions, over words of every kind (special words and the 101-key
// keyboard's own among them). After each step the answers and the ring
// (head, tail and the slots that wait) are the same.
TEST(Model, TheResidentRingDoesWhatKeyRingDoesStepByStep) {
    for (const Flavour& f : flavours) {
        SCOPED_TRACE(f.name);
        Pileup p(config_of(f));
        p.install();
        KeyRing model;
        const uint8_t keeps = p.pc.peek8(p.seg, symbol("bios_keeps"));
        const uint16_t pool[] = {0x1E61, 0x48E0, 0x4800, 0xE00D, 0xE00A, 0xE02F, 0x8500, 0x8B00, 0x01F0,
                                 0x1CF0, 0x00F0, 0x00E0, 0xA600, 0x2C7A, 0xFA00, 0xF000, 0xFB00, 0x1E61};
        uint32_t seed = 12345;
        auto next = [&](uint32_t n) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % n;
        };
        for (int step = 0; step < 1500; ++step) {
            const uint32_t kind = next(10);
            const uint16_t word = pool[next(sizeof pool / sizeof pool[0])];
            SCOPED_TRACE("step " + std::to_string(step) + ", kind " + std::to_string(kind));
            if (kind == 0 || kind == 1) {
                if (word >= first_special_word) continue;  // no key types them
                p.pc.press(word);
                model.capture(KeyCode(word));
            } else if (kind == 2) {
                if (next(8) != 0) continue;
                p.pc.ctrl_break();
                model.capture(KeyCode(0));
            } else if (kind == 3) {
                emupc::Regs in = emu_test::marked_registers();
                in.ecx = (in.ecx & 0xFFFF0000) | word;
                ASSERT_EQ(p.keyboard(0x05, in).al(), model.store(KeyCode(word)));
            } else if (kind == 4) {
                std::vector<uint16_t> list{word, pool[next(18)], pool[next(18)]};
                p.append(list);
                struct List {
                    const std::vector<uint16_t>& words;
                    size_t at = 0;
                    KeyCode word() const { return at < words.size() ? KeyCode(words[at]) : KeyCode(); }
                    void step() { ++at; }
                } l{list};
                model.append(l);
            } else if (kind == 5) {
                if (next(20) != 0) continue;
                p.pc.hold(emupc::Shift::ctrl);
                p.pc.hold(emupc::Shift::left_shift);
                p.pc.release(emupc::Shift::left_shift);
                p.pc.release(emupc::Shift::ctrl);
                model.flush();
            } else {
                const uint8_t function = uint8_t((kind & 1) | (next(2) ? 0x10 : 0));
                const bool take = !(function & 1);
                KeyRing before = model;
                const KeyRing::Served served = model.serve(function & 0x10, take, keeps);
                if (take && !served.waits) {
                    model = before;  // a read would wait for ever: not asked
                    continue;
                }
                const emupc::Regs out = p.keyboard(function);
                if (take) {
                    ASSERT_EQ(out.ax(), served.key.word) << "read " << int(function);
                } else {
                    ASSERT_EQ(!out.zf(), served.waits) << "peek " << int(function);
                    ASSERT_EQ(out.ax(), served.key.word) << "peek " << int(function);
                }
                if (served.switches_off) {
                    ASSERT_EQ(p.capture_switch(), off);
                    p.control(2);
                }
            }
            ASSERT_EQ(p.head(), model.head);
            ASSERT_EQ(p.tail(), model.tail);
            std::vector<uint16_t> waiting;
            for (uint16_t i = model.head; i != model.tail; i = KeyRing::next(i)) waiting.push_back(model.slots[i].word);
            ASSERT_EQ(p.ring(), waiting);
        }
    }
}

}  // namespace
