// MACPAD's trigger lookup as the resident copy runs it (the CPU's string
// scan, which the host's unit tests of the table do not run): which slot a
// key finds in tables of every fill, a damaged count included.
#include "macpad/resident/macro_table.h"
#include "tests/emu/macpad_resident_support.h"

using namespace macpad_resident_test;
using macpad_test::count_offset, macpad_test::triggers_offset;

namespace {

// Triggers typed with Alt on the keypad (scan code 0, characters 1 to 128).
uint16_t trigger_of(int slot) { return uint16_t(0x0001 + slot); }
uint16_t played_by(int slot) { return uint16_t(0x4000 + slot); }  // each slot's one key

// A resident copy with `macros` macros, slot i triggered by trigger_of(i)
// and playing played_by(i), and the activation lock on.
void with_table(Resident& m, int macros) {
    m.install();
    for (int slot = 0; slot < macros; ++slot) m.add_macro(trigger_of(slot), {played_by(slot)});
    m.lock(emupc::Lock::num);
}

// What a program reads for one key typed.
std::vector<uint16_t> read_after(Resident& m, uint16_t key) {
    m.type({key});
    return m.read(1);
}

using Keys = std::vector<uint16_t>;

}  // namespace

TEST(MacpadLookup, EachTriggerOfAFullTablePlaysItsOwnMacro) {
    struct Case {
        uint16_t key;
        uint16_t read;
    };
    const Case cases[] = {
        {trigger_of(0), played_by(0)},     {trigger_of(1), played_by(1)},
        {trigger_of(64), played_by(64)},   {trigger_of(126), played_by(126)},
        {trigger_of(127), played_by(127)}, {k('a'), k('a')},  // no trigger
        {played_by(5), played_by(5)},      // a macro's key is no trigger
    };
    Resident m;
    with_table(m, macro_slots);
    for (const Case& c : cases) EXPECT_EQ(read_after(m, c.key), Keys{c.read}) << std::hex << c.key;
}

TEST(MacpadLookup, OnlySlotsInUseAreSearched) {
    for (int macros : {0, 1, 2, 127}) {
        SCOPED_TRACE(macros);
        Resident m;
        with_table(m, macros);
        // The first free slot holds a trigger word, as a deleted macro leaves it.
        m.set_table_word(uint16_t(triggers_offset + 2 * macros), trigger_of(macros));
        EXPECT_EQ(read_after(m, trigger_of(macros)), Keys{trigger_of(macros)});
        if (macros > 0) {
            EXPECT_EQ(read_after(m, trigger_of(macros - 1)), Keys{played_by(macros - 1)});
        }
    }
}

TEST(MacpadLookup, TheLowestOfTwoEqualTriggersPlays) {
    Resident m;
    with_table(m, macro_slots);
    m.set_table_word(uint16_t(triggers_offset + 2 * 100), trigger_of(7));
    m.set_table_word(uint16_t(triggers_offset + 2 * 3), trigger_of(7));
    EXPECT_EQ(read_after(m, trigger_of(7)), Keys{played_by(3)});
}

TEST(MacpadLookup, ACountAbove128SearchesThe128TriggersAndNoFurther) {
    Resident m;
    with_table(m, macro_slots);
    m.set_table_word(count_offset, 200);
    // The word right behind the triggers is the first body's first key.
    EXPECT_EQ(read_after(m, played_by(0)), Keys{played_by(0)});
    EXPECT_EQ(read_after(m, trigger_of(127)), Keys{played_by(127)});
}

// The scan compares a trigger in one instruction: a read of a key that is no
// trigger stays within 250 instructions of MACPAD's own with all 128 in use
// (a compiled loop took 860).
TEST(MacpadLookup, AKeyThatIsNoTriggerOfAFullTableCostsAtMost250Instructions) {
    Resident m;
    with_table(m, macro_slots);
    emu_test::count_own_code(m.pc, "MACPAD");
    EXPECT_EQ(read_after(m, k('a')), Keys{k('a')});
    EXPECT_LE(m.pc.last_measure().own_instructions, 250u);
    EXPECT_GT(m.pc.last_measure().own_instructions, 128u) << "every trigger is compared";
}
