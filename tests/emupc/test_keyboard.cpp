// Key events into the BIOS buffer and the BIOS keyboard service.
#include "emupc/pc.h"

#include <gtest/gtest.h>

using namespace emupc;

namespace {
const std::filesystem::path programs = EMUPC_TEST_PROGRAMS;
}

TEST(Keyboard, KeysGoIntoTheBiosBufferInOrderAndAFullBufferDropsTheRest) {
    Pc pc;
    pc.type("abc");
    EXPECT_EQ(pc.bios_buffer(), (std::vector<uint16_t>{0x1E61, 0x3062, 0x2E63}));
    EXPECT_EQ(pc.peek16(bda::segment, bda::buffer_head), bda::buffer_slots);
    EXPECT_EQ(pc.peek16(bda::segment, bda::buffer_tail), bda::buffer_slots + 3 * 2);

    pc.type("defghijklmnopqr");  // 18 keys in all; the buffer holds 15
    EXPECT_EQ(pc.bios_buffer().size(), 15u);
    EXPECT_EQ(pc.dropped_keys(), 3u);
    EXPECT_EQ(pc.bios_buffer().back(), key_of('o'));
    for (char c : std::string("abcdefghijklmno")) EXPECT_EQ(pc.read_key(0x00), key_of(c));
    // The buffer wraps: its pointers went round once.
    pc.type("xy");
    EXPECT_EQ(pc.read_key(0x10), key_of('x'));
    EXPECT_EQ(pc.read_key(0x10), key_of('y'));
}

TEST(Keyboard, ShiftAndLockEventsChangeTheFlagBytes) {
    Pc pc;
    pc.hold(Shift::ctrl);
    pc.hold(Shift::left_shift);
    EXPECT_EQ(pc.shift_flags(), 0x06);
    pc.release(Shift::ctrl);
    EXPECT_EQ(pc.shift_flags(), 0x02);
    pc.release(Shift::left_shift);
    pc.toggle(Lock::num);
    EXPECT_EQ(pc.shift_flags(), 0x20);
    EXPECT_EQ(pc.peek8(bda::segment, bda::keys_held), 0x00) << "released again";
    pc.toggle(Lock::num);
    pc.toggle(Lock::insert);
    EXPECT_EQ(pc.shift_flags(), 0x80);
    EXPECT_EQ(pc.bios_buffer(), std::vector<uint16_t>{key::insert});
    EXPECT_TRUE(pc.bios_buffer().size() == 1 && pc.queued_events() == 0);
}

TEST(Keyboard, EachMakeAndBreakIsOneInterrupt) {
    Pc pc;
    auto before = pc.instructions();
    pc.press(key::F5, {Shift::alt});
    // alt make, F5 make, F5 break, alt break: four runs of the INT 9 stub.
    EXPECT_EQ(pc.bios_buffer(), std::vector<uint16_t>{key::F5});
    EXPECT_EQ(pc.shift_flags(), 0);
    EXPECT_GT(pc.instructions(), before);
    pc.type("ab");  // four interrupts taken back to back while idling
    EXPECT_EQ(pc.last_measure().longest_interrupts_off, 7u) << "the BIOS handler's seven instructions";
}

TEST(Keyboard, StandardAndEnhancedReadsReportKeysAsAnAtBiosDoes) {
    struct Case {
        uint16_t stored;
        std::optional<uint16_t> fn00;  // nothing: dropped by function 00h
        uint16_t fn10;
    };
    const Case cases[] = {
        {key::up, 0x4800, key::up},          // separate cursor block
        {key::pad_up, 0x4800, key::pad_up},  // keypad
        {0xE00D, 0x1C0D, 0xE00D},            // keypad Enter
        {0xE02F, 0x352F, 0xE02F},            // keypad slash
        {key::F11, std::nullopt, key::F11},  // no such key for function 00h
        {key::alt_m, 0x3200, 0x3200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Pc pc;
        pc.press(c.stored);
        EXPECT_EQ(pc.read_key(0x10), c.fn10);
        pc.press(c.stored);
        pc.press(key_of('z'));
        if (c.fn00) {
            EXPECT_EQ(pc.read_key(0x00), *c.fn00);
        }
        EXPECT_EQ(pc.read_key(0x00), key_of('z'));
    }
}

// The standard functions of the AT BIOS drop what the 84-key keyboard
// lacks (a peek drops it from the buffer too and shows the next key);
// SeaBIOS's hand it on. Both clear the Alt keys' mark F0h, the enhanced
// functions always.
TEST(Keyboard, EnhancedKeysByTheStandardFunctionsOfBothKindsOfBios) {
    struct Case {
        uint16_t stored;
        std::optional<uint16_t> dropping, keeping;  // what 00h and 01h give
        uint16_t enhanced;                          // what 10h and 11h give
    };
    const Case cases[] = {
        {key::up, 0x4800, 0x4800, key::up},
        {0xE00A, 0x1C0A, 0x1C0A, 0xE00A},      // Ctrl with keypad Enter
        {0xE02F, 0x352F, 0x352F, 0xE02F},
        {0x8600, std::nullopt, 0x8600, 0x8600},  // F12
        {0x01F0, std::nullopt, 0x0100, 0x0100},  // Alt-Esc
        {0x00F0, 0x00F0, 0x00F0, 0x00F0},      // F0h typed with Alt on the keypad
        {0x00E0, 0x00E0, 0x00E0, 0x00E0},
    };
    for (const Case& c : cases) {
        for (bool keeps : {false, true}) {
            SCOPED_TRACE(std::to_string(c.stored) + (keeps ? " keeping" : " dropping"));
            Config config;
            config.standard_reads_keep_enhanced_keys = keeps;
            Pc pc(config);
            for (uint8_t peek : {0x01, 0x11}) {
                pc.press(c.stored);
                pc.press(key_of('z'));
                Regs in;
                in.eax = uint32_t(peek) << 8;
                const std::optional<uint16_t> standard = keeps ? c.keeping : c.dropping;
                const uint16_t shown = peek == 0x11 ? c.enhanced : standard.value_or(key_of('z'));
                EXPECT_EQ(pc.call_interrupt(0x16, in)->ax(), shown);
                EXPECT_EQ(pc.bios_buffer().size(), shown == key_of('z') ? 1u : 2u) << "what the peek dropped";
                EXPECT_EQ(pc.read_key(uint8_t(peek - 1)), shown);
                if (shown != key_of('z')) {
                    EXPECT_EQ(pc.read_key(0x00), key_of('z'));
                }
            }
        }
    }
}

// Ctrl-Break empties the buffer and leaves the word 0000h in it alone.
TEST(Keyboard, CtrlBreakEmptiesTheBufferForItsWord) {
    Pc pc;
    pc.type("abc");
    pc.ctrl_break();
    EXPECT_EQ(pc.bios_buffer(), std::vector<uint16_t>{0x0000});
    EXPECT_EQ(pc.shift_flags(), 0) << "Ctrl is up again";
    EXPECT_EQ(pc.read_key(0x00), 0x0000);
}

TEST(Keyboard, PeekStoreAndShiftFunctions) {
    Pc pc;
    Regs in;
    in.eax = 0x0100;
    auto out = pc.call_interrupt(0x16, in);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->zf());
    in.eax = 0x0500;
    in.ecx = 0x2C7A;
    out = pc.call_interrupt(0x16, in);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->al(), 0);
    in.eax = 0x0100;
    out = pc.call_interrupt(0x16, in);
    EXPECT_FALSE(out->zf());
    EXPECT_EQ(out->ax(), 0x2C7A);
    EXPECT_EQ(pc.bios_buffer().size(), 1u) << "peeking removes nothing";
    pc.set_shift_flags(0x45);
    in.eax = 0x0200;
    EXPECT_EQ(pc.call_interrupt(0x16, in)->al(), 0x45);
}

TEST(Keyboard, AWaitingReadFailsInsteadOfHanging) {
    Pc pc;
    EXPECT_FALSE(pc.read_key(0x00));
    EXPECT_LT(pc.last_measure().instructions, 100u) << "nothing can arrive, so it stops at once";
    // A key queued for later arrives while the read waits, asleep: the
    // BIOS tells a multitasker once and then halts until the key comes.
    pc.queue_press(key_of('q'), 5000);
    EXPECT_EQ(pc.read_key(0x00), key_of('q'));
    EXPECT_GE(pc.last_measure().elapsed, 5000u);
    EXPECT_LT(pc.last_measure().instructions, 100u);
    EXPECT_EQ(pc.waits_announced(), 1u) << "INT 15h AX = 9002h once, by the read that waited";
}

TEST(Keyboard, AnInterruptCanBePlacedAtAnExactInstruction) {
    // irqwatch runs a sled of NOPs and exits with where in it INT 9 came.
    int at[2];
    for (int i = 0; i < 2; ++i) {
        Pc pc;
        pc.queue_press(key_of('k'), 100 + 7 * i);
        auto r = pc.run(programs / "irqwatch.com");
        ASSERT_EQ(r.ending, Ending::exited);
        ASSERT_LT(r.exit_code, 200) << "IF clear in the hook and inside the sled";
        at[i] = r.exit_code;
        EXPECT_EQ(pc.read_key(0x00), key_of('k')) << "the hook chained to the BIOS";
    }
    EXPECT_EQ(at[1] - at[0], 7);
}

// A BIOS from before the AT leaves 0040:0080 and 0040:0082 alone and keeps
// its buffer at 001Eh to 003Eh whatever they hold.
TEST(Keyboard, ABiosBeforeTheAtKeepsItsBufferWithoutTheEndWords) {
    Config config;
    config.buffer_end_words = false;
    Pc pc(config);
    EXPECT_EQ(pc.peek16(bda::segment, bda::buffer_start), 0);
    EXPECT_EQ(pc.peek16(bda::segment, bda::buffer_end), 0);
    pc.poke16(bda::segment, bda::buffer_end, 0x0030);  // ignored
    const std::string text = "abcdefghijklmnopqrstuvwxyz";
    for (size_t at = 0; at < text.size(); at += 5) {
        pc.type(text.substr(at, 5));
        for (char c : text.substr(at, 5)) EXPECT_EQ(pc.read_key(0x00), key_of(c));
    }
    EXPECT_EQ(pc.peek16(bda::segment, bda::buffer_head), uint16_t(bda::buffer_slots + 2 * (26 % 16)));
}
