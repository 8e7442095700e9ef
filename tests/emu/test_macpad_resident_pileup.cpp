// MACPAD with PILEUP resident in front of the BIOS (PILEUP installed first):
// the macros go into PILEUP's key ring while it is On, into the BIOS buffer
// while it is Off.
#include "tests/emu/macpad_resident_support.h"

#include <iostream>

using namespace macpad_resident_test;
using emupc::Ending;
using emupc::Lock;

namespace {

const std::filesystem::path pileup = macpad_test::dos_folder / "PILEUP.EXE";

struct Both : Resident {
    Both() {
        auto r = pc.run(pileup, "RUN");
        EXPECT_EQ(r.ending, Ending::stayed_resident) << r.stdout_text << r.fault;
        install();
    }
    void pileup_command(const char* args) {
        auto r = pc.run(pileup, args);
        EXPECT_EQ(r.ending, Ending::exited) << r.stdout_text << r.fault;
    }
};

TEST(MacpadWithPileup, LearnsAndPlaysThroughTheRing) {
    Both m;
    m.learn(key::F5, {k('d'), k('i'), k('r')});
    m.lock(Lock::num);
    m.type({key::F5});
    EXPECT_EQ(m.read(1), std::vector<uint16_t>{k('d')});
    EXPECT_TRUE(m.pc.bios_buffer().empty()) << "the rest waits in PILEUP's ring";
    EXPECT_EQ(m.read(2), (std::vector<uint16_t>{k('i'), k('r')}));
    m.type({key::F5});
    EXPECT_EQ(m.read(3), (std::vector<uint16_t>{k('d'), k('i'), k('r')}));
}

TEST(MacpadWithPileup, WhilePileupIsOffTheBiosBufferTakesTheMacro) {
    Both m;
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

// Keys already in the ring come first; the pass-through count covers the
// next reads only, so the last macro key is tested again (and plays).
TEST(MacpadWithPileup, KeysWaitingInTheRingComeFirst) {
    Both m;
    m.add_macro(key::F5, {k('a'), F6});
    m.add_macro(F6, {k('z')});
    m.lock(Lock::num);
    m.type({key::F5, k('x')});
    EXPECT_EQ(m.read(3), (std::vector<uint16_t>{k('x'), k('a'), k('z')}));
}

// A ring with room for one key takes the macro's first key only: the rest
// is lost, and the pass-through count is 1.
TEST(MacpadWithPileup, AFullRingTakesWhatFits) {
    Both m;
    m.add_macro(key::F5, {k('a'), k('b'), k('c')});
    m.lock(Lock::num);
    m.type({key::F5});
    // 510 keys behind F5 fill the ring (511 keys).
    const uint16_t scratch = m.pc.scratch_segment();
    for (int i = 0; i < 510; ++i) m.pc.poke16(scratch, uint16_t(2 * i), k('x'));
    m.pc.poke16(scratch, 1020, 0);
    emupc::Regs in = emu_test::service_call(macpad_test::pileup_signature, 4);
    in.ds = scratch;
    auto appended = m.pc.call_interrupt(0x11, in);
    ASSERT_TRUE(appended);
    ASSERT_EQ(appended->dx(), 510);
    std::vector<uint16_t> expected(510, k('x'));
    expected.push_back(k('a'));
    EXPECT_EQ(m.read(511), expected);
    m.type({k('q')});
    EXPECT_EQ(m.read(1), std::vector<uint16_t>{k('q')}) << "b and c are lost";
}

TEST(MacpadWithPileup, TheMenuAndItsKeysPassThroughPileup) {
    Both m;
    m.type({alt_m, key::F5, k('a'), alt_m, F6, k('b'), ctrl_2, key::enter});
    EXPECT_EQ(m.read(3), (std::vector<uint16_t>{k('a'), k('b'), key::enter}));
    EXPECT_EQ(m.triggers(), (std::vector<uint16_t>{key::F5, F6}));
    // F6 waits in the ring, not in the BIOS buffer: F5 plays, and F6 is
    // the key its pass-through count covers.
    m.lock(Lock::num);
    m.type({key::F5, F6});
    m.beeps();
    EXPECT_EQ(m.read(2), (std::vector<uint16_t>{F6, k('a')}));
    EXPECT_EQ(m.beeps(), 0);
}

// PILEUP serves function 00h only (10h returns at once while it is On).
TEST(MacpadWithPileup, ReadsKeepEveryRegisterButAx) {
    Both m;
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
TEST(MacpadWithPileup, ResidentStackDepth) {
    Both m;
    const uint16_t s = m.segment();
    const uint16_t bottom = macpad_test::symbol("resident_stack"), top = macpad_test::symbol("resident_stack_top");
    m.pc.poke(s, bottom, std::string(top - bottom, '\xA5'));
    m.learn(key::F5, {k('a')});
    m.pileup_command("OFF");  // keys wait in the BIOS buffer: the beep
    m.lock(Lock::num);
    m.type({alt_m, key::F5, k('q'), k('k'), ctrl_2, key::enter});
    ASSERT_EQ(m.read(1), std::vector<uint16_t>{key::enter});
    const std::string stack = m.pc.peek(s, bottom, top - bottom);
    const size_t used = stack.size() - stack.find_first_not_of('\xA5');
    std::cout << "MACPAD resident stack with PILEUP: " << used << " of " << stack.size() << " bytes used\n";
    EXPECT_LT(used + 128, stack.size());
}

TEST(MacpadWithPileup, EachAnswersItsOwnPresenceCall) {
    Both m;
    for (uint16_t signature : {macpad_test::pileup_signature, macpad_test::macpad_signature}) {
        auto out = m.pc.call_interrupt(0x11, emu_test::service_call(signature, 0));
        ASSERT_TRUE(out);
        EXPECT_NE(out->cx(), 0);
        EXPECT_EQ(out->bx(), 4);
        EXPECT_EQ(m.pc.peek16(out->cx(), 4), 0) << "CX:BX is the version word";
    }
}

}  // namespace
