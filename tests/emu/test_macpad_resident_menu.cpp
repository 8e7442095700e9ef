// MACPAD's pop-up menu and learn mode in the emulated PC, as a user meets
// them: the hot key opens the menu inside a program's key read, the keys
// typed there choose a trigger, and the keys typed afterwards become its
// macro.
#include "tests/emu/macpad_resident_support.h"

using namespace macpad_resident_test;
using emupc::Lock;

namespace {

TEST(MacpadMenu, LearnsAMacroAndPlaysIt) {
    Resident m;
    m.install();
    m.learn(key::F5, {k('d'), k('i'), k('r'), key::enter});
    EXPECT_EQ(m.triggers(), std::vector<uint16_t>{key::F5});
    EXPECT_EQ(m.body(0), body_of({k('d'), k('i'), k('r'), key::enter}));

    // Without the lock the trigger is an ordinary key.
    m.type({key::F5});
    EXPECT_EQ(m.read(1), std::vector<uint16_t>{key::F5});
    m.lock(Lock::num);
    m.type({key::F5});
    EXPECT_EQ(m.read(4), (std::vector<uint16_t>{k('d'), k('i'), k('r'), key::enter}));
    m.type({key::F1});
    EXPECT_EQ(m.read(1), std::vector<uint16_t>{key::F1}) << "the macro is over";
}

TEST(MacpadMenu, AbortAtTheFirstPromptChangesNothing) {
    Resident m;
    m.install();
    m.learn(key::F5, {k('a')});
    const std::string table = m.resident().table;
    m.type({alt_m, ctrl_2, k('x')});
    EXPECT_EQ(m.read(1), std::vector<uint16_t>{k('x')});
    EXPECT_EQ(m.resident().table, table);
}

TEST(MacpadMenu, AbortEndsLearningThatWasGoingOn) {
    Resident m;
    m.install();
    m.type({alt_m, key::F5, k('a'), k('b')});
    EXPECT_EQ(m.read(2), (std::vector<uint16_t>{k('a'), k('b')}));
    // Still learning: the hot key ends it and ^@ closes the menu.
    m.type({alt_m, ctrl_2, k('c'), k('d')});
    EXPECT_EQ(m.read(2), (std::vector<uint16_t>{k('c'), k('d')}));
    EXPECT_EQ(m.body(0), body_of({k('a'), k('b')}));
}

struct Answer {
    const char* what;
    std::vector<uint16_t> keys;  // after the trigger, at the exists question
    std::vector<uint16_t> triggers;
    char mark;                   // the first prompt's last cell afterwards
};

// F5 and F6 exist; the user types F5 in the menu, then the answer.
TEST(MacpadMenu, AnswersAtTheExistsQuestion) {
    const Answer answers[] = {
        {"K keeps it", {k('K')}, {key::F5, F6}, 'K'},
        {"k keeps it", {k('k')}, {key::F5, F6}, 'K'},
        {"D deletes it", {k('D')}, {F6}, 'D'},
        {"d deletes it", {k('d')}, {F6}, 'D'},
        {"other characters are ignored", {k('x'), k('1'), key::F1, k('k')}, {key::F5, F6}, 'K'},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.what);
        Resident m;
        m.install();
        m.learn(key::F5, {k('a')});
        m.learn(F6, {k('b')});
        const std::string before = m.row(0);
        m.type({alt_m, key::F5});
        for (uint16_t key : a.keys) m.type({key});
        // The menu is back at the first prompt and waits for a trigger.
        EXPECT_TRUE(m.waits());
        EXPECT_EQ(m.row(0), Resident::over(before, first_prompt + a.mark));
        EXPECT_EQ(m.triggers(), a.triggers);
    }
}

TEST(MacpadMenu, OverwriteRelearnsTheSameSlot) {
    Resident m;
    m.install();
    m.learn(key::F5, {k('a'), k('b'), k('c')});
    m.learn(F6, {k('x')});
    m.type({alt_m, key::F5, k('o'), k('z'), ctrl_2, key::enter});
    EXPECT_EQ(m.read(2), (std::vector<uint16_t>{k('z'), key::enter}));
    EXPECT_EQ(m.triggers(), (std::vector<uint16_t>{key::F5, F6}));
    EXPECT_EQ(m.body(0), body_of({k('z')}));
    EXPECT_EQ(m.body(1), body_of({k('x')}));
}

TEST(MacpadMenu, OverwriteWithNothingLeavesAnEmptyBodyThatSwallowsItsTrigger) {
    Resident m;
    m.install();
    m.learn(key::F5, {k('a')});
    m.type({alt_m, key::F5, k('O'), ctrl_2, key::enter});
    EXPECT_EQ(m.read(1), std::vector<uint16_t>{key::enter});
    EXPECT_EQ(m.body(0), body_of({}));
    m.lock(Lock::num);
    m.type({key::F5});
    m.type_slowly({k('q')});
    EXPECT_EQ(m.read(1), std::vector<uint16_t>{k('q')}) << "the trigger disappears";
}

TEST(MacpadMenu, HotKeyDuringLearningOpensTheMenuForTheNextTrigger) {
    Resident m;
    m.install();
    m.type({alt_m, key::F5, k('a'), k('b'), alt_m, F6, k('c'), ctrl_2, key::enter});
    EXPECT_EQ(m.read(4), (std::vector<uint16_t>{k('a'), k('b'), k('c'), key::enter}));
    EXPECT_EQ(m.triggers(), (std::vector<uint16_t>{key::F5, F6}));
    EXPECT_EQ(m.body(0), body_of({k('a'), k('b')}));
    EXPECT_EQ(m.body(1), body_of({k('c')}));
}

TEST(MacpadMenu, TheSixteenthKeyBeepsAndStillReachesTheProgram) {
    Resident m;
    m.install();
    std::vector<uint16_t> keys;
    for (char c : std::string("abcdefghijklmnopq")) keys.push_back(k(c));
    m.type({alt_m, key::F5});
    m.type_slowly(keys);
    m.beeps();
    std::vector<uint16_t> got = m.read(15);
    EXPECT_EQ(m.beeps(), 0);
    got.push_back(m.read(1).at(0));
    EXPECT_EQ(m.beeps(), 1) << "the 16th key";
    got.push_back(m.read(1).at(0));
    EXPECT_EQ(m.beeps(), 1) << "and every one after it";
    EXPECT_EQ(got, keys);
    EXPECT_EQ(m.body(0), std::vector<uint16_t>(keys.begin(), keys.begin() + 15));
}

TEST(MacpadMenu, KeysLearnedAreRecordedAsThemselves) {
    Resident m;
    m.install();
    m.learn(key::F5, {k('a')});
    m.lock(Lock::num);
    // Learning comes before playback: the trigger F5 is recorded, not played.
    m.type({alt_m, F6, key::F5, k('b'), ctrl_2, key::enter});
    EXPECT_EQ(m.read(3), (std::vector<uint16_t>{key::F5, k('b'), key::enter}));
    EXPECT_EQ(m.body(1), body_of({key::F5, k('b')}));
}

TEST(MacpadMenu, HotKeyAsATriggerIsTakenAndRemovedAgain) {
    Resident m;
    m.install();
    m.type({alt_m, alt_m, ctrl_2, key::enter});
    EXPECT_EQ(m.read(1), std::vector<uint16_t>{key::enter});
    EXPECT_EQ(m.triggers(), std::vector<uint16_t>{alt_m});
    m.type({alt_m, alt_m, k('d'), ctrl_2, key::enter});
    EXPECT_EQ(m.read(1), std::vector<uint16_t>{key::enter});
    EXPECT_EQ(m.triggers(), std::vector<uint16_t>{});
}

// With the lock on, a trigger typed in the menu is replaced by its macro.
TEST(MacpadMenu, TheMenuReadsThroughTheInterceptionToo) {
    Resident m;
    m.install();
    m.learn(key::F5, {F6});
    m.lock(Lock::num);
    m.type({alt_m, key::F5});
    EXPECT_TRUE(m.waits()) << "F6 became a new trigger: learning waits for keys";
    EXPECT_EQ(m.triggers(), (std::vector<uint16_t>{key::F5, F6}));
}

// 128 triggers in use: the full prompt, new keys refused, the existing ones
// reached.
TEST(MacpadMenu, FullTable) {
    auto full = [](Resident& m) {
        m.install();
        for (int i = 0; i < 128; ++i) m.add_macro(uint16_t(0x1000 + i), {k('a')});
    };
    {
        Resident m;
        full(m);
        const std::string before = m.row(0);
        m.type({alt_m});
        EXPECT_TRUE(m.waits());
        EXPECT_EQ(m.row(0), Resident::over(before, full_prompt));
    }
    {
        Resident m;
        full(m);
        const std::string before = m.row(0);
        m.type({alt_m, key::F5});
        EXPECT_TRUE(m.waits()) << "a new key brings the full prompt back";
        EXPECT_EQ(m.row(0), Resident::over(before, full_prompt));
        EXPECT_EQ(m.count(), 128);
    }
    {
        Resident m;
        full(m);
        const std::string before = m.row(0);
        m.type({alt_m, 0x1005});
        EXPECT_TRUE(m.waits());
        EXPECT_EQ(m.row(0), Resident::over(before, exists_prompt));
    }
    {
        Resident m;
        full(m);
        m.type({alt_m, 0x1005, k('D'), key::F5, k('x'), ctrl_2, key::enter});
        EXPECT_EQ(m.read(2), (std::vector<uint16_t>{k('x'), key::enter}));
        EXPECT_EQ(m.count(), 128);
        EXPECT_EQ(m.trigger(126), 0x107F);
        EXPECT_EQ(m.trigger(127), key::F5) << "the freed slot is at the end";
    }
}

}  // namespace

// A later run that replaces or empties the table ends a learning session
// first: the keys typed afterwards reach the program and go into no body.
TEST(MacpadMenu, LoadingOrDeletingEndsLearning) {
    using macpad_test::file_of, macpad_test::put_word;
    const std::vector<uint16_t> hello = {k('h'), k('e'), k('l'), k('l'), k('o')};
    std::string file = file_of(320 + 30, 1);
    put_word(file, 64, key::F1);
    for (size_t i = 0; i < hello.size(); ++i) put_word(file, 320 + 2 * i, hello[i]);
    struct Case {
        const char* args;
        std::string message;
        std::vector<uint16_t> triggers, body;  // slot 0 afterwards
    };
    const Case cases[] = {
        {"LWORK.MAC", macpad_test::loaded, {key::F1}, body_of(hello)},
        {"DEL", macpad_test::deleted, {}, body_of({k('a')})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Resident m;
        m.install();
        m.pc.files().write("WORK.MAC", file);
        m.type({alt_m, key::F5, k('a')});
        ASSERT_EQ(m.read(1), std::vector<uint16_t>{k('a')}) << "learning F5";
        EXPECT_EQ(m.run(c.args).stdout_text, c.message);
        m.type({k('x'), k('y'), ctrl_2});
        EXPECT_EQ(m.read(3), (std::vector<uint16_t>{k('x'), k('y'), ctrl_2})) << "^@ is an ordinary key again";
        EXPECT_EQ(m.triggers(), c.triggers);
        EXPECT_EQ(m.body(0), c.body) << "nothing recorded";
        if (!c.triggers.empty()) {
            m.lock(Lock::num);
            m.type({key::F1});
            EXPECT_EQ(m.read(5), hello);
        }
    }
}
