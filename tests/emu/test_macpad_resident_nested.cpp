// Key reads from inside an interrupt: a pop-up program (popup.asm) reads a
// key from its keyboard interrupt, on its own stack or on the one it
// interrupted, while a program waits in MACPAD's key read. Such a read is
// served like any other: macros, the hot key and the lock apply to it, and
// both callers get every register back. While MACPAD is at work with
// interrupts on (the menu's screen work, a beep, a hand-off to PILEUP) the
// read is passed on unserved, even when it comes on MACPAD's own stack.
#include "tests/emu/macpad_resident_support.h"

#include "common/resident_header.h"
#include "macpad/resident/working_state.h"

#include <memory>

using namespace macpad_resident_test;
using emupc::Lock;
using emupc::Regs;

namespace {

const std::filesystem::path popup_com = std::filesystem::path(DOS_TOOLS_DIR) / "POPUP.COM";

// The pop-up's fixed places (popup.asm).
namespace at {
constexpr uint16_t armed = 0x103, function = 0x104, skip = 0x106, in_place = 0x107, count = 0x108, changed = 0x10A,
                   keys = 0x10C, read_ss = 0x12C;
}

struct WithPopup : Resident {
    uint16_t popup = 0;

    // MACPAD with F5 -> "ab", then the pop-up.
    explicit WithPopup(emupc::Config config = {}) : Resident(config) {
        install();
        add_macro(key::F5, {k('a'), k('b')});
        auto r = pc.run(popup_com);
        EXPECT_EQ(r.ending, emupc::Ending::stayed_resident) << r.fault;
        popup = r.psp;
    }
    // The next `reads` keyboard interrupts after `skip` more make the
    // pop-up read a key with `function`.
    void arm(uint8_t reads = 1, uint8_t skip = 0, uint8_t function = 0x00) {
        pc.poke8(popup, at::armed, reads);
        pc.poke8(popup, at::skip, skip);
        pc.poke8(popup, at::function, function);
    }
    // The pop-up reads on whatever stack its interrupt came on.
    void read_in_place() { pc.poke8(popup, at::in_place, 1); }
    uint16_t popup_read_ss() { return pc.peek16(popup, at::read_ss); }
    std::vector<uint16_t> popup_keys() {
        std::vector<uint16_t> got;
        for (uint16_t i = 0; i < pc.peek16(popup, at::count); ++i) {
            got.push_back(pc.peek16(popup, uint16_t(at::keys + 2 * i)));
        }
        return got;
    }
    uint16_t popup_registers_changed() { return pc.peek16(popup, at::changed); }

    // One read by the program, with marks in its registers; its key, after
    // checking that every other register came back.
    std::optional<uint16_t> program_read(uint8_t function = 0x00) {
        const Regs in = marked(function, 0x0A83);
        auto out = pc.call_interrupt(0x16, in, 20'000'000);
        if (!out) return std::nullopt;
        expect_kept(in, *out, out->ax());
        return out->ax();
    }
};

struct Case {
    const char* what;
    bool lock;
    std::vector<uint16_t> typed;    // while the program waits, the first arming the pop-up
    std::vector<uint16_t> popup;    // what the pop-up reads
    std::vector<uint16_t> program;  // what the program's reads give afterwards
};

TEST(MacpadNestedRead, IsServedLikeAnyOther) {
    const Case cases[] = {
        {"a trigger plays its macro; the program reads the rest", true, {key::F5}, {k('a')}, {k('b')}},
        {"without the lock the trigger is itself", false, {key::F5, k('q')}, {key::F5}, {k('q')}},
        {"the hot key opens the menu, whose new trigger learns the keys of both",
         false,
         {alt_m, F6, k('x'), k('y'), ctrl_2, key::enter},
         {k('x')},
         {k('y'), key::enter}},
    };
    for (uint8_t function : {0x00, 0x10}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", function " + std::to_string(function));
            WithPopup m;
            if (c.lock) m.lock(Lock::num);
            m.arm(1, 0, function);
            m.type_slowly(c.typed);
            std::vector<uint16_t> program;
            while (program.size() < c.program.size()) {
                auto key = m.program_read(function);
                if (!key) break;
                program.push_back(*key);
            }
            EXPECT_EQ(m.popup_keys(), c.popup);
            EXPECT_EQ(program, c.program);
            EXPECT_EQ(m.popup_registers_changed(), 0);
        }
    }
    // What the hot key's case learned.
    WithPopup m;
    m.arm();
    m.type_slowly({alt_m, F6, k('x'), k('y'), ctrl_2, key::enter});
    for (int i = 0; i < 2; ++i) m.program_read();
    EXPECT_EQ(m.triggers(), (std::vector<uint16_t>{key::F5, F6}));
    EXPECT_EQ(m.body(1), body_of({k('x'), k('y')}));
}

// The menu reads with the function of the read that opened it, not with
// that of a read from inside an interrupt that came in between: the up key
// of the separate block becomes the trigger as function 00h reports it.
TEST(MacpadNestedRead, TheMenuKeepsTheFunctionOfTheReadThatOpenedIt) {
    WithPopup m;
    m.arm(1, 0, 0x10);
    m.type_slowly({k('x'), alt_m, key::up, ctrl_2, k('q')});
    EXPECT_EQ(m.program_read(0x00), k('q'));
    EXPECT_EQ(m.popup_keys(), std::vector<uint16_t>{k('x')});
    EXPECT_EQ(m.triggers(), (std::vector<uint16_t>{key::F5, key::pad_up}));
}

// While the menu waits for a key, a read from inside an interrupt is served
// too; the hot key then comes back to it as a key, as to the menu itself.
TEST(MacpadNestedRead, WhileTheMenuWaitsTheHotKeyIsAKey) {
    WithPopup m;
    m.arm(1, 2);  // past the make and break of the hot key that opens the menu
    m.type_slowly({alt_m, alt_m, ctrl_2, k('q')});
    EXPECT_EQ(m.program_read(), k('q'));
    EXPECT_EQ(m.popup_keys(), std::vector<uint16_t>{alt_m});
    EXPECT_EQ(m.popup_registers_changed(), 0);
    EXPECT_EQ(m.triggers(), std::vector<uint16_t>{key::F5}) << "the menu never saw the second hot key";
}

// A read from inside an interrupt while the program's read waits for the
// key after the menu closed: the pop-up's key is learned and given to it,
// and the program's key that comes next is still tested, so it is learned
// too; the pop-up's step does not decide for it.
TEST(MacpadNestedRead, TheKeyAfterANestedReadsStepIsTestedToo) {
    for (uint8_t function : {0x00, 0x10}) {
        SCOPED_TRACE(int(function));
        WithPopup m;
        m.arm(1, 4, function);  // past the makes and breaks of the hot key and the new trigger
        m.type_slowly({alt_m, F6, k('x'), k('y'), ctrl_2, key::enter});
        EXPECT_EQ(m.program_read(function), k('y'));
        EXPECT_EQ(m.program_read(function), key::enter);
        EXPECT_EQ(m.popup_keys(), std::vector<uint16_t>{k('x')});
        EXPECT_EQ(m.popup_registers_changed(), 0);
        EXPECT_EQ(m.triggers(), (std::vector<uint16_t>{key::F5, F6}));
        EXPECT_EQ(m.body(1), body_of({k('x'), k('y')}));
    }
}

// A macro played into a read of the menu, and the pop-up's read at one
// moment after another while the menu then works with interrupts on (the
// screen, after the key that chose the new trigger): such a read is passed
// on unserved, but a key of the macro that it takes still counts, so every
// key the program reads after the menu is tested, here learned; only the
// macro's keys go unlearned.
TEST(MacpadNestedRead, AMacroKeyThatAnUnservedReadTakesIsCounted) {
    constexpr uint64_t start = 1000;
    std::set<std::string> met;
    for (uint64_t d = 0; d < 20'000; d += 250) {
        WithPopup m;
        m.lock(Lock::num);
        m.type({alt_m});
        m.arm(1, 2);                        // past the make and break of F5
        m.pc.queue_press(key::F5, start);  // at the first prompt: a, the new trigger, then b
        m.pc.queue_press(k('p'), start + d);
        m.type_slowly({k('q'), ctrl_2, key::enter});
        std::vector<uint16_t> program;
        while (auto key = m.program_read()) program.push_back(*key);
        const std::vector<uint16_t> popup = m.popup_keys();
        ASSERT_EQ(popup.size(), 1u) << d;
        ASSERT_GE(program.size(), 2u) << d;
        EXPECT_EQ(std::vector<uint16_t>(program.end() - 2, program.end()), (std::vector<uint16_t>{k('q'), key::enter}))
            << d;
        const std::vector<uint16_t> body = m.body(1);
        for (uint16_t key : program) {
            if (key == k('b') || key == key::enter) continue;
            EXPECT_NE(std::ranges::count(body, key), 0) << "not learned, p typed at " << d;
        }
        EXPECT_EQ(m.popup_registers_changed(), 0) << d;
        if (HasFailure()) break;
        if (popup[0] == k('b') && m.triggers().at(1) == k('a')) met.insert("the macro's key");
    }
    EXPECT_EQ(met.size(), 1u) << "the pop-up took the macro's second key while the menu worked";
}

// How deep the resident stack goes when a read from inside an interrupt
// opens the menu while the program waits, and a beep sounds inside one of
// the menu's reads (a trigger typed there with another key waiting, and
// no room for its macro).
TEST(MacpadNestedRead, ResidentStackDepth) {
    WithPopup m;
    m.add_long_macro(F7);
    const uint16_t s = m.segment();
    const uint16_t bottom = macpad_test::symbol("resident_stack"), top = macpad_test::symbol("resident_stack_top");
    m.pc.poke(s, bottom, std::string(top - bottom, '\xA5'));
    m.lock(Lock::num);
    m.arm();
    m.pc.queue_press(alt_m, 100'000);
    m.pc.queue_press(F7, 300'000);
    m.pc.queue_press(k('q'), 300'000);
    m.type_slowly({k('k'), ctrl_2, k('x'), k('y')}, 500'000);
    EXPECT_EQ(m.program_read(), k('y'));
    EXPECT_EQ(m.popup_keys(), std::vector<uint16_t>{k('x')});
    EXPECT_EQ(m.beeps(), 1);
    const std::string stack = m.pc.peek(s, bottom, top - bottom);
    const size_t used = stack.size() - stack.find_first_not_of('\xA5');
    std::cout << "MACPAD resident stack, menu opened by a read from inside an interrupt: " << used << " of "
              << stack.size() << " bytes used\n";
    EXPECT_LT(used + 128, stack.size());
}

// A key typed at every instruction boundary of a read from inside an
// interrupt that plays a macro: whenever it comes, the pop-up gets the
// macro's first key and the program the rest and then the key, which the
// macro goes ahead of; nothing is lost and every register of both comes
// back.
TEST(MacpadNestedRead, AKeyAtEveryInstructionOfTheNestedRead) {
    constexpr uint64_t start = 1000;
    auto fresh = [] {
        auto m = std::make_unique<WithPopup>();
        m->lock(Lock::num);
        m->arm();
        m->pc.queue_press(key::F5, start);
        return m;
    };
    uint64_t length;
    {
        auto m = fresh();
        ASSERT_EQ(m->program_read(), k('b'));
        length = m->pc.last_measure().elapsed;
    }
    ASSERT_GT(length, start);
    for (uint64_t at = start; at <= length + 20; ++at) {
        auto m = fresh();
        m->pc.queue_press(k('x'), at);
        auto first = m->program_read();
        ASSERT_TRUE(first) << "a key lost, typed at instruction " << at;
        const std::vector<uint16_t> popup = m->popup_keys();
        EXPECT_EQ(popup, std::vector<uint16_t>{k('a')}) << at;
        EXPECT_EQ(*first, k('b')) << at;
        EXPECT_EQ(m->program_read(), k('x')) << "typed at instruction " << at;
        EXPECT_EQ(m->beeps(), 0) << at;
        EXPECT_EQ(m->popup_registers_changed(), 0) << at;
        EXPECT_EQ(m->pc.dropped_keys(), 0u) << at;
        if (HasFailure()) break;
    }
    std::printf("[ measure  ] nested read: keys at instructions %llu to %llu\n", (unsigned long long)start,
                (unsigned long long)(length + 20));
}

// The pop-up's read, its key p typed at every instruction boundary of the
// program's next read (and 20 beyond) on a machine that `fresh` makes: the
// program reads until it would wait, and what it and the pop-up got between
// them must be what `expected` gives for the machine and the instruction
// count at which p was typed. Each time the pop-up reads exactly once, both
// callers keep every register and no key is dropped.
struct Sweep {
    uint64_t length = 0;           // of the program's read without the pop-up
    std::set<uint16_t> popup_got;  // every key the pop-up got
};
template <class Fresh, class Expected>
Sweep popup_at_every_instruction(const Fresh& fresh, const Expected& expected) {
    Sweep sweep;
    {
        auto m = fresh();
        EXPECT_TRUE(m->program_read()) << "the read comes back";
        sweep.length = m->pc.last_measure().elapsed;
    }
    for (uint64_t at = 0; at <= sweep.length + 20; ++at) {
        auto m = fresh();
        const uint64_t typed_at = m->pc.instructions() + at;
        m->pc.queue_press(k('p'), at);
        std::multiset<uint16_t> got;
        while (auto key = m->program_read()) got.insert(*key);
        const std::vector<uint16_t> popup = m->popup_keys();
        EXPECT_EQ(popup.size(), 1u) << at;
        got.insert(popup.begin(), popup.end());
        EXPECT_EQ(got, expected(*m, typed_at)) << "the pop-up came at instruction " << at;
        EXPECT_EQ(m->popup_registers_changed(), 0) << at;
        EXPECT_EQ(m->pc.dropped_keys(), 0u) << at;
        if (testing::Test::HasFailure()) break;
        sweep.popup_got.insert(popup[0]);
    }
    return sweep;
}

// The pop-up's read at every instruction boundary of a program's read that
// beeps (a trigger with another key waiting and no room for its macro):
// served while the program's
// read waits, passed on while the beep sounds; either way each key reaches
// exactly one of the two and every register of both comes back.
TEST(MacpadNestedRead, APopUpAtEveryInstructionOfARead) {
    const emupc::Config quick_ticks{.instructions_per_tick = 300};
    auto fresh = [&] {
        auto m = std::make_unique<WithPopup>(quick_ticks);
        m->add_long_macro(F7);
        m->lock(Lock::num);
        m->type({F7, k('q')});
        m->arm();
        return m;
    };
    std::set<std::string> met;
    const Sweep sweep = popup_at_every_instruction(fresh, [&](WithPopup& m, uint64_t typed_at) {
        const emupc::Beep& beep = m.pc.beeps().at(0);
        met.insert(beep.on_at <= typed_at && typed_at < beep.off_at ? "during the beep" : "outside it");
        return std::multiset<uint16_t>{F7, k('q'), k('p')};
    });
    EXPECT_EQ(met.size(), 2u) << "the pop-up came both during the beep and outside it";
    std::printf("[ measure  ] pop-up at instructions 0 to %llu of a read\n", (unsigned long long)(sweep.length + 20));
}

// The pop-up's read at every instruction boundary of a program's read whose
// key is looked up among 128 triggers, a scan that runs with interrupts on:
// a key that is none of them, and the trigger in the last slot, whose macro
// then plays. Passed on unserved during the scan, served elsewhere, the
// pop-up's read takes exactly one key, no key is lost or comes twice, and
// every register of both callers comes back. A trigger that the pop-up
// reads while its own key waits plays too, its macro ahead of that key:
// nothing beeps.
TEST(MacpadNestedRead, APopUpAtEveryInstructionOfTheLookup) {
    constexpr uint16_t last_trigger = 0x0080;  // Alt with 128 on the keypad
    struct LookupCase {
        const char* what;
        uint16_t typed;
        std::multiset<uint16_t> keys;  // what the program and the pop-up get between them
    };
    const LookupCase cases[] = {
        {"a key that is no trigger", k('q'), {k('q'), k('p')}},
        {"the trigger in slot 127", last_trigger, {k('a'), k('b'), k('p')}},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto fresh = [&] {
            auto m = std::make_unique<WithPopup>();
            for (uint16_t i = 1; i < 127; ++i) m->add_macro(uint16_t(last_trigger - 127 + i), {k('z')});
            m->add_macro(last_trigger, {k('a'), k('b')});
            m->lock(Lock::num);
            m->type({c.typed});
            m->arm();
            return m;
        };
        const Sweep sweep = popup_at_every_instruction(fresh, [&](WithPopup& m, uint64_t) {
            EXPECT_EQ(m.beeps(), 0);
            return c.keys;
        });
        EXPECT_GT(sweep.length, 128u) << "the scan is part of the read";
        EXPECT_TRUE(sweep.popup_got.count(k('p'))) << "the pop-up came while the program's key was tested";
        EXPECT_GT(sweep.popup_got.size(), 1u) << "and before its read took its key";
    }
}

// The pop-up's read at every instruction boundary of a program's read
// that takes the last key of a macro, a trigger itself: through the entry's
// own read (the macro's second key), and through the read that follows the
// hand-off (a macro of one key). Whichever read takes the macro's key gets
// it as a key, and the pop-up's key goes to the other; the trigger in the
// macro never plays. A pop-up that reads the trigger typed while its own
// key waits gets the macro's first key, ahead of its own: nothing beeps.
TEST(MacpadNestedRead, APopUpAtEveryInstructionOfAReadOfAMacrosLastKey) {
    struct LastKeyCase {
        const char* what;
        std::initializer_list<uint16_t> body;  // of F6, the trigger typed
        std::vector<uint16_t> before;          // what the program reads first
    };
    const LastKeyCase cases[] = {
        {"the macro's second key", {k('a'), key::F5}, {k('a')}},
        {"a macro of one key", {key::F5}, {}},
    };
    for (const LastKeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto fresh = [&] {
            auto m = std::make_unique<WithPopup>();
            m->add_macro(F6, c.body);
            m->lock(Lock::num);
            m->type({F6});
            for (uint16_t expected : c.before) EXPECT_EQ(m->program_read(), expected);
            m->arm();
            return m;
        };
        const Sweep sweep = popup_at_every_instruction(
            fresh, [](WithPopup& m, uint64_t) {
                EXPECT_EQ(m.beeps(), 0);
                return std::multiset<uint16_t>{key::F5, k('p')};
            });
        EXPECT_TRUE(sweep.popup_got.count(k('p'))) << "the pop-up came after the macro's key was taken";
        EXPECT_TRUE(sweep.popup_got.count(key::F5)) << "and before";
    }
}

// A program hooked INT 16h after MACPAD that answers some reads itself, as
// a key stuffer with keys of its own does: here the second read with AH =
// 00h, the menu's first, gets x from it and never reaches MACPAD. The menu
// goes on as ever (x becomes a trigger, y is learned), and once it has
// closed, a pop-up's read at every instruction of a later lookup, which
// runs with interrupts on, is passed on as any: MACPAD does not take it
// for a read of the menu that is long over.
TEST(MacpadNestedRead, AMenuReadThatAnotherHookAnsweredIsOverWhenTheMenuCloses) {
    auto fresh = [] {
        auto m = std::make_unique<WithPopup>();
        // At the scratch area: cmp ah,0; jne chain; cmp byte [cs:20h],0;
        // je chain; dec byte [cs:20h]; jnz chain; mov ax,[cs:22h]; iret;
        // chain: jmp far [cs:24h].
        const uint16_t s = m->pc.scratch_segment();
        m->pc.poke(s, 0,
                   std::string("\x80\xFC\x00\x75\x14\x2E\x80\x3E\x20\x00\x00\x74\x0C\x2E\xFE\x0E\x20\x00"
                               "\x75\x05\x2E\xA1\x22\x00\xCF\x2E\xFF\x2E\x24\x00",
                               30));
        m->pc.poke8(s, 0x20, 2);
        m->pc.poke16(s, 0x22, k('x'));
        m->pc.poke16(s, 0x24, m->pc.peek16(0, 0x58));
        m->pc.poke16(s, 0x26, m->pc.peek16(0, 0x5A));
        m->pc.poke16(0, 0x58, 0);
        m->pc.poke16(0, 0x5A, s);
        m->type({alt_m, k('y'), ctrl_2, key::enter});
        EXPECT_EQ(m->program_read(), k('y'));
        EXPECT_EQ(m->program_read(), key::enter);
        EXPECT_EQ(m->triggers(), (std::vector<uint16_t>{key::F5, k('x')}));
        EXPECT_EQ(m->body(1), body_of({k('y')}));
        m->lock(Lock::num);
        m->type({k('q')});
        m->arm();
        return m;
    };
    const Sweep sweep =
        popup_at_every_instruction(fresh, [](WithPopup&, uint64_t) { return std::multiset<uint16_t>{k('q'), k('p')}; });
    EXPECT_TRUE(sweep.popup_got.count(k('p'))) << "the pop-up came during the lookup";
}

// A pop-up that reads on the stack its interrupt came on, at every
// instruction boundary of a program's read that plays a macro: a read that
// comes on MACPAD's resident stack (MACPAD works with interrupts on while
// it asks for PILEUP's ring) gets the key as the BIOS has it, and the
// macro still goes whole to the program; elsewhere every key reaches
// exactly one of the two. Served there, the pop-up's trigger would play its
// own macro in the middle of the program's.
TEST(MacpadNestedRead, AReadOnTheResidentStackIsPassedOn) {
    constexpr uint64_t start = 1000;
    auto fresh = [] {
        auto m = std::make_unique<WithPopup>();
        m->lock(Lock::num);
        m->arm(1, 2);  // past the make and break of the program's trigger
        m->read_in_place();
        m->pc.queue_press(key::F5, start);
        return m;
    };
    uint64_t length;
    {
        auto m = fresh();
        ASSERT_EQ(m->program_read(), k('a'));
        length = m->pc.last_measure().elapsed;
    }
    std::set<std::string> met;
    for (uint64_t at = start; at <= length + 20; ++at) {
        auto m = fresh();
        m->pc.queue_press(key::F5, at);
        std::vector<uint16_t> program;
        while (auto key = m->program_read()) program.push_back(*key);
        const std::vector<uint16_t> popup = m->popup_keys();
        ASSERT_EQ(popup.size(), 1u) << at;
        if (m->popup_read_ss() == m->segment()) {
            EXPECT_EQ(popup, std::vector<uint16_t>{key::F5}) << "read on the resident stack at instruction " << at;
            EXPECT_EQ(program, (std::vector<uint16_t>{k('a'), k('b')})) << at;
            met.insert("resident stack");
        } else {
            std::multiset<uint16_t> got(program.begin(), program.end());
            got.insert(popup.begin(), popup.end());
            const std::multiset<uint16_t> played_once = {key::F5, k('a'), k('b')};
            const std::multiset<uint16_t> played_twice = {k('a'), k('b'), k('a'), k('b')};
            EXPECT_TRUE(got == played_once || got == played_twice) << "the pop-up came at instruction " << at;
            met.insert("another stack");
        }
        EXPECT_EQ(m->popup_registers_changed(), 0) << at;
        if (HasFailure()) break;
    }
    EXPECT_EQ(met.size(), 2u) << "the pop-up read both on the resident stack and on another";
}

}  // namespace

// The menu marks its own read, and only a read on the resident stack can be
// it. A program hooked in front of MACPAD that turns interrupts on before it
// passes the menu's read on lets a pop-up's read come in between the mark
// and MACPAD's entry, on the pop-up's own stack: that read is passed on
// unserved (a trigger comes as itself), and the mark and the count of
// MACPAD's work stay for the menu's read that follows. Taken for the menu's,
// it would run MACPAD's steps on the pop-up's stack.
TEST(MacpadNestedRead, AReadOnAnotherStackWhileTheMenuMarksItsReadIsPassedOn) {
    Resident m;
    m.install();
    m.add_macro(key::F5, {k('a'), k('b')});
    m.lock(Lock::num);
    const uint16_t s = m.segment();
    const uint8_t menu_mark = uint8_t(state_bit::menu_open | state_bit::menu_reading);
    m.pc.poke8(s, offsetof(ResidentHeader, state_byte), menu_mark);
    m.pc.poke16(s, macpad_test::symbol("busy"), 1);
    m.type({key::F5});
    const Regs in = marked(0x00, 0x0A83);
    auto out = m.pc.call_interrupt(0x16, in, 2'000'000);
    ASSERT_TRUE(out) << "the read comes back";
    EXPECT_EQ(out->ax(), key::F5);
    expect_kept(in, *out, out->ax());
    EXPECT_EQ(m.pc.peek8(s, offsetof(ResidentHeader, state_byte)), menu_mark);
    EXPECT_EQ(m.pc.peek16(s, macpad_test::symbol("busy")), 1);
}
