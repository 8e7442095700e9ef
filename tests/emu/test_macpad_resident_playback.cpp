// MACPAD's key-read interception in the emulated PC: when a trigger plays
// its macro, what the keys of a macro are exempt from, and what a program
// sees of the interception (registers, flags, its own stack).
#include "tests/emu/macpad_resident_support.h"

using namespace macpad_resident_test;
using emupc::Lock;
using emupc::Regs;

namespace {

// F5 plays "ab".
void with_macro(Resident& m, const char* options = "RUN") {
    m.install(options);
    m.add_macro(key::F5, {k('a'), k('b')});
}

std::vector<uint16_t> ab() { return {k('a'), k('b')}; }

TEST(MacpadPlayback, TheActivationLock) {
    struct Case {
        const char* options;
        std::initializer_list<Lock> locks;
        bool plays;
    };
    const Case cases[] = {
        {"RUN", {}, false},
        {"RUN", {Lock::num}, true},
        {"RUN", {Lock::num, Lock::insert}, true},
        {"RUN", {Lock::num, Lock::caps}, false},
        {"RUN", {Lock::num, Lock::scroll}, false},
        {"RUN", {Lock::caps}, false},
        {"KS", {Lock::scroll}, true},
        {"KS", {Lock::scroll, Lock::num}, false},
        {"KS", {Lock::num}, false},
        {"KC", {Lock::caps}, true},
        {"KC", {Lock::caps, Lock::scroll}, false},
        {"KC", {Lock::num}, false},
    };
    for (const Case& c : cases) {
        Resident m;
        with_macro(m, c.options);
        std::string locks;
        for (Lock l : c.locks) {
            // The Insert key is also a key: its state alone is set.
            if (l == Lock::insert) {
                m.pc.set_shift_flags(uint8_t(m.pc.shift_flags() | uint8_t(l)));
            } else {
                m.lock(l);
            }
            locks += std::to_string(int(l)) + " ";
        }
        SCOPED_TRACE(std::string(c.options) + " with locks " + locks);
        m.type({key::F5});
        EXPECT_EQ(m.read(c.plays ? 2 : 1), c.plays ? ab() : std::vector<uint16_t>{key::F5});
    }
}

TEST(MacpadPlayback, TheLockAndShiftKeysMayBeHeld) {
    Resident m;
    with_macro(m);
    m.lock(Lock::num);
    m.pc.hold(emupc::Shift::left_shift);
    m.type({key::F5});
    EXPECT_EQ(m.read(2), ab());
}

// The macro's keys go to the head of the BIOS buffer: right after the
// trigger, ahead of the keys typed behind it, and none of them is tested
// again. Without room for the whole macro the trigger comes as itself,
// with a beep.
TEST(MacpadPlayback, AMacroComesAheadOfTheKeysTypedBehindItsTrigger) {
    const uint16_t x = k('x'), y = k('y'), a = k('a');
    std::vector<uint16_t> thirteen(13, x), fourteen(14, x);
    struct Case {
        const char* what;
        std::vector<uint16_t> body, typed, read;
        int beeps;
    };
    auto then = [](std::vector<uint16_t> front, const std::vector<uint16_t>& back) {
        front.insert(front.end(), back.begin(), back.end());
        return front;
    };
    const Case cases[] = {
        {"a key behind", ab(), {key::F5, x}, {a, k('b'), x}, 0},
        {"keys ahead and behind", ab(), {x, key::F5, y}, {x, a, k('b'), y}, 0},
        {"the macro holds its trigger", {a, key::F5}, {key::F5, x}, {a, key::F5, x}, 0},
        {"the macro holds the hot key", {a, alt_m}, {key::F5, x, y}, {a, alt_m, x, y}, 0},
        {"room for the macro and no more", ab(), then({key::F5}, thirteen), then(ab(), thirteen), 0},
        {"room for one key of two", ab(), then({key::F5}, fourteen), then({key::F5}, fourteen), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Resident m;
        m.install();
        m.add_macro(key::F5, c.body);
        m.lock(Lock::num);
        const std::string row = m.row(0);
        for (uint16_t key : c.typed) m.pc.press(key);
        m.beeps();
        EXPECT_EQ(m.read(c.read.size()), c.read);
        EXPECT_EQ(m.beeps(), c.beeps);
        EXPECT_EQ(m.row(0), row) << "the menu did not open";
        m.type({key::F5});
        EXPECT_EQ(m.read(c.body.size()), c.body) << "the trigger plays again, tested again";
    }
}

// The macro goes to the head of the buffer that the words at 0040:0080 and
// 0040:0082 give when they hold head and tail, else of the one at 001Eh:
// head starts at the buffer's first slot, so the macro's keys wrap to its
// last slots. Nothing outside that buffer and its head word is written: the
// standard place stays as it was when the buffer lies elsewhere, and so
// does the video mode byte.
TEST(MacpadPlayback, TheMacroGoesIntoTheBufferWhereverItsEndsAre) {
    namespace bda = emupc::bda;
    const struct {
        const char* what;
        bool end_words;        // the BIOS keeps its buffer where the words say
        uint16_t start, end;   // the words
        uint16_t first, past;  // the buffer the BIOS uses
        int behind;            // keys typed after F5
        bool plays;
    } cases[] = {
        {"the standard place", true, 0x1E, 0x3E, 0x1E, 0x3E, 1, true},
        {"zeroed ends, as before the AT", false, 0, 0, 0x1E, 0x3E, 1, true},
        {"moved by the BIOS", true, 0xA0, 0xC0, 0xA0, 0xC0, 1, true},
        {"a moved buffer of 4 slots, room for the macro", true, 0xA0, 0xA8, 0xA0, 0xA8, 1, true},
        {"a moved buffer of 4 slots, room for one key", true, 0xA0, 0xA8, 0xA0, 0xA8, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        emupc::Config config;
        config.buffer_end_words = c.end_words;
        Resident m(config);
        with_macro(m);
        m.lock(Lock::num);
        m.pc.poke16(bda::segment, bda::buffer_start, c.start);
        m.pc.poke16(bda::segment, bda::buffer_end, c.end);
        m.pc.poke16(bda::segment, bda::buffer_head, c.first);
        m.pc.poke16(bda::segment, bda::buffer_tail, c.first);
        const std::string standard = m.pc.peek(bda::segment, 0x1E, 0x20);
        const uint8_t video_mode = m.pc.peek8(bda::segment, bda::video_mode);
        std::vector<uint16_t> behind;
        for (int i = 0; i < c.behind; ++i) behind.push_back(k(char('w' + i)));
        m.pc.press(key::F5);
        for (uint16_t key : behind) m.pc.press(key);
        m.beeps();
        std::vector<uint16_t> expected = c.plays ? ab() : std::vector<uint16_t>{key::F5};
        expected.insert(expected.end(), behind.begin(), behind.end());
        EXPECT_EQ(m.read(expected.size()), expected);
        EXPECT_EQ(m.beeps(), c.plays ? 0 : 1);
        EXPECT_EQ(m.pc.peek16(bda::segment, bda::buffer_start), c.start) << "the words stay as they were";
        EXPECT_EQ(m.pc.peek16(bda::segment, bda::buffer_end), c.end);
        if (c.first != 0x1E) {
            EXPECT_EQ(m.pc.peek(bda::segment, 0x1E, 0x20), standard);
        }
        // Twenty triggers more, each with a key behind it.
        for (int i = 0; i < 20; ++i) {
            m.type({key::F5, k('q')});
            EXPECT_EQ(m.read(3), (std::vector<uint16_t>{k('a'), k('b'), k('q')})) << i;
            const uint16_t head = m.pc.peek16(bda::segment, bda::buffer_head);
            EXPECT_TRUE(head >= c.first && head < c.past) << std::hex << head;
        }
        EXPECT_EQ(m.pc.peek8(bda::segment, bda::video_mode), video_mode);
        if (c.first != 0x1E) {
            EXPECT_EQ(m.pc.peek(bda::segment, 0x1E, 0x20), standard);
        }
    }
}

TEST(MacpadPlayback, LookingAheadSeesTheTriggerItself) {
    Resident m;
    with_macro(m);
    m.lock(Lock::num);
    m.type({key::F5});
    for (uint8_t function : {0x01, 0x11}) {
        Regs in;
        in.eax = uint32_t(function) << 8;
        auto out = m.pc.call_interrupt(0x16, in);
        ASSERT_TRUE(out);
        EXPECT_FALSE(out->zf());
        EXPECT_EQ(out->ax(), key::F5);
    }
    EXPECT_EQ(m.read(2), ab());
}

// The separate cursor keys carry E0h for function 10h and 00h for function
// 00h: the queued keys and the menu's reads follow the function served.
TEST(MacpadPlayback, EnhancedReadsAreFollowedByEnhancedReads) {
    Resident m;
    m.install();
    m.add_macro(key::F5, {key::up, key::down});
    m.lock(Lock::num);
    m.type({key::F5});
    EXPECT_EQ(m.read(2, 0x10), (std::vector<uint16_t>{key::up, key::down}));
    m.type({key::F5});
    EXPECT_EQ(m.read(2, 0x00), (std::vector<uint16_t>{key::pad_up, key::pad_down}));

    m.type({alt_m, key::left, ctrl_2, key::enter});
    EXPECT_EQ(m.read(1, 0x10), std::vector<uint16_t>{key::enter});
    EXPECT_EQ(m.trigger(1), key::left) << "the menu read the trigger with function 10h";
}

TEST(MacpadPlayback, TheKeysOfAMacroAreNeverTestedAgain) {
    Resident m;
    m.install();
    m.add_macro(key::F5, {key::F5, alt_m, ctrl_2, key::F1});  // itself, the hot key, ^@
    m.add_macro(key::F1, {k('z')});
    m.lock(Lock::num);
    const std::string row = m.row(0);
    m.type({key::F5});
    EXPECT_EQ(m.read(4), (std::vector<uint16_t>{key::F5, alt_m, ctrl_2, key::F1}));
    EXPECT_EQ(m.row(0), row) << "the menu did not open";
    m.type({key::F1});
    EXPECT_EQ(m.read(1), std::vector<uint16_t>{k('z')}) << "after the macro keys are tested again";
}

// A read of function 00h shows the keys of the 101-key keyboard in their
// 84-key form, and 10h clears the mark F0h: a macro's key read in that form
// is still its key, and the trigger and the hot key behind it are not tested.
TEST(MacpadPlayback, AMacrosKeysInTheFormTheReadGivesAreNotTested) {
    constexpr uint16_t pad_enter = 0xE00D, pad_slash = 0xE02F, alt_bracket = 0x1AF0;
    Resident m;
    m.install();
    m.add_macro(key::F5, {key::up, key::F1, alt_m, pad_enter, key::F1, pad_slash, alt_m});
    m.add_macro(key::F2, {alt_bracket, key::F1, alt_m});
    m.add_macro(key::F1, {k('z')});
    m.lock(Lock::num);
    const std::string row = m.row(0);
    m.type({key::F5});
    EXPECT_EQ(m.read(7, 0x00), (std::vector<uint16_t>{key::pad_up, key::F1, alt_m, key::enter, key::F1, 0x352F, alt_m}));
    m.type({key::F5});
    EXPECT_EQ(m.read(7, 0x10), (std::vector<uint16_t>{key::up, key::F1, alt_m, pad_enter, key::F1, pad_slash, alt_m}));
    m.type({key::F2});
    EXPECT_EQ(m.read(3, 0x10), (std::vector<uint16_t>{0x1A00, key::F1, alt_m}));
    EXPECT_EQ(m.row(0), row) << "the menu did not open";
    m.type({key::F1});
    EXPECT_EQ(m.read(1), std::vector<uint16_t>{k('z')}) << "after the macro keys are tested again";
}

TEST(MacpadPlayback, AbortKeyOutsideLearningIsAnOrdinaryKey) {
    Resident m;
    m.install();
    m.lock(Lock::num);
    m.type({ctrl_2});
    EXPECT_EQ(m.read(1), std::vector<uint16_t>{ctrl_2});
    m.add_macro(ctrl_2, {k('a')});  // only a loaded file can make it a trigger
    m.type({ctrl_2});
    EXPECT_EQ(m.read(1), std::vector<uint16_t>{k('a')});
}

TEST(MacpadPlayback, FifteenKeysFillTheBiosBuffer) {
    Resident m;
    m.install();
    std::vector<uint16_t> keys;
    for (char c : std::string("abcdefghijklmno")) keys.push_back(k(c));
    m.add_macro(key::F5, {});
    for (int i = 0; i < 15; ++i) m.set_table_word(uint16_t(320 + 2 * i), keys[i]);
    m.set_table_word(350, 0x1234);  // the next body's first word is not played
    m.add_macro(key::F1, {});
    m.set_table_word(350, 0x1234);
    m.lock(Lock::num);
    m.type({key::F5});
    EXPECT_EQ(m.read(15), keys);
    EXPECT_EQ(m.body(0), keys) << "the table is as it was";
}

// A key typed while the macro is put into the BIOS buffer must not be
// overwritten: whenever it comes, the reads give the macro and then the
// key.
TEST(MacpadPlayback, AKeyTypedWhileTheMacroIsQueuedIsNotLost) {
    std::set<std::string> outcomes;
    for (uint64_t after = 0; after < 1000; after += 4) {
        Resident m;
        with_macro(m);
        m.lock(Lock::num);
        m.type({key::F5});
        m.pc.queue_press(k('x'), after);
        std::vector<uint16_t> got = m.read(2);
        const std::vector<uint16_t> last = m.read(1);
        ASSERT_EQ(last.size(), 1u) << "the key that came after " << after << " instructions is lost";
        got.push_back(last[0]);
        ASSERT_EQ(got, (std::vector<uint16_t>{k('a'), k('b'), k('x')})) << "key arriving after " << after;
        outcomes.insert("macro, then the key");
        EXPECT_EQ(m.pc.dropped_keys(), 0u);
    }
    EXPECT_EQ(outcomes, std::set<std::string>{"macro, then the key"});
}

// A keystroke at every instruction of a read whose trigger's macro fits the
// BIOS buffer with no slot to spare. Before the macro's keys are committed
// the keystroke takes one slot of that room: the hand-off measures again
// and, the room gone, gives the trigger itself with a beep. After, the
// buffer is full until a key is read: the BIOS drops it, or it waits behind
// the macro's keys. Never does the macro go over it or around it.
TEST(MacpadPlayback, AKeystrokeInTheHandOffToABufferWithRoomForTheMacroAlone) {
    const uint16_t x = k('x'), z = k('z');
    auto fresh = [] {
        auto m = std::make_unique<Resident>();
        with_macro(*m);
        m->lock(Lock::num);
        m->pc.press(key::F5);
        for (int i = 0; i < 13; ++i) m->pc.press(k('x'));
        m->beeps();
        return m;
    };
    uint64_t length;
    {
        auto m = fresh();
        ASSERT_EQ(m->read(1), std::vector<uint16_t>{k('a')});
        length = m->pc.last_measure().elapsed;
    }
    std::vector<uint16_t> refused = {key::F5}, played = ab();
    refused.insert(refused.end(), 13, x);
    refused.push_back(z);
    played.insert(played.end(), 13, x);
    std::set<std::string> met;
    for (uint64_t at = 0; at <= length + 20; ++at) {
        auto m = fresh();
        m->pc.queue_press(z, at);
        const std::vector<uint16_t> got = m->read(15);
        const std::vector<uint16_t> left = m->pc.bios_buffer();
        if (!got.empty() && got[0] == key::F5) {
            ASSERT_EQ(got, refused) << "at instruction " << at;
            EXPECT_EQ(m->beeps(), 1) << at;
            EXPECT_TRUE(left.empty()) << at;
            met.insert("refused");
        } else {
            ASSERT_EQ(got, played) << "at instruction " << at;
            const bool dropped = m->pc.dropped_keys() == 1;
            EXPECT_EQ(left, dropped ? std::vector<uint16_t>{} : std::vector<uint16_t>{z}) << at;
            met.insert(dropped ? "played, the key dropped" : "played, the key behind");
        }
        EXPECT_LE(m->pc.dropped_keys(), 1u) << at;
    }
    EXPECT_EQ(met, (std::set<std::string>{"refused", "played, the key dropped", "played, the key behind"}));
}

TEST(MacpadPlayback, TheBeepDrivesTheSpeakerAndGivesPort61Back) {
    for (uint8_t port61 : {0x00, 0x4C, 0x30}) {
        Resident m;
        with_macro(m);
        m.lock(Lock::num);
        m.pc.set_port61(port61);
        m.type_crowded(key::F5);
        const size_t from = m.pc.port_writes().size();
        EXPECT_EQ(m.read(1), std::vector<uint16_t>{key::F5});
        std::vector<std::pair<uint16_t, uint8_t>> writes;
        for (size_t i = from; i < m.pc.port_writes().size(); ++i) {
            writes.emplace_back(m.pc.port_writes()[i].port, m.pc.port_writes()[i].value);
        }
        const std::vector<std::pair<uint16_t, uint8_t>> expected = {
            {0x43, 0xB6}, {0x42, 0x33}, {0x42, 0x05}, {0x61, uint8_t(port61 | 3)}, {0x61, port61}};
        EXPECT_EQ(writes, expected);
        EXPECT_EQ(m.pc.port61(), port61);
        EXPECT_EQ(m.pc.timer2_divisor(), 0x0533);
    }
}

// While the tone sounds, the INT 16h handler installed at that moment (here
// a probe put in front of MACPAD after it went resident) gets function FDh
// with AL = FFh, BX = 0 and CX = 2; the probe notes them and passes every
// call on.
TEST(MacpadPlayback, TheBeepAnnouncesItselfThroughTheVectorOfThatMoment) {
    Resident m;
    with_macro(m);
    m.lock(Lock::num);
    constexpr uint16_t probe = 0x8000;  // free conventional memory
    constexpr uint16_t noted_ax = 0x20, noted_bx = 0x22, noted_cx = 0x24, calls = 0x26, previous = 0x28;
    const std::string code = {
        '\x80', '\xFC', '\xFD',                  // cmp ah, 0FDh
        '\x75', '\x13',                          // jne pass
        '\x2E', '\xA3', noted_ax, 0,              // mov [cs:noted_ax], ax
        '\x2E', '\x89', '\x1E', noted_bx, 0,      // mov [cs:noted_bx], bx
        '\x2E', '\x89', '\x0E', noted_cx, 0,      // mov [cs:noted_cx], cx
        '\x2E', '\xFE', '\x06', calls, 0,         // inc byte [cs:calls]
        '\x2E', '\xFF', '\x2E', previous, 0,      // pass: jmp far [cs:previous]
    };
    m.pc.poke(probe, 0, code);
    m.pc.poke16(probe, previous, m.pc.peek16(0, 0x58));
    m.pc.poke16(probe, previous + 2, m.pc.peek16(0, 0x5A));
    m.pc.poke8(probe, calls, 0);
    m.pc.poke16(0, 0x58, 0);
    m.pc.poke16(0, 0x5A, probe);

    m.type_crowded(key::F5);
    EXPECT_EQ(m.read(1), std::vector<uint16_t>{key::F5}) << "no room: the trigger comes with a beep";
    EXPECT_EQ(m.beeps(), 1);
    EXPECT_EQ(m.pc.peek8(probe, calls), 1);
    EXPECT_EQ(m.pc.peek16(probe, noted_ax), 0xFDFF);
    EXPECT_EQ(m.pc.peek16(probe, noted_bx), 0);
    EXPECT_EQ(m.pc.peek16(probe, noted_cx), 2);
}

TEST(MacpadPlayback, ABeepAtMidnightEndsAtTheRollover) {
    Resident m;
    with_macro(m);
    m.lock(Lock::num);
    m.pc.set_tick_count(0x1800AF);
    m.type_crowded(key::F5);
    EXPECT_EQ(m.read(1), std::vector<uint16_t>{key::F5});
    EXPECT_LT(m.pc.tick_count(), 5u) << "the count started again";
    EXPECT_TRUE(m.pc.midnight_flag()) << "the beep's clock reads leave the day's turn for DOS";
}

// Every way through a read: the registers but AX and the flags come back.
TEST(MacpadPlayback, ReadsKeepEveryRegisterButAx) {
    struct Path {
        const char* what;
        std::initializer_list<uint16_t> typed;
        uint16_t key;
    };
    const Path paths[] = {
        {"an ordinary key", {k('q')}, k('q')},
        {"a trigger: the macro's first key, after the service calls", {key::F5}, k('a')},
        {"a trigger without room for its macro: the beep",
         {key::F5, k('q'), k('q'), k('q'), k('q'), k('q'), k('q'), k('q'), k('q'), k('q'), k('q'), k('q'), k('q'),
          k('q'), k('q')},
         key::F5},
        {"the menu, closed with ^@", {alt_m, ctrl_2, k('q')}, k('q')},
        {"learning", {alt_m, F6}, 0},
    };
    for (uint8_t function : {0x00, 0x10}) {
        for (uint32_t flags : {0x0202u, 0x0A83u, 0x02D7u}) {
            for (const Path& p : paths) {
                SCOPED_TRACE(std::string(p.what) + ", function " + std::to_string(function) + ", flags " +
                             std::to_string(flags));
                Resident m;
                with_macro(m);
                m.lock(Lock::num);
                m.type(p.typed);
                uint16_t key = p.key;
                if (!key) {  // learning: the key typed is recorded and returned
                    m.type({k('r')});
                    key = k('r');
                }
                const Regs in = marked(function, flags);
                auto out = m.pc.call_interrupt(0x16, in, 20'000'000);
                ASSERT_TRUE(out);
                expect_kept(in, *out, key);
                if (p.key == k('a')) {
                    auto second = m.pc.call_interrupt(0x16, in, 20'000'000);
                    ASSERT_TRUE(second);
                    expect_kept(in, *second, k('b'));
                }
            }
        }
    }
}

// Functions other than 00h and 10h reach the BIOS as if MACPAD were not
// there: the same registers come back as from a machine without it.
TEST(MacpadPlayback, OtherFunctionsPassUntouched) {
    for (uint8_t function : {0x01, 0x02, 0x05, 0x11, 0x12, 0xFD}) {
        for (bool waiting : {false, true}) {
            SCOPED_TRACE("function " + std::to_string(function) + (waiting ? " with a key waiting" : ""));
            Resident bare, with;
            with_macro(with);
            for (Resident* m : {&bare, &with}) {
                m->lock(Lock::num);
                if (waiting) m->type({key::F5});
            }
            Regs in = marked(function, 0x0203);
            in.ecx = 0xC1C21E61;
            auto a = bare.pc.call_interrupt(0x16, in);
            auto b = with.pc.call_interrupt(0x16, in);
            ASSERT_TRUE(a && b);
            emu_test::expect_registers(*a, *b, {.ebp = 0, .segments = false});
            EXPECT_EQ(bare.pc.bios_buffer(), with.pc.bios_buffer());
        }
    }
}

// The interception and the menu run on the resident copy's stack: of the
// program's stack a read through MACPAD, with the menu, learning and a
// macro, uses no more than a read from the BIOS alone does, but for the
// previous handler's call (flags and return address) below the interrupt's
// frame, where the read waits for its key.
TEST(MacpadPlayback, TheProgramsStackHoldsOnlyWhatTheBiosReadNeeds) {
    const uint16_t ss = 0x0050, top = 0x0B00;  // the emulated PC's foreground stack
    const std::string pattern(0x300, '\x5A');
    auto depth = [&](Resident& m) {
        const std::string stack = m.pc.peek(ss, top - 0x300, 0x300);
        return stack.size() - stack.find_first_not_of('\x5A');
    };
    Resident bare;
    bare.pc.poke(ss, top - 0x300, pattern);
    bare.type_slowly({k('a')});
    EXPECT_EQ(bare.read(1), std::vector<uint16_t>{k('a')});

    Resident m;
    with_macro(m);
    m.lock(Lock::num);
    m.pc.poke(ss, top - 0x300, pattern);
    m.type_slowly({alt_m, F6, k('a'), ctrl_2, F6});
    EXPECT_EQ(m.read(2), (std::vector<uint16_t>{k('a'), k('a')}));
    std::cout << "program stack used by a read: " << depth(bare) << " bytes from the BIOS alone, " << depth(m)
              << " through MACPAD\n";
    EXPECT_LE(depth(m), depth(bare) + 6);
}

}  // namespace
