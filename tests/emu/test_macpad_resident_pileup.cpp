// MACPAD with PILEUP resident, installed in either order: PILEUP's keyboard
// service always ends up behind MACPAD's interception, so the macros go
// into PILEUP's key ring while it is On, into the BIOS buffer while it is
// Off, and the menu and learning work as without PILEUP.
#include "tests/emu/macpad_resident_support.h"
#include "tests/emu/pileup_support.h"

#include <iostream>

using namespace macpad_resident_test;
using emupc::Ending;
using emupc::Lock;
using pileup_test::pileup;

namespace {

enum class Order { pileup_first, macpad_first };
const char* name_of(Order order) { return order == Order::pileup_first ? "PileupFirst" : "MacpadFirst"; }
void PrintTo(Order order, std::ostream* os) { *os << name_of(order); }

const std::string install_macpad_later = "MACPAD.EXE must be installed after PILEUP.EXE for its macros to work.\r\n";

uint32_t far_at(emupc::Pc& pc, uint16_t segment, uint16_t offset) {
    return uint32_t(pc.peek16(segment, uint16_t(offset + 2))) << 16 | pc.peek16(segment, offset);
}

struct Both : Resident {
    const uint32_t bios_int16 = int16_vector();  // before either program
    const uint32_t bios_int11 = far_at(pc, 0, 0x44);
    std::string pileup_said;                     // PILEUP's installation output

    explicit Both(Order order) {
        if (order == Order::macpad_first) install();
        install_pileup();
        if (order == Order::pileup_first) install();
    }
    // MACPAD first, then another program's pass-through hook on INT 16h,
    // then PILEUP.
    struct HookedAboveMacpad {};
    explicit Both(HookedAboveMacpad) {
        install();
        hook_int16_above();
        install_pileup();
    }

    void install_pileup() {
        auto r = pc.run(pileup, "RUN");
        EXPECT_EQ(r.ending, Ending::stayed_resident) << r.stdout_text << r.fault;
        pileup_said = r.stdout_text;
    }
    // PILEUP's append (function 4) of `keys`, from the scratch area.
    void append(const std::vector<uint16_t>& keys) {
        const uint16_t scratch = pc.scratch_segment();
        for (size_t i = 0; i < keys.size(); ++i) pc.poke16(scratch, uint16_t(2 * i), keys[i]);
        pc.poke16(scratch, uint16_t(2 * keys.size()), 0);
        emupc::Regs in = emu_test::service_call(macpad_test::pileup_signature, 4);
        in.ds = scratch;
        auto appended = pc.call_interrupt(0x11, in);
        ASSERT_TRUE(appended);
        ASSERT_EQ(appended->dx(), keys.size());
    }
    void pileup_command(const char* args) {
        auto r = pc.run(pileup, args);
        EXPECT_EQ(r.ending, Ending::exited) << r.stdout_text << r.fault;
    }
    uint16_t pileup_segment() {
        auto out = pc.call_interrupt(0x11, emu_test::service_call(macpad_test::pileup_signature, 0));
        EXPECT_TRUE(out);
        return out ? out->cx() : 0;
    }
    uint32_t int16_vector() { return uint32_t(pc.peek16(0, 0x5A)) << 16 | pc.peek16(0, 0x58); }

    // A far jump to the vector as it stands, at the start of the scratch
    // area, made the INT 16h vector.
    void hook_int16_above() {
        const uint16_t s = pc.scratch_segment();
        const uint32_t previous = int16_vector();
        pc.poke8(s, 0, 0xEA);
        pc.poke16(s, 1, uint16_t(previous));
        pc.poke16(s, 3, uint16_t(previous >> 16));
        pc.poke16(0, 0x58, 0);
        pc.poke16(0, 0x5A, s);
    }
};

class MacpadWithPileup : public testing::TestWithParam<Order> {};

INSTANTIATE_TEST_SUITE_P(EitherOrder, MacpadWithPileup, testing::Values(Order::pileup_first, Order::macpad_first),
                         [](const testing::TestParamInfo<Order>& info) { return name_of(info.param); });

TEST_P(MacpadWithPileup, LearnsAndPlaysThroughTheRing) {
    Both m(GetParam());
    m.learn(key::F5, {k('d'), k('i'), k('r')});
    m.lock(Lock::num);
    m.type({key::F5});
    EXPECT_EQ(m.read(1), std::vector<uint16_t>{k('d')});
    EXPECT_TRUE(m.pc.bios_buffer().empty()) << "the rest waits in PILEUP's ring";
    EXPECT_EQ(m.read(2), (std::vector<uint16_t>{k('i'), k('r')}));
    m.type({key::F5});
    EXPECT_EQ(m.read(3), (std::vector<uint16_t>{k('d'), k('i'), k('r')}));
}

TEST_P(MacpadWithPileup, WhilePileupIsOffTheBiosBufferTakesTheMacro) {
    Both m(GetParam());
    m.learn(key::F5, {k('d'), k('i'), k('r')});
    m.pileup_command("OFF");
    m.lock(Lock::num);
    m.type({key::F5});
    EXPECT_EQ(m.read(1), std::vector<uint16_t>{k('d')});
    EXPECT_EQ(m.pc.bios_buffer(), (std::vector<uint16_t>{k('i'), k('r')}));
    EXPECT_EQ(m.read(2), (std::vector<uint16_t>{k('i'), k('r')}));
    m.pileup_command("ON");
    m.type({key::F5});
    EXPECT_EQ(m.read(3), (std::vector<uint16_t>{k('d'), k('i'), k('r')}));
}

// A macro goes to the head of the ring: right after its trigger, ahead of
// the keys typed behind it, and none of its keys is tested again.
TEST_P(MacpadWithPileup, AMacroComesAheadOfTheKeysInTheRing) {
    const uint16_t x = k('x'), y = k('y'), a = k('a');
    const struct {
        const char* what;
        std::vector<uint16_t> body, typed, read;
    } cases[] = {
        {"a key behind", {a, F6}, {key::F5, x}, {a, F6, x}},
        {"keys ahead and behind", {a, F6}, {x, key::F5, y}, {x, a, F6, y}},
        {"the macro holds its trigger", {a, key::F5}, {key::F5, x}, {a, key::F5, x}},
        {"the macro holds the hot key", {a, alt_m}, {key::F5, x, y}, {a, alt_m, x, y}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Both m(GetParam());
        m.add_macro(key::F5, c.body);
        m.add_macro(F6, {k('z')});
        m.lock(Lock::num);
        const std::string row = m.row(0);
        for (uint16_t key : c.typed) m.pc.press(key);
        m.beeps();
        EXPECT_EQ(m.read(c.read.size()), c.read);
        EXPECT_EQ(m.beeps(), 0);
        EXPECT_EQ(m.row(0), row) << "the menu did not open";
        m.type({F6});
        EXPECT_EQ(m.read(1), std::vector<uint16_t>{k('z')}) << "after the macro keys are tested again";
    }
}

// The ring takes the whole macro or none of it: F5 waits in the ring with
// `behind` keys after it, and once F5 is read there is room for 511 minus
// those; a macro of three keys then plays, or F5 comes as itself with a
// beep.
TEST_P(MacpadWithPileup, ANearlyFullRingTakesTheWholeMacroOrNone) {
    for (int behind : {507, 508, 509, 510}) {
        SCOPED_TRACE(behind);
        Both m(GetParam());
        m.add_macro(key::F5, {k('a'), k('b'), k('c')});
        m.lock(Lock::num);
        m.type({key::F5});
        m.append(std::vector<uint16_t>(size_t(behind), k('x')));
        const bool plays = 511 - behind >= 3;
        m.beeps();
        std::vector<uint16_t> expected = plays ? std::vector<uint16_t>{k('a'), k('b'), k('c')}
                                               : std::vector<uint16_t>{key::F5};
        expected.insert(expected.end(), size_t(behind), k('x'));
        EXPECT_EQ(m.read(expected.size()), expected);
        EXPECT_EQ(m.beeps(), plays ? 0 : 1);
    }
}

// Once a macro's keys are thrown away before they are read, the keys typed
// next are the user's and are tested: the hot key opens the menu and a
// trigger plays. Three ways lose the keys: PILEUP's flush chord, PILEUP
// OFF (which empties the ring), and a program that empties the BIOS buffer
// (with PILEUP Off, where the macro went).
TEST_P(MacpadWithPileup, KeysTypedAfterADiscardedMacroAreTested) {
    std::vector<uint16_t> body;
    for (char c : std::string("abcdefghijklmno")) body.push_back(k(c));
    enum class Way { chord, pileup_off, bios_emptied };
    for (Way way : {Way::chord, Way::pileup_off, Way::bios_emptied}) {
        SCOPED_TRACE(int(way));
        Both m(GetParam());
        m.add_macro(key::F5, body);
        if (way == Way::bios_emptied) m.pileup_command("OFF");
        m.lock(Lock::num);
        m.type({key::F5});
        ASSERT_EQ(m.read(1), std::vector<uint16_t>{k('a')});
        switch (way) {
        case Way::chord:
            m.pc.hold(emupc::Shift::ctrl);
            m.pc.hold(emupc::Shift::left_shift);
            m.pc.release(emupc::Shift::left_shift);
            m.pc.release(emupc::Shift::ctrl);
            break;
        case Way::pileup_off: m.pileup_command("OFF"); break;
        case Way::bios_emptied: m.pc.poke16(0x40, 0x1A, m.pc.peek16(0x40, 0x1C)); break;
        }
        m.type({alt_m, ctrl_2, k('q')});
        EXPECT_EQ(m.read(1), std::vector<uint16_t>{k('q')}) << "the menu opened and ^@ closed it";
        m.type({key::F5});
        EXPECT_EQ(m.read(15), body) << "the trigger plays";
    }
}

TEST_P(MacpadWithPileup, TheMenuAndItsKeysPassThroughPileup) {
    Both m(GetParam());
    m.type({alt_m, key::F5, k('a'), alt_m, F6, k('b'), ctrl_2, key::enter});
    EXPECT_EQ(m.read(3), (std::vector<uint16_t>{k('a'), k('b'), key::enter}));
    EXPECT_EQ(m.triggers(), (std::vector<uint16_t>{key::F5, F6}));
    // F6 waits in the ring, not in the BIOS buffer: F5 plays ahead of it,
    // and then F6 plays.
    m.lock(Lock::num);
    m.type({key::F5, F6});
    m.beeps();
    EXPECT_EQ(m.read(2), (std::vector<uint16_t>{k('a'), k('b')}));
    EXPECT_EQ(m.beeps(), 0);
}

TEST_P(MacpadWithPileup, ReadsKeepEveryRegisterButAx) {
    Both m(GetParam());
    m.add_macro(key::F5, {k('a'), k('b')});
    m.lock(Lock::num);
    m.type({key::F5});
    const emupc::Regs in = marked(0x00, 0x0A83);
    for (uint16_t expected : {k('a'), k('b')}) {
        auto out = m.pc.call_interrupt(0x16, in, 20'000'000);
        ASSERT_TRUE(out);
        expect_kept(in, *out, expected);
    }
}

// The resident stack with PILEUP's keyboard service in the chain: the
// deepest use, a beep inside a key read of the menu.
TEST_P(MacpadWithPileup, ResidentStackDepth) {
    Both m(GetParam());
    const uint16_t s = m.segment();
    const uint16_t bottom = macpad_test::symbol("resident_stack"), top = macpad_test::symbol("resident_stack_top");
    m.pc.poke(s, bottom, std::string(top - bottom, '\xA5'));
    m.learn(key::F5, {k('a')});
    m.add_long_macro(F7);
    m.pileup_command("OFF");  // keys wait in the BIOS buffer: no room there, the beep
    m.lock(Lock::num);
    m.type({alt_m, F7, k('q'), k('k'), ctrl_2, key::enter});
    ASSERT_EQ(m.read(1), std::vector<uint16_t>{key::enter});
    const std::string stack = m.pc.peek(s, bottom, top - bottom);
    const size_t used = stack.size() - stack.find_first_not_of('\xA5');
    std::cout << "MACPAD resident stack with PILEUP: " << used << " of " << stack.size() << " bytes used\n";
    EXPECT_LT(used + 128, stack.size());
}

TEST_P(MacpadWithPileup, EachAnswersItsOwnPresenceCall) {
    Both m(GetParam());
    for (uint16_t signature : {macpad_test::pileup_signature, macpad_test::macpad_signature}) {
        auto out = m.pc.call_interrupt(0x11, emu_test::service_call(signature, 0));
        ASSERT_TRUE(out);
        EXPECT_NE(out->cx(), 0);
        EXPECT_EQ(out->bx(), 4);
        EXPECT_EQ(m.pc.peek16(out->cx(), 4), 0) << "CX:BX is the version word";
    }
}

// The chain as either order leaves it: programs reach MACPAD's
// interception, MACPAD reads through PILEUP's keyboard service, and PILEUP
// (while Off) passes on to the handler that was there before both.
TEST_P(MacpadWithPileup, PileupsServiceLiesBehindMacpad) {
    Both m(GetParam());
    const uint16_t macpad = m.segment(), pileup = m.pileup_segment();
    EXPECT_EQ(m.int16_vector(), uint32_t(macpad) << 16 | macpad_test::symbol("macpad_int16_entry"));
    EXPECT_EQ(far_at(m.pc, macpad, macpad_test::symbol("previous_int16")),
              uint32_t(pileup) << 16 | pileup_test::symbol("keyboard_service"));
    EXPECT_EQ(far_at(m.pc, pileup, pileup_test::symbol("previous_int16")), m.bios_int16);
    EXPECT_EQ(m.pileup_said.find(install_macpad_later), std::string::npos) << m.pileup_said;
    // INT 11h the same way, so that MACPAD is above PILEUP on both of its
    // vectors and either can be removed first.
    EXPECT_EQ(far_at(m.pc, 0, 0x44), uint32_t(macpad) << 16 | macpad_test::symbol("macpad_int11_entry"));
    EXPECT_EQ(far_at(m.pc, macpad, macpad_test::symbol("previous_int11")),
              uint32_t(pileup) << 16 | pileup_test::symbol("control_entry"));
    EXPECT_EQ(far_at(m.pc, pileup, pileup_test::symbol("previous_int11")), m.bios_int11);
}

// Another program hooked INT 16h after MACPAD: PILEUP cannot get behind
// MACPAD, so it goes in front of the chain and says in one line why the
// macros stop while it is On. Everything else works.
TEST(MacpadWithPileupAndAnotherHook, PileupSaysMacpadMustComeAfterItAndWorksOn) {
    Both m(Both::HookedAboveMacpad{});
    EXPECT_TRUE(m.pileup_said.ends_with("\r\n\r\n" + install_macpad_later)) << m.pileup_said;
    EXPECT_EQ(m.pileup_said.find(install_macpad_later), m.pileup_said.size() - install_macpad_later.size());
    const uint16_t pileup = m.pileup_segment();
    EXPECT_EQ(m.int16_vector(), uint32_t(pileup) << 16 | pileup_test::symbol("keyboard_service"));
    EXPECT_EQ(far_at(m.pc, pileup, pileup_test::symbol("previous_int16")), uint32_t(m.pc.scratch_segment()) << 16);

    m.add_macro(key::F5, {k('a'), k('b')});
    m.lock(Lock::num);
    m.type({key::F5, k('x')});
    EXPECT_TRUE(m.pc.bios_buffer().empty()) << "both keys wait in PILEUP's ring";
    EXPECT_EQ(m.read(2), (std::vector<uint16_t>{key::F5, k('x')})) << "MACPAD sees no key while PILEUP is On";

    m.pileup_command("OFF");
    m.type({key::F5});
    EXPECT_EQ(m.read(2), (std::vector<uint16_t>{k('a'), k('b')}));
    m.pileup_command("ON");
    m.type({key::F5});
    EXPECT_EQ(m.read(1), std::vector<uint16_t>{key::F5});

    for (uint16_t signature : {macpad_test::pileup_signature, macpad_test::macpad_signature}) {
        auto out = m.pc.call_interrupt(0x11, emu_test::service_call(signature, 0));
        ASSERT_TRUE(out);
        EXPECT_EQ(out->bx(), 4);
        EXPECT_EQ(m.pc.peek16(out->cx(), 4), 0);
    }
}

}  // namespace
