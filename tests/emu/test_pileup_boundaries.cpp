// A keystroke at every instruction boundary of the places where the ring is
// written by two parties: the append, the capture itself, the key read and
// the hand-over of a key script. The ring must never lose or double a key.
#include "tests/emu/pileup_support.h"

#include <algorithm>

using namespace pileup_test;

namespace {

const uint16_t typed = emupc::key_of('t');

// Where `block` stands in `ring`, or npos.
size_t find_block(const std::vector<uint16_t>& ring, const std::vector<uint16_t>& block) {
    auto it = std::search(ring.begin(), ring.end(), block.begin(), block.end());
    return it == ring.end() ? std::string::npos : size_t(it - ring.begin());
}

TEST(Boundaries, KeystrokeDuringAnAppend) {
    const std::vector<uint16_t> old_keys = keys_of("ab");
    const std::vector<uint16_t> list = {0x1001, 0x1002, 0x1003, 0x1004, 0x1005, 0x1006, 0x1007};
    uint64_t length;
    {
        Pileup p;
        p.install();
        p.append(list);
        length = p.pc.last_measure().elapsed;
    }
    ASSERT_GT(length, 20u);
    for (uint64_t k = 0; k <= length + 2; ++k) {
        Pileup p;
        p.install();
        p.pc.type("ab");
        p.set_positions(508, uint16_t((508 + 2) % 512));  // the run wraps past the last slot
        p.pc.poke16(p.seg, Pileup::slot_address(508), old_keys[0]);
        p.pc.poke16(p.seg, Pileup::slot_address(509), old_keys[1]);
        p.pc.queue_press(typed, k);
        emupc::Regs out = p.append(list);
        p.pc.idle();
        EXPECT_EQ(out.dx(), list.size()) << k;
        auto ring = p.ring();
        ASSERT_EQ(ring.size(), old_keys.size() + list.size() + 1) << "at instruction " << k;
        EXPECT_EQ(std::vector<uint16_t>(ring.begin(), ring.begin() + 2), old_keys) << k;
        EXPECT_EQ(std::count(ring.begin(), ring.end(), typed), 1) << k;
        EXPECT_NE(find_block(ring, list), std::string::npos) << "appended keys split at instruction " << k;
    }
}

TEST(Boundaries, KeystrokeDuringACapture) {
    uint64_t length;
    {
        Pileup p;
        p.install();
        p.pc.queue_press(emupc::key_of('a'));
        p.pc.idle();
        length = p.pc.last_measure().elapsed;
    }
    for (uint64_t k = 0; k <= length + 2; ++k) {
        Pileup p;
        p.install();
        p.pc.queue_press(emupc::key_of('a'));
        p.pc.queue_press(typed, k);
        p.pc.idle();
        EXPECT_EQ(p.ring(), (std::vector<uint16_t>{emupc::key_of('a'), typed})) << "at instruction " << k;
        EXPECT_TRUE(p.pc.bios_buffer().empty()) << k;
    }
}

TEST(Boundaries, KeystrokeDuringAKeyRead) {
    uint64_t length;
    {
        Pileup p;
        p.install();
        p.pc.type("xy");
        p.keyboard(0x00);
        length = p.pc.last_measure().elapsed;
    }
    for (uint64_t k = 0; k <= length + 2; ++k) {
        Pileup p;
        p.install();
        p.pc.type("xy");
        p.pc.queue_press(typed, k);
        EXPECT_EQ(p.keyboard(0x00).ax(), emupc::key_of('x')) << k;
        p.pc.idle();
        EXPECT_EQ(p.ring(), (std::vector<uint16_t>{emupc::key_of('y'), typed})) << "at instruction " << k;
    }
}

// A peek that drops marks lets interrupts in after each: a keystroke at any
// boundary is either shown by this peek or waits for the next, and the
// marks never come back.
TEST(Boundaries, KeystrokeDuringAPeekOverMarks) {
    const std::vector<uint16_t> marks = {0xFA00, 0xF000, 0xFFFF};
    uint64_t length;
    {
        Pileup p;
        p.install();
        p.append(marks);
        p.keyboard(0x01);
        length = p.pc.last_measure().elapsed;
    }
    ASSERT_GT(length, 3 * 20u);
    for (uint64_t k = 0; k <= length + 2; ++k) {
        Pileup p;
        p.install();
        p.append(marks);
        p.pc.queue_press(typed, k);
        emupc::Regs out = p.keyboard(0x01);
        p.pc.idle();
        if (!out.zf()) {
            EXPECT_EQ(out.ax(), typed) << "at instruction " << k;
        }
        EXPECT_EQ(p.ring(), std::vector<uint16_t>{typed}) << "at instruction " << k;
    }
}

// Before the hand-over the key goes into the resident ring, whose keys the
// script replaces by design; from its end on, it queues behind the script.
// In between it never lands among the script's keys.
TEST(Boundaries, KeystrokeDuringTheHandOver) {
    const std::string script = "hand-over script";
    const std::vector<uint16_t> script_keys = chars_of(script);
    auto fresh = [&] {
        auto p = std::make_unique<Pileup>();
        p->install();
        p->pc.files().write("KEYS.TXT", script);
        return p;
    };
    // Which arrival times lose the key: those before the hand-over.
    auto outcome = [&](uint64_t k, uint64_t* run_length = nullptr, uint64_t* longest_off = nullptr) {
        auto p = fresh();
        p->pc.queue_press(typed, k);
        auto r = p->run("FKEYS.TXT");
        p->pc.idle();
        EXPECT_EQ(r.stdout_text, handed_over);
        if (run_length) *run_length = r.measure.elapsed;
        if (longest_off) *longest_off = r.measure.longest_interrupts_off;
        return p->ring();
    };
    uint64_t length = 0, longest_off = 0;
    outcome(1u << 30, &length, &longest_off);
    // The hand-over's end: the first arrival time whose key survives.
    uint64_t lost = 0, kept = length + 10;
    ASSERT_EQ(outcome(kept).size(), script_keys.size() + 1);
    while (kept - lost > 1) {
        uint64_t mid = (lost + kept) / 2;
        (outcome(mid).size() > script_keys.size() ? kept : lost) = mid;
    }
    // Every boundary of the stretch with interrupts off that ends there, and
    // a few on either side.
    const uint64_t from = kept > longest_off + 20 ? kept - longest_off - 20 : 0;
    for (uint64_t k = from; k <= kept + 20; ++k) {
        auto ring = outcome(k);
        ASSERT_GE(ring.size(), script_keys.size()) << k;
        EXPECT_EQ(std::vector<uint16_t>(ring.begin(), ring.begin() + long(script_keys.size())), script_keys)
            << "at instruction " << k;
        if (ring.size() > script_keys.size()) {
            EXPECT_EQ(ring.size(), script_keys.size() + 1) << k;
            EXPECT_EQ(ring.back(), typed) << k;
        }
    }
    std::printf("[ measure  ] hand-over: keystrokes at instructions %llu to %llu of a %llu-instruction run\n",
                (unsigned long long)from, (unsigned long long)(kept + 20), (unsigned long long)length);
}

}  // namespace
