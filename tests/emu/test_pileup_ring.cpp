// The key ring as programs see it: keystrokes through INT 9, reads through
// INT 16h, the flush chord and the special words.
#include "tests/emu/pileup_support.h"

using namespace pileup_test;
using emupc::Shift;
namespace bda = emupc::bda;

namespace {

struct Ring : ::testing::Test {
    Pileup p;
    void SetUp() override { p.install(); }
    std::vector<uint16_t> read(size_t n) {
        std::vector<uint16_t> keys;
        for (size_t i = 0; i < n; ++i) keys.push_back(p.keyboard(0x00).ax());
        return keys;
    }
};

TEST_F(Ring, InstalledEmptyAndOnWithTheHeaderCleared) {
    EXPECT_EQ(p.head(), 0);
    EXPECT_EQ(p.tail(), 0);
    EXPECT_EQ(p.capture_switch(), on_capture);
    EXPECT_EQ(p.service_switch(), on_service);
    EXPECT_EQ(p.pc.peek16(p.seg, 0), 0);  // resident segment
    EXPECT_EQ(p.pc.peek8(p.seg, 2), 0);   // option byte
    EXPECT_EQ(p.pc.peek16(p.seg, 4), 0);  // version word
    EXPECT_TRUE(p.pc.bios_buffer().empty());
}

TEST_F(Ring, TypedKeysComeBackInOrderAndLeaveTheBiosBufferEmpty) {
    p.pc.type("Hello, world");
    EXPECT_TRUE(p.pc.bios_buffer().empty());
    EXPECT_EQ(p.ring(), keys_of("Hello, world"));
    EXPECT_EQ(read(12), keys_of("Hello, world"));
    EXPECT_EQ(p.head(), p.tail());
}

TEST_F(Ring, HoldsFiveHundredElevenKeysAndDropsTheNext) {
    std::string text;
    for (int i = 0; i < 512; ++i) text += char('a' + i % 26);
    p.pc.type(text);
    EXPECT_EQ(p.ring().size(), 511u);
    EXPECT_EQ(p.pc.bios_buffer().size(), 0u);
    EXPECT_EQ(read(1)[0], emupc::key_of('a'));
    p.pc.type("Z");
    auto ring = p.ring();
    ASSERT_EQ(ring.size(), 511u);
    EXPECT_EQ(ring.back(), emupc::key_of('Z'));
    EXPECT_EQ(ring[509], emupc::key_of(text[510]));  // the 512th typed key never entered
}

TEST_F(Ring, KeysWrapPastTheLastSlotInOrder) {
    p.set_positions(500, 500);
    p.pc.type("abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(p.tail(), (500 + 26) % 512);
    EXPECT_EQ(read(26), keys_of("abcdefghijklmnopqrstuvwxyz"));
}

// The shift-flags byte at each interrupt decides; lock bits do not matter.
struct ChordCase {
    const char* name;
    std::vector<Shift> held;
    uint8_t locks;
    bool flushes;
};

TEST_F(Ring, FlushChordIsCtrlWithLeftShiftAlone) {
    const ChordCase cases[] = {
        {"ctrl+left shift", {Shift::ctrl, Shift::left_shift}, 0, true},
        {"with caps and num lock", {Shift::ctrl, Shift::left_shift}, 0x60, true},
        {"with scroll lock and insert", {Shift::left_shift, Shift::ctrl}, 0x90, true},
        {"ctrl+right shift", {Shift::ctrl, Shift::right_shift}, 0, false},
        {"ctrl+both shifts", {Shift::right_shift, Shift::ctrl, Shift::left_shift}, 0, false},
        {"ctrl+left shift+alt", {Shift::alt, Shift::ctrl, Shift::left_shift}, 0, false},
        {"left shift alone", {Shift::left_shift}, 0, false},
    };
    for (const auto& c : cases) {
        Pileup q;
        q.install();
        q.pc.type("abc");
        q.pc.set_shift_flags(c.locks);
        for (Shift s : c.held) q.pc.hold(s);
        EXPECT_EQ(q.ring().size(), c.flushes ? 0u : 3u) << c.name;
        for (Shift s : c.held) q.pc.release(s);
    }
}

TEST_F(Ring, KeyTypedUnderTheChordMovesInAtTheNextPlainInterrupt) {
    p.pc.type("abc");
    p.pc.hold(Shift::ctrl);
    p.pc.hold(Shift::left_shift);
    EXPECT_TRUE(p.ring().empty());
    p.pc.queue(emupc::KeyEvent{0x20, 0x0004, true});  // Ctrl-D, stored by the BIOS
    p.pc.idle();
    EXPECT_TRUE(p.ring().empty());
    EXPECT_EQ(p.pc.bios_buffer(), std::vector<uint16_t>{0x0004});
    p.pc.release(Shift::left_shift);  // the flush flags are gone at this release
    EXPECT_EQ(p.ring(), std::vector<uint16_t>{0x0004});
    p.pc.release(Shift::ctrl);
    EXPECT_EQ(p.head(), 0);
}

// Keys that other software stuffs into the BIOS buffer wait there until the
// next keyboard interrupt, which moves every one of them, oldest first, also
// across the end of the BIOS buffer: none is lost while the ring has room.
TEST_F(Ring, EveryKeyInTheBiosBufferMovesOldestFirst) {
    struct Case { uint16_t head; std::vector<uint16_t> keys; };
    const Case cases[] = {
        {bda::buffer_slots, {0x1E61, 0x3062}},
        {bda::buffer_slots_end - 4, {0x1E61, 0x3062, 0x2E63}},  // the last two slots, then round to the first
    };
    for (const Case& c : cases) {
        p.pc.poke16(bda::segment, bda::buffer_head, c.head);
        uint16_t at = c.head;
        for (uint16_t key : c.keys) {
            p.pc.poke16(bda::segment, at, key);
            at = uint16_t(at + 2 == bda::buffer_slots_end ? bda::buffer_slots : at + 2);
        }
        p.pc.poke16(bda::segment, bda::buffer_tail, at);
        EXPECT_TRUE(p.ring().empty());
        p.pc.hold(Shift::right_shift);
        EXPECT_EQ(p.ring(), c.keys) << std::hex << c.head;
        EXPECT_TRUE(p.pc.bios_buffer().empty());
        p.pc.release(Shift::right_shift);
        for (size_t i = 0; i < c.keys.size(); ++i) EXPECT_EQ(p.keyboard(0x00).ax(), c.keys[i]);
    }
}

// With room for one more key, the oldest stuffed key takes it and the
// others are dropped, as a full ring drops a typed key.
TEST_F(Ring, StuffedKeysBeyondTheRingsRoomAreDropped) {
    std::vector<uint16_t> fill(510, 0x1E61);
    p.append(fill);
    const uint16_t head = p.pc.peek16(bda::segment, bda::buffer_head);
    p.pc.poke16(bda::segment, head, 0x3062);
    p.pc.poke16(bda::segment, uint16_t(head + 2), 0x2E63);
    p.pc.poke16(bda::segment, bda::buffer_tail, uint16_t(head + 4));
    p.pc.hold(Shift::right_shift);
    EXPECT_EQ(p.ring().size(), 511u);
    EXPECT_EQ(p.ring().back(), 0x3062);
    EXPECT_TRUE(p.pc.bios_buffer().empty());
    p.pc.release(Shift::right_shift);
}

TEST_F(Ring, ReadWaitsForAKeyTypedLater) {
    p.pc.queue_press(emupc::key_of('q'), 5000);
    EXPECT_EQ(p.keyboard(0x00).ax(), emupc::key_of('q'));
}

TEST_F(Ring, PeekShowsTheKeyAtHeadAndRemovesNothing) {
    // An empty ring: ZF = 1 with the word its head slot last held.
    p.set_positions(7, 7);
    p.pc.poke16(p.seg, Pileup::slot_address(7), 0x1234);
    emupc::Regs empty = p.keyboard(0x01);
    EXPECT_TRUE(empty.zf());
    EXPECT_EQ(empty.ax(), 0x1234);
    EXPECT_TRUE(empty.interrupts_enabled());
    p.set_positions(0, 0);
    p.pc.type("xy");
    for (int i = 0; i < 2; ++i) {
        emupc::Regs r = p.keyboard(0x01);
        EXPECT_FALSE(r.zf());
        EXPECT_EQ(r.ax(), emupc::key_of('x'));
        EXPECT_TRUE(r.interrupts_enabled());
    }
    EXPECT_EQ(p.ring().size(), 2u);
    p.append({0xFB00});
    read(2);
    EXPECT_EQ(p.keyboard(0x01).ax(), 0xFB00);  // reported like any other word; only a read acts on it
    EXPECT_EQ(p.capture_switch(), on_capture);
}

TEST_F(Ring, ShiftFlagsWithOrWithoutKeys) {
    p.pc.set_shift_flags(0x65);
    EXPECT_EQ(p.keyboard(0x02).ax(), 0x0065);
    p.pc.type("a");
    EXPECT_EQ(p.keyboard(0x02).ax(), 0x0065);
    EXPECT_EQ(p.ring().size(), 1u);
}

// The enhanced read and peek are the ring's too: a program that reads with
// them (DOSBox's shell on an EGA or VGA machine) gets every key.
TEST_F(Ring, EnhancedReadAndPeekServeTheRing) {
    p.pc.type("ab");
    p.pc.press(0x48E0);  // the separate Up key, as the enhanced keyboard stores it
    emupc::Regs peek = p.keyboard(0x11);
    EXPECT_FALSE(peek.zf());
    EXPECT_EQ(peek.ax(), emupc::key_of('a'));
    EXPECT_EQ(p.keyboard(0x10).ax(), emupc::key_of('a'));
    EXPECT_EQ(p.keyboard(0x00).ax(), emupc::key_of('b'));
    EXPECT_EQ(p.keyboard(0x10).ax(), 0x48E0);
    EXPECT_TRUE(p.keyboard(0x11).zf());
    EXPECT_TRUE(p.pc.bios_buffer().empty());
    p.append({0xFA00, 0x3062});
    EXPECT_EQ(p.keyboard(0x10).ax(), 0x3062) << "special words act as under function 00h";
    p.pc.queue_press(emupc::key_of('w'), 3000);
    EXPECT_EQ(p.keyboard(0x10).ax(), emupc::key_of('w')) << "the enhanced read waits like 00h";
}

// The extended shift flags read no buffer: the BIOS answers them.
TEST_F(Ring, ExtendedShiftFlagsComeFromTheBios) {
    p.pc.set_shift_flags(0x65);
    p.pc.type("k");
    EXPECT_EQ(p.keyboard(0x12).ax() & 0x00FF, 0x0065);
    EXPECT_EQ(p.ring(), keys_of("k"));
}

TEST_F(Ring, OtherFunctionsReturnAtOnceWhileOn) {
    p.pc.type("k");
    for (uint8_t function : {0x04, 0x06, 0xFD, 0x03, 0x13, 0x20, 0x30, 0xFF}) {
        emupc::Regs in = emu_test::marked_registers();
        SCOPED_TRACE(int(function));
        emupc::Regs out = p.keyboard(function, in);
        in.eax = (in.eax & 0xFFFF00FF) | uint32_t(function) << 8;
        emu_test::expect_registers(in, out);
        EXPECT_LT(p.pc.last_measure().instructions, 200u) << int(function);
    }
    EXPECT_EQ(p.ring(), keys_of("k"));
}

TEST_F(Ring, TheOffWordSwitchesOffAndIsReadAsTheKey) {
    p.append({0x1E61, 0xFB00, 0x3062});
    EXPECT_EQ(read(2), (std::vector<uint16_t>{0x1E61, 0xFB00}));
    EXPECT_EQ(p.capture_switch(), off);
    EXPECT_EQ(p.service_switch(), off);
    // Off: typing fills the BIOS buffer, reads reach the BIOS, the ring waits.
    p.pc.type("z");
    EXPECT_EQ(p.pc.bios_buffer(), keys_of("z"));
    EXPECT_EQ(p.keyboard(0x00).ax(), emupc::key_of('z'));
    EXPECT_EQ(p.ring(), std::vector<uint16_t>{0x3062});
    p.control(2);
    EXPECT_EQ(p.keyboard(0x00).ax(), 0x3062);
}

// A pop-up's read from inside a keyboard interrupt takes the Off word (a
// program stuffed it into the BIOS buffer, and the interrupt moved it into
// the ring) while the program's read waits on the empty ring: that read then
// goes on to the BIOS, with its own function, and gets the next key typed,
// which the BIOS keeps now. Waiting on for the ring, it would never return.
TEST(OffWord, AReadWaitingWhenAnInterruptsReadSwitchesOffGoesOnToTheBios) {
    const std::filesystem::path popup_com = std::filesystem::path(DOS_TOOLS_DIR) / "POPUP.COM";
    constexpr uint16_t popup_armed = 0x103, popup_count = 0x108, popup_keys = 0x10C;
    for (uint8_t function : {uint8_t(0x00), uint8_t(0x10)}) {
        SCOPED_TRACE(function);
        Pileup p;
        p.install();
        auto popup = p.pc.run(popup_com);
        ASSERT_EQ(popup.ending, emupc::Ending::stayed_resident) << popup.fault;
        p.pc.poke8(popup.psp, popup_armed, 1);
        p.pc.queue(emupc::KeyEvent{.scancode = 0x7F, .stored = 0xFB00, .store = true}, 2'000);
        p.pc.queue_press(0x1071, 200'000);  // q
        EXPECT_EQ(p.pc.read_key(function, 2'000'000), std::optional<uint16_t>(0x1071));
        EXPECT_EQ(p.pc.peek16(popup.psp, popup_count), 1);
        EXPECT_EQ(p.pc.peek16(popup.psp, popup_keys), 0xFB00) << "the pop-up read the Off word";
        EXPECT_EQ(p.service_switch(), off);
    }
}

TEST_F(Ring, OtherSpecialWordsAreMarksNoProgramReads) {
    p.append({0xFA00, 0x1E61, 0xF000, 0xFFFF, 0xFCFC, 0x3062});
    EXPECT_EQ(read(2), (std::vector<uint16_t>{0x1E61, 0x3062}));
    EXPECT_EQ(p.capture_switch(), on_capture);
    // A mark as the last word: the read waits for the next key.
    p.append({0xFA00});
    p.pc.queue_press(emupc::key_of('w'), 3000);
    EXPECT_EQ(p.keyboard(0x00).ax(), emupc::key_of('w'));
}

// Key scripts with marks ("<ky>" gives FA00h) at the start, in the middle,
// at the end and alone, read as most programs read: a peek, then a read of
// what the peek showed. The peek drops the marks it finds at head, so no
// program sees one, and no read waits for a key that a peek promised.
struct MarkCase {
    const char* script;
    const char* keys;  // what a program gets
};
const MarkCase mark_cases[] = {
    {"<ky>abcdefghi", "abcdefghi"},
    {"abcd<ky>efghi", "abcdefghi"},
    {"abc<ky><ky><ky>defghi", "abcdefghi"},
    {"abcdefghi<ky>", "abcdefghi"},
    {"a<ky>b<ky>c<ky>", "abc"},
    {"<ky><ky><ky>", ""},
};
constexpr struct {
    uint8_t peek, read;
} peek_and_read[] = {{0x01, 0x00}, {0x11, 0x10}};

TEST(Marks, PeekThenReadNeverMeetsAMark) {
    for (const MarkCase& c : mark_cases) {
        for (auto functions : peek_and_read) {
            SCOPED_TRACE(std::string(c.script) + " with function " + std::to_string(functions.peek));
            Pileup p;
            p.pc.files().write("KEYS.TXT", c.script);
            p.install("FKEYS.TXT");
            std::vector<uint16_t> got;
            for (int turn = 0; turn < 20; ++turn) {
                emupc::Regs peek = p.keyboard(functions.peek);
                if (peek.zf()) break;
                EXPECT_LT(peek.ax(), 0xF000);
                emupc::Regs key = p.keyboard(functions.read);
                EXPECT_EQ(key.ax(), peek.ax()) << "the read gave another key than the peek showed";
                got.push_back(key.ax());
            }
            EXPECT_EQ(got, chars_of(c.keys));
            EXPECT_TRUE(p.ring().empty());
        }
    }
}

// The same through a real program, PEEKREAD.COM, which peeks and reads
// until a peek finds nothing and writes down what each peek and read gave.
TEST(Marks, AProgramThatPeeksAndReadsGetsEveryKeyAndEnds) {
    const std::filesystem::path peekread = std::filesystem::path(DOS_TOOLS_DIR) / "PEEKREAD.COM";
    for (const MarkCase& c : mark_cases) {
        for (const char* args : {"", "E"}) {
            SCOPED_TRACE(std::string(c.script) + " " + args);
            Pileup p;
            p.pc.files().write("KEYS.TXT", c.script);
            p.install("FKEYS.TXT");
            auto r = p.pc.run(peekread, args, 5'000'000);
            ASSERT_EQ(r.ending, emupc::Ending::exited) << p.pc.last_failure();
            EXPECT_EQ(r.exit_code, 0);
            auto record = p.pc.files().read("READ.BIN");
            ASSERT_TRUE(record);
            std::vector<uint16_t> expected;
            for (uint16_t key : chars_of(c.keys)) expected.insert(expected.end(), {key, key});
            std::vector<uint16_t> got;
            for (size_t at = 0; at + 1 < record->size(); at += 2)
                got.push_back(uint16_t(uint8_t((*record)[at]) | uint8_t((*record)[at + 1]) << 8));
            EXPECT_EQ(got, expected) << "peeked and read keys, in turn";
        }
    }
}

// A peek that drops marks answers like any other: every register but AX
// as it was, DF included, ZF from its own test and interrupts on.
TEST(Marks, APeekOverMarksKeepsEveryOtherRegister) {
    const struct {
        std::vector<uint16_t> words;
        bool key;
    } cases[] = {
        {{0xFA00, 0xF000, 0xFFFF, 0x1E61}, true},
        {{0xFA00, 0xFCFC}, false},
    };
    for (const auto& c : cases) {
        Pileup p;
        p.install();
        p.append(c.words);
        emupc::Regs in = caller_registers(0x0603);  // IF, DF and CF set
        emupc::Regs out = p.keyboard(0x01, in);
        EXPECT_EQ(out.zf(), !c.key);
        EXPECT_TRUE(out.interrupts_enabled());
        if (c.key) {
            EXPECT_EQ(out.ax(), 0x1E61);
        }
        emu_test::expect_registers(in, out, {.eax = 0xFFFF0000, .eflags = 0x0400});
        EXPECT_EQ(p.ring(), c.key ? std::vector<uint16_t>{0x1E61} : std::vector<uint16_t>{});
    }
}

TEST_F(Ring, WhileOffEveryFunctionReachesThePreviousHandler) {
    p.control(1);
    p.pc.type("ab");
    EXPECT_EQ(p.ring().size(), 0u);
    EXPECT_EQ(p.pc.bios_buffer(), keys_of("ab"));
    emupc::Regs peek = p.keyboard(0x01);  // the BIOS answers from its own buffer
    EXPECT_FALSE(peek.zf());
    EXPECT_EQ(peek.ax(), emupc::key_of('a'));
    EXPECT_EQ(p.keyboard(0x10).ax(), emupc::key_of('a'));
    EXPECT_EQ(p.keyboard(0x00).ax(), emupc::key_of('b'));
}

// Every register but the result comes back as the caller set it, 32-bit
// halves, segment registers and the direction flag included.
TEST_F(Ring, ReadsKeepEveryOtherRegister) {
    p.pc.type("ab");
    for (uint8_t function : {0x00, 0x01, 0x02}) {
        SCOPED_TRACE(int(function));
        emupc::Regs in = caller_registers(0x0603);  // IF, DF and CF set
        emupc::Regs out = p.keyboard(function, in);
        // The peek answers in ZF and sets IF; DF comes back from every read.
        constexpr uint32_t df = 0x0400;
        emu_test::expect_registers(in, out, {.eax = 0xFFFF0000, .eflags = function == 0x01 ? df : 0x0FD5});
    }
}

// The interrupted code may have any flags, the direction flag set among
// them (a backward copy): the keystroke still moves its one key, forwards
// through the BIOS buffer, and nothing else.
TEST_F(Ring, KeystrokesKeepEveryRegisterOfTheInterruptedCode) {
    for (uint32_t flags : {0x0202u, 0x0602u, 0x0ED7u}) {
        SCOPED_TRACE(flags);
        // A key read that waits is the interrupted code: the keystroke's
        // interrupt comes in the middle of its wait.
        p.pc.queue_press(emupc::key_of('m'), 2000);
        emupc::Regs in = caller_registers(flags);
        emupc::Regs out = p.keyboard(0x00, in);
        EXPECT_EQ(out.ax(), emupc::key_of('m'));
        emu_test::expect_registers(in, out, {.eax = 0xFFFF0000});
        EXPECT_TRUE(p.ring().empty());
        EXPECT_TRUE(p.pc.bios_buffer().empty());
    }
}

}  // namespace
