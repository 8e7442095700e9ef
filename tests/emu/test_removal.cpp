// U takes PILEUP or MACPAD out of memory, in the emulated PC: the whole
// vector table and the DOS arena come back exactly as they were before the
// program was installed (its freed environment block included), in either
// order of installation and of removal; a later hook on one of its vectors
// makes it refuse and change nothing; and a fresh install works afterwards.
#include "tests/emu/macpad_resident_support.h"
#include "tests/emu/pileup_support.h"

#include <utility>

using namespace macpad_resident_test;
using emupc::Ending;
using emupc::Lock;

namespace {

enum class Program { macpad, pileup };

const std::string pileup_removed = "PILEUP.EXE is removed from memory; the keys in its buffer are dropped.\r\n";
const std::string macpad_removed_saved = "MACPAD.EXE is removed from memory, and its macros with it.\r\n";
const std::string macpad_removed =
    macpad_removed_saved + "To keep them, save them first: MACPAD Sfilename U<ntr>\r\n";
const std::string macpad_absent = "I cannot remove MACPAD.EXE when it is not in memory.\r\n";
const std::string pileup_absent = "I cannot remove PILEUP.EXE when it is not in memory.\r\n";

std::string refusal(const std::string& vector, const std::string& program, const std::string& by) {
    return vector + " was hooked after " + program + " by " + by + ".\r\nRemove that one first; " + program +
           " stays in memory.\r\n";
}

// What removal must give back.
struct State {
    std::string vectors;
    std::vector<emupc::MemoryBlock> arena;
    friend bool operator==(const State&, const State&) = default;
};

// Upper memory enough for both programs, as DOS 5 offers it with DOS=UMB.
emupc::Config upper_memory(bool offered) {
    emupc::Config c;
    if (offered) c.upper_memory_paragraphs = 0x1000;
    return c;
}

struct Machine : Resident {
    bool upper;
    explicit Machine(bool upper_memory_offered = false)
        : Resident(upper_memory(upper_memory_offered)), upper(upper_memory_offered) {}

    State state() { return {pc.peek(0, 0, 1024), pc.memory_blocks()}; }
    // The blocks of conventional memory alone.
    std::vector<emupc::MemoryBlock> low_arena() {
        std::vector<emupc::MemoryBlock> low;
        for (const auto& b : pc.memory_blocks())
            if (b.segment < 0xA000) low.push_back(b);
        return low;
    }

    emupc::RunResult run_program(Program p, std::string_view args) {
        return pc.run(p == Program::macpad ? macpad_test::macpad : pileup_test::pileup, args);
    }
    // From upper memory a program ends as any other and keeps nothing low.
    void put(Program p, std::string_view args = "RUN") {
        auto r = run_program(p, args);
        EXPECT_EQ(r.ending, upper ? Ending::exited : Ending::stayed_resident) << r.stdout_text << r.fault;
        EXPECT_EQ(r.exit_code, 0);
    }
    emupc::RunResult remove(Program p) {
        auto r = run_program(p, "U");
        EXPECT_EQ(r.ending, Ending::exited) << r.stdout_text << r.fault;
        return r;
    }
    uint16_t presence(Program p) {
        const uint16_t signature = p == Program::macpad ? macpad_test::macpad_signature : pileup_test::signature;
        auto out = pc.call_interrupt(0x11, emu_test::service_call(signature, 0));
        EXPECT_TRUE(out);
        return out ? out->cx() : 0;
    }
    uint32_t vector(uint8_t n) { return pc.peek32(0, uint16_t(4 * n)); }

    // Another program's pass-through hook: a far jump to what the vector
    // holds, at `at` in the scratch area, made the vector.
    void hook_above(uint8_t n, uint16_t at) {
        const uint16_t s = pc.scratch_segment();
        const uint32_t previous = vector(n);
        pc.poke8(s, at, 0xEA);
        pc.poke16(s, uint16_t(at + 1), uint16_t(previous));
        pc.poke16(s, uint16_t(at + 3), uint16_t(previous >> 16));
        pc.poke16(0, uint16_t(4 * n), at);
        pc.poke16(0, uint16_t(4 * n + 2), s);
    }

    // PILEUP takes every key typed while nobody reads; the BIOS alone keeps 15.
    void expect_pileup_works() {
        std::vector<uint16_t> keys;
        for (int i = 0; i < 20; ++i) keys.push_back(k(char('a' + i)));
        for (uint16_t key : keys) pc.press(key);
        EXPECT_EQ(read(20), keys);
    }
    void expect_macpad_works() {
        add_macro(key::F5, {k('x'), k('y')});
        lock(Lock::num);
        type({key::F5});
        EXPECT_EQ(read(2), (std::vector<uint16_t>{k('x'), k('y')}));
        lock(Lock::num);
    }
    void expect_works(Program p) {
        if (p == Program::macpad) expect_macpad_works();
        else expect_pileup_works();
    }
};

Program other(Program p) { return p == Program::macpad ? Program::pileup : Program::macpad; }
const std::string& removed_message(Program p) { return p == Program::macpad ? macpad_removed : pileup_removed; }

struct Scenario {
    const char* name;
    std::vector<Program> installs;
    std::vector<Program> removals;
    const char* pileup_args = "RUN";
    bool keyboard_hook_first = false;  // another program on INT 9 before either
};
void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

class Removal : public testing::TestWithParam<std::tuple<Scenario, bool>> {};

const Program M = Program::macpad, P = Program::pileup;

// Each scenario with the copies kept low and with both in upper memory.
INSTANTIATE_TEST_SUITE_P(
    EitherOrderAndPlace, Removal, testing::Combine(testing::Values(
    Scenario{"Pileup", {P}, {P}}, Scenario{"PileupWithA", {P}, {P}, "A"},
    // Without A the capture passes on to the ROM's entry, not to this hook,
    // yet U must put the hook back on INT 9.
    Scenario{"PileupOverAKeyboardHook", {P}, {P}, "RUN", true},
    Scenario{"PileupWithAOverAKeyboardHook", {P}, {P}, "A", true}, Scenario{"Macpad", {M}, {M}},
    Scenario{"PileupFirstMacpadGoesFirst", {P, M}, {M, P}}, Scenario{"PileupFirstPileupGoesFirst", {P, M}, {P, M}},
    Scenario{"MacpadFirstPileupGoesFirst", {M, P}, {P, M}},
    Scenario{"MacpadFirstMacpadGoesFirst", {M, P}, {M, P}, "RUN", true}), testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<Scenario, bool>>& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "InUpperMemory" : "Low");
    });

TEST_P(Removal, PutsBackEveryVectorAndTheArena) {
    const auto& [s, upper] = GetParam();
    Machine m(upper);
    if (s.keyboard_hook_first) m.hook_above(0x09, 0x200);
    const State before = m.state();
    const auto low_before = m.low_arena();
    for (Program p : s.installs) m.put(p, p == P ? s.pileup_args : "RUN");
    ASSERT_NE(m.state(), before);
    for (Program p : s.installs) EXPECT_EQ(m.presence(p) >= 0xA000, upper);
    if (upper) {
        EXPECT_EQ(m.low_arena(), low_before) << "nothing kept in conventional memory";
    }

    for (size_t i = 0; i < s.removals.size(); ++i) {
        const Program p = s.removals[i];
        auto r = m.remove(p);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.stdout_text, removed_message(p));
        EXPECT_EQ(m.presence(p), 0);
        if (i + 1 < s.removals.size()) {
            // The one left behind works through the chains as they are now.
            EXPECT_NE(m.presence(other(p)), 0);
            m.expect_works(other(p));
        }
    }
    EXPECT_EQ(m.state().vectors, before.vectors);
    EXPECT_EQ(m.state().arena, before.arena);
    EXPECT_TRUE(m.pc.resident_programs().empty());
    EXPECT_TRUE(m.pc.stray_writes().empty());
    EXPECT_TRUE(m.pc.unsupported_calls().empty());
}

// Another program hooked one of the copy's vectors after it: it may keep
// the copy's address, so U changes nothing and names the vector.
struct Refusal {
    const char* name;
    std::vector<Program> installs;
    uint8_t hooked;
    Program removing;
    std::string message;
};
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class RemovalRefused : public testing::TestWithParam<Refusal> {};

INSTANTIATE_TEST_SUITE_P(
    ByALaterHook, RemovalRefused,
    testing::Values(Refusal{"PileupInt9", {P}, 0x09, P, refusal("INT 09h", "PILEUP.EXE", "another program")},
                    Refusal{"PileupInt16", {P}, 0x16, P, refusal("INT 16h", "PILEUP.EXE", "another program")},
                    Refusal{"PileupInt11", {P}, 0x11, P, refusal("INT 11h", "PILEUP.EXE", "another program")},
                    Refusal{"MacpadInt16", {M}, 0x16, M, refusal("INT 16h", "MACPAD.EXE", "another program")},
                    Refusal{"MacpadInt11", {M}, 0x11, M, refusal("INT 11h", "MACPAD.EXE", "another program")},
                    // Above MACPAD, PILEUP's cells in MACPAD are no way out.
                    Refusal{"PileupBelowMacpadInt16", {M, P}, 0x16, P,
                            refusal("INT 16h", "PILEUP.EXE", "another program")},
                    Refusal{"PileupBelowMacpadInt11", {P, M}, 0x11, P,
                            refusal("INT 11h", "PILEUP.EXE", "another program")},
                    Refusal{"MacpadAbovePileupInt11", {M, P}, 0x11, M,
                            refusal("INT 11h", "MACPAD.EXE", "another program")}),
    [](const testing::TestParamInfo<Refusal>& info) { return info.param.name; });

TEST_P(RemovalRefused, ChangesNothingAndNamesTheVector) {
    const Refusal& c = GetParam();
    Machine m;
    for (Program p : c.installs) m.put(p);
    m.hook_above(c.hooked, 0x200);
    const State before = m.state();
    const uint16_t segment = m.presence(c.removing);
    auto r = m.remove(c.removing);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.stdout_text, c.message);
    EXPECT_EQ(m.state(), before);
    EXPECT_EQ(m.presence(c.removing), segment);
    m.expect_works(c.removing);
}

// MACPAD, another program's hook on INT 16h, then PILEUP, which cannot get
// below MACPAD there and goes on top: MACPAD must wait for PILEUP, and then
// still for the other program.
TEST(RemovalRefusedBelowPileup, NamesPileupThenTheOtherProgram) {
    Machine m;
    m.put(M);
    m.hook_above(0x16, 0x200);
    m.put(P);
    auto r = m.remove(M);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.stdout_text, refusal("INT 16h", "MACPAD.EXE", "PILEUP.EXE"));
    r = m.remove(P);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.stdout_text, pileup_removed);
    r = m.remove(M);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.stdout_text, refusal("INT 16h", "MACPAD.EXE", "another program"));
    m.expect_macpad_works();
}

TEST(RemovalWithoutACopy, SaysSoAndEndsWithOne) {
    for (const auto& [p, message] : {std::pair{M, macpad_absent}, std::pair{P, pileup_absent}}) {
        Machine m;
        const State before = m.state();
        auto r = m.remove(p);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_EQ(r.stdout_text, message);
        EXPECT_EQ(m.state(), before);
    }
}

// A block that the copy came to own after installation goes with it.
TEST(Removal, FreesEveryBlockTheCopyOwns) {
    Machine m;
    const State before = m.state();
    m.put(P);
    const uint16_t psp = uint16_t(m.presence(P) - emu_test::low_copy_paragraphs);
    const emupc::MemoryBlock rest = m.pc.memory_blocks().back();
    ASSERT_EQ(rest.owner, 0);
    // Cut 16 paragraphs for the copy off the free block at the end.
    const uint16_t mcb = uint16_t(rest.segment - 1), behind = uint16_t(rest.segment + 16);
    namespace field = emupc::mcb;
    m.pc.poke8(mcb, field::type, field::more);
    m.pc.poke16(mcb, field::owner, psp);
    m.pc.poke16(mcb, field::paragraphs, 16);
    m.pc.poke8(behind, field::type, field::last);
    m.pc.poke16(behind, field::owner, 0);
    m.pc.poke16(behind, field::paragraphs, uint16_t(rest.paragraphs - 17));
    auto r = m.remove(P);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(m.state(), before);
}

// A copy that kept no INT 9 vector (a build from before U) cannot be
// removed: U would put a null vector on INT 9.
TEST(Removal, PileupWithoutAKeptKeyboardVectorStays) {
    Machine m;
    m.put(P);
    m.pc.poke(m.presence(P), 6, std::string(4, '\0'));
    const State before = m.state();
    auto r = m.remove(P);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.stdout_text, pileup_test::other_version);
    EXPECT_EQ(m.state(), before);
    m.expect_pileup_works();
}

TEST(Removal, AFreshInstallWorksAfterwards) {
    for (auto [p, upper] : {std::pair{M, false}, std::pair{P, false}, std::pair{M, true}, std::pair{P, true}}) {
        Machine m(upper);
        auto first = m.run_program(p, "RUN");
        ASSERT_EQ(first.ending, upper ? Ending::exited : Ending::stayed_resident);
        const uint16_t segment = m.presence(p);
        EXPECT_EQ(m.remove(p).exit_code, 0);
        auto again = m.run_program(p, "RUN");
        ASSERT_EQ(again.ending, first.ending) << again.stdout_text;
        EXPECT_EQ(again.stdout_text, first.stdout_text) << "the banner";
        EXPECT_EQ(again.kept_paragraphs, first.kept_paragraphs);
        EXPECT_EQ(m.presence(p), segment) << "the same place as the first copy";
        m.expect_works(p);
    }
}

// S before U keeps the macros: the save acts where it stands on the line,
// and the message does not tell to save what was just saved.
TEST(Removal, MacpadSavesFirstWhenToldSo) {
    Machine m;
    m.put(M);
    m.add_macro(key::F5, {k('x'), k('y')});
    auto r = m.run_program(M, "SKEEP.MAC U");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.stdout_text, macpad_test::saved + macpad_removed_saved);
    EXPECT_EQ(m.presence(M), 0);
    m.put(M, "LKEEP.MAC");
    EXPECT_EQ(m.triggers(), std::vector<uint16_t>{key::F5});
}

}  // namespace
