// The resident service call on INT 11h: the presence answer and the buffer
// control service, in both call forms, with every register and flag.
#include "tests/emu/pileup_support.h"

using namespace pileup_test;

namespace {

struct Control : ::testing::Test {
    Pileup p;
    void SetUp() override { p.install(); }
};

// What a call must leave alone: every register but the named results (of
// which only the upper half must come back). Only CF is an answer: the other
// flags, DF and IF included, come back.
void expect_kept(const emupc::Regs& in, const emupc::Regs& out, bool ax, bool dx, bool si) {
    constexpr uint32_t upper_half = 0xFFFF0000;
    emu_test::expect_registers(in, out,
                               {.eax = ax ? upper_half : ~0u,
                                .edx = dx ? upper_half : ~0u,
                                .esi = si ? upper_half : ~0u,
                                .eflags = 0x0FD4});
}

// The resident service call with every other register marked.
emupc::Regs service_call(uint8_t dl, uint32_t flags = 0x0602) {
    return control_registers(dl, caller_registers(flags));
}

TEST_F(Control, PresenceAnswersSegmentAndVersionWordOnly) {
    emupc::Regs in = service_call(0, 0x06C3);
    auto out = p.pc.call_interrupt(0x11, in).value();
    EXPECT_EQ(out.cx(), p.seg);
    EXPECT_EQ(out.bx(), 4);
    emu_test::expect_registers(in, out, {.ebx = 0xFFFF0000, .ecx = 0xFFFF0000, .eflags = 0x0FD5});
    EXPECT_EQ(p.pc.peek16(out.cx(), out.bx()), 0);  // the version word
}

TEST_F(Control, CallsNotForUsArePassedOnUntouched) {
    struct Case {
        const char* name;
        uint32_t ax, bx, cx;
    };
    const Case cases[] = {
        {"CX not 0", 0xFFFD, 0x5A26, 0x0001},
        {"other signature", 0xFFFD, 0x5A28, 0},
        {"other AX", 0xFFFC, 0x5A26, 0},
        {"plain equipment call", 0x0000, 0x5A26, 0},
    };
    for (const auto& c : cases) {
        emupc::Regs in = emu_test::marked_registers();
        in.eax = c.ax;
        in.ebx = c.bx;
        in.ecx = c.cx;
        in.edx = 3;  // the status function, were it ours
        auto out = p.pc.call_interrupt(0x11, in).value();
        EXPECT_EQ(out.cx(), c.cx) << c.name;
        EXPECT_EQ(out.bx(), c.bx) << c.name;
        EXPECT_NE(out.ax(), 0x90FA) << c.name;  // the BIOS's equipment word
    }
}

TEST_F(Control, StatusAfterInstallation) {
    emupc::Regs in = service_call(3, 0x0603);
    auto out = p.pc.call_interrupt(0x11, in).value();
    EXPECT_EQ(out.ax(), on_capture);
    EXPECT_EQ(out.dx(), 512);
    EXPECT_FALSE(out.cf());
    expect_kept(in, out, true, true, false);
}

TEST_F(Control, OffAndOnSwitchBothWordsAndLeaveTheRing) {
    p.pc.type("abc");
    for (int twice = 0; twice < 2; ++twice) {
        emupc::Regs in = service_call(1, 0x0603);
        auto out = p.pc.call_interrupt(0x11, in).value();
        EXPECT_FALSE(out.cf());
        expect_kept(in, out, false, false, false);
        EXPECT_EQ(p.capture_switch(), off);
        EXPECT_EQ(p.service_switch(), off);
        EXPECT_EQ(p.control(3).ax(), off);
    }
    p.pc.type("d");
    EXPECT_EQ(p.pc.bios_buffer(), keys_of("d"));
    EXPECT_EQ(p.ring(), keys_of("abc"));
    for (int twice = 0; twice < 2; ++twice) {
        auto out = p.control(2);
        EXPECT_FALSE(out.cf());
        EXPECT_EQ(p.capture_switch(), on_capture);
        EXPECT_EQ(p.service_switch(), on_service);
    }
    EXPECT_EQ(p.keyboard(0).ax(), emupc::key_of('a'));
}

// The list is measured and copied upwards whatever the caller's direction
// flag, which comes back with every other flag but CF.
TEST_F(Control, AppendToAnEmptyRing) {
    std::vector<uint16_t> keys = keys_of("fifteen keys!!!");
    ASSERT_EQ(keys.size(), 15u);
    for (uint32_t flags : {0x0202u, 0x0603u, 0x0CD5u}) {
        SCOPED_TRACE(flags);
        p.control(5);
        emupc::Regs in = service_call(4, flags);
        in.ds = p.pc.scratch_segment();
        in.esi = (in.esi & 0xFFFF0000) | 0x200;
        for (size_t i = 0; i <= keys.size(); ++i)
            p.pc.poke16(in.ds, uint16_t(0x200 + 2 * i), i < keys.size() ? keys[i] : 0);
        emupc::Regs out = p.pc.call_interrupt(0x11, in).value();
        EXPECT_EQ(out.dx(), 15);
        EXPECT_FALSE(out.cf());
        EXPECT_EQ(out.si(), 0x200 + 30);
        EXPECT_EQ(out.ax(), 0);
        expect_kept(in, out, true, true, true);
        EXPECT_EQ(p.ring(), keys);
    }
    for (uint16_t k : keys) EXPECT_EQ(p.keyboard(0).ax(), k);
}

TEST_F(Control, AppendCutAtTheFirstWordThatDoesNotFit) {
    p.set_positions(100, uint16_t((100 + 500) % 512));
    std::vector<uint16_t> keys;
    for (uint16_t i = 1; i <= 15; ++i) keys.push_back(uint16_t(0x1000 + i));
    emupc::Regs out = p.append(keys, 0x300);
    EXPECT_EQ(out.dx(), 11);
    EXPECT_TRUE(out.cf());
    EXPECT_EQ(out.si(), 0x300 + 22);
    EXPECT_EQ(out.ax(), 0x100C);
    auto ring = p.ring();
    ASSERT_EQ(ring.size(), 511u);
    EXPECT_EQ(std::vector<uint16_t>(ring.end() - 11, ring.end()), std::vector<uint16_t>(keys.begin(), keys.begin() + 11));
}

TEST_F(Control, AppendThatExactlyFillsTheRingIsComplete) {
    p.set_positions(0, 500);
    std::vector<uint16_t> keys(11, 0x2064);
    emupc::Regs out = p.append(keys);
    EXPECT_EQ(out.dx(), 11);
    EXPECT_FALSE(out.cf());
    EXPECT_EQ(p.ring().size(), 511u);
}

// The append stores its keys in runs split where the ring wraps: every key
// lands in its slot, in order, with its typed bit cleared and no other
// slot's bit touched, wherever tail stands and wherever the room ends.
TEST_F(Control, AppendAcrossTheWrapAndUpToTheRoom) {
    const struct {
        uint16_t head, tail, keys, taken;
    } cases[] = {
        {505, 505, 15, 15},  // wraps after seven keys
        {497, 497, 15, 15},  // ends on the last slot: tail wraps to the first
        {10, 500, 30, 21},   // the room ends past the wrap: cut there
        {0, 500, 11, 11},    // fills the ring up to the last slot
        {5, 4, 3, 0},        // a full ring takes nothing
        {300, 299, 1, 0},
    };
    const uint16_t typed = Pileup::ring_field(offsetof(KeyRing, typed));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.head) + " " + std::to_string(c.tail) + " " + std::to_string(c.keys));
        Pileup q;
        q.install();
        q.set_positions(c.head, c.tail);
        q.pc.poke(q.seg, typed, std::string(slots / 8, '\xFF'));
        std::vector<uint16_t> keys;
        for (uint16_t i = 0; i < c.keys; ++i) keys.push_back(uint16_t(0x2000 + i));
        emupc::Regs out = q.append(keys, 0x200);
        const bool cut = c.taken < c.keys;
        EXPECT_EQ(out.dx(), c.taken);
        EXPECT_EQ(out.cf(), cut);
        EXPECT_EQ(out.si(), 0x200 + 2 * c.taken);
        EXPECT_EQ(out.ax(), cut ? keys[c.taken] : 0);
        EXPECT_EQ(q.tail(), (c.tail + c.taken) % slots);
        for (uint16_t i = 0; i < c.taken; ++i) EXPECT_EQ(q.slot(uint16_t((c.tail + i) % slots)), keys[i]) << i;
        const std::string bits = q.pc.peek(q.seg, typed, slots / 8);
        for (uint16_t slot = 0; slot < slots; ++slot) {
            const bool appended = uint16_t((slot - c.tail + slots) % slots) < c.taken;
            EXPECT_EQ(bool(uint8_t(bits[slot / 8]) >> (slot % 8) & 1), !appended) << "slot " << slot;
        }
    }
}

// A list with no zero word in reach is read up to the word after the
// room and no further, and cut there.
TEST_F(Control, AppendReadsNoWordBeyondTheRoomAndOneMore) {
    const struct {
        uint16_t head, tail, room;
    } cases[] = {{0, 0, 511}, {10, 5, 4}, {5, 4, 0}, {0, 508, 3}};
    const uint16_t at = 0x100, words = 600;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.head) + " " + std::to_string(c.tail));
        Pileup q;
        q.install();
        q.set_positions(c.head, c.tail);
        const uint16_t list = q.pc.scratch_segment();
        for (uint16_t i = 0; i < words; ++i) q.pc.poke16(list, uint16_t(at + 2 * i), uint16_t(0x3000 + i));
        emupc::Regs in = service_call(4);
        in.ds = list;
        in.esi = (in.esi & 0xFFFF0000) | at;
        const uint32_t first = (uint32_t(list) << 4) + at;
        q.pc.watch_reads(first, first + 2 * words - 1);
        emupc::Regs out = q.pc.call_interrupt(0x11, in).value();
        const std::vector<emupc::MemoryRead> reads = q.pc.reads();
        q.pc.watch_reads(1, 0);
        EXPECT_EQ(out.dx(), c.room);
        EXPECT_TRUE(out.cf());
        EXPECT_EQ(out.si(), at + 2 * c.room);
        EXPECT_EQ(out.ax(), 0x3000 + c.room);
        EXPECT_EQ(q.ring().size(), 511u);
        ASSERT_FALSE(reads.empty());
        for (const emupc::MemoryRead& r : reads)
            EXPECT_LE(r.address + r.size, first + 2 * (c.room + 1u)) << std::hex << r.address;
    }
}

TEST_F(Control, AppendOfAnEmptyList) {
    p.pc.type("x");
    emupc::Regs out = p.append({}, 0x400);
    EXPECT_EQ(out.dx(), 0);
    EXPECT_FALSE(out.cf());
    EXPECT_EQ(out.si(), 0x400);
    EXPECT_EQ(p.ring(), keys_of("x"));
}

TEST_F(Control, AppendWhileOffWaitsForOn) {
    p.control(1);
    p.append(keys_of("later"));
    EXPECT_EQ(p.ring(), keys_of("later"));
    p.control(2);
    EXPECT_EQ(p.keyboard(0).ax(), emupc::key_of('l'));
}

// Function 6 puts its list at the ring's head, ahead of the keys that
// wait, wherever head stands: the next reads take the list, then those
// keys. A list that does not fit whole is refused and changes nothing.
TEST_F(Control, PutAtHeadGoesAheadOfTheWaitingKeysOrNotAtAll) {
    const struct {
        const char* what;
        uint16_t head, tail, keys;
        bool put;
    } cases[] = {
        {"an empty ring", 0, 0, 15, true},
        {"keys waiting", 20, 23, 15, true},
        {"head wraps back past the first slot", 3, 10, 15, true},
        {"room for the list and no more", 0, 496, 15, true},
        {"room for one key fewer", 0, 497, 15, false},
        {"a full ring", 300, 299, 1, false},
        {"an empty list into a full ring", 300, 299, 0, true},
    };
    const uint16_t typed = Pileup::ring_field(offsetof(KeyRing, typed));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Pileup q;
        q.install();
        q.set_positions(c.head, c.tail);
        q.pc.poke(q.seg, typed, std::string(slots / 8, '\xFF'));
        const std::vector<uint16_t> waiting = q.ring();
        std::vector<uint16_t> keys;
        for (uint16_t i = 0; i < c.keys; ++i) keys.push_back(uint16_t(0x2000 + i));
        emupc::Regs in = emu_test::marked_registers();
        emupc::Regs out = q.put_at_head(keys, 0x200);
        EXPECT_EQ(out.cf(), !c.put);
        EXPECT_EQ(out.dx(), c.put ? c.keys : 0);
        EXPECT_EQ(out.si(), c.put ? 0x200 + 2 * c.keys : 0x200);
        EXPECT_EQ(out.ax(), c.put ? 0 : keys[0]);
        EXPECT_EQ(out.bx(), 0x5A26);
        EXPECT_EQ(out.cx(), 0);
        EXPECT_EQ(out.edi, in.edi);
        // Into an empty ring the keys go in from tail, as an append's do, so
        // that a read asleep on the ring sees tail move; else tail stays.
        const bool from_tail = c.put && c.head == c.tail;
        EXPECT_EQ(q.tail(), from_tail ? (c.tail + c.keys) % slots : c.tail);
        const uint16_t first = from_tail ? c.tail : uint16_t((c.head - c.keys + slots) % slots);
        std::vector<uint16_t> expected = c.put ? keys : std::vector<uint16_t>{};
        expected.insert(expected.end(), waiting.begin(), waiting.end());
        EXPECT_EQ(q.ring(), expected);
        const std::string bits = q.pc.peek(q.seg, typed, slots / 8);
        for (uint16_t slot = 0; slot < slots; ++slot) {
            const bool put = c.put && uint16_t((slot - first + slots) % slots) < c.keys;
            EXPECT_EQ(bool(uint8_t(bits[slot / 8]) >> (slot % 8) & 1), !put) << "slot " << slot;
        }
        for (uint16_t key : expected) EXPECT_EQ(q.keyboard(0).ax(), key);
    }
}

TEST_F(Control, FlushEmptiesTheRing) {
    p.pc.type("gone");
    auto out = p.control(5);
    EXPECT_FALSE(out.cf());
    EXPECT_EQ(p.head(), 0);
    EXPECT_EQ(p.tail(), 0);
}

TEST_F(Control, UnknownFunctionsSetCarryAndChangeNothing) {
    p.pc.type("k");
    for (uint8_t dl : {7, 8, 0x80, 255}) {
        emupc::Regs in = service_call(dl, 0x0602);
        auto out = p.pc.call_interrupt(0x11, in).value();
        EXPECT_TRUE(out.cf()) << int(dl);
        expect_kept(in, out, false, false, false);
    }
    EXPECT_EQ(p.ring(), keys_of("k"));
    EXPECT_EQ(p.capture_switch(), on_capture);
}

TEST_F(Control, ShortFormIgnoresBxAndCx) {
    emupc::Regs in = emu_test::marked_registers();  // BX and CX anything
    auto status = p.control(3, in, true);
    EXPECT_EQ(status.ax(), on_capture);
    EXPECT_EQ(status.dx(), 512);
    auto out = p.control(0, in, true);
    EXPECT_FALSE(out.cf());
    EXPECT_EQ(p.capture_switch(), off);
    EXPECT_EQ(p.control(3, in, true).ax(), off);
    p.control(2, in, true);
    EXPECT_EQ(p.capture_switch(), on_capture);
    // Only DL selects: DH is not looked at.
    in.edx = 0xFF05;
    p.pc.type("z");
    p.control(5, in, true);
    EXPECT_TRUE(p.ring().empty());
}

TEST(ControlAbsent, WithoutPileupTheBiosAnswers) {
    Pileup p;
    emupc::Regs in = emu_test::marked_registers();
    in.eax = 0xFFFD;
    in.ebx = signature;
    in.ecx = 0;
    auto out = p.pc.call_interrupt(0x11, in).value();
    EXPECT_EQ(out.cx(), 0);
    EXPECT_EQ(out.bx(), signature);
}

// Every entry runs on its caller's stack and keeps no cells of its own: of
// the resident copy, the paths of every entry write the ring alone (the
// switch words come back On at the end).
TEST_F(Control, EveryEntryWritesTheRingAlone) {
    const uint16_t ring = Pileup::ring_field(0), ring_end = Pileup::ring_field(sizeof(KeyRing));
    const uint16_t end = symbol("resident_end");
    const std::string before = p.pc.peek(p.seg, 0, end);
    p.pc.type("ab");
    p.pc.hold(emupc::Shift::ctrl);
    p.pc.hold(emupc::Shift::left_shift);
    p.pc.release(emupc::Shift::left_shift);
    p.pc.release(emupc::Shift::ctrl);
    p.pc.type("cd");
    p.keyboard(0x01);
    p.keyboard(0x02);
    p.keyboard(0x12);
    p.keyboard(0x00);
    p.keyboard(0x10);
    p.append({0xFA00, 0x1E61, 0x2100, 0xFB00});
    p.keyboard(0x02);
    p.keyboard(0x01);
    p.keyboard(0x00);
    p.keyboard(0x00);
    p.keyboard(0x00);
    p.keyboard(0x01);
    for (uint8_t dl : {0, 1, 2, 3, 5, 6}) p.control(dl);
    p.control(3, emu_test::marked_registers(), true);
    ASSERT_EQ(p.capture_switch(), on_capture);
    const std::string after = p.pc.peek(p.seg, 0, end);
    for (uint16_t at = 0; at < end; ++at) {
        if (at >= ring && at < ring_end) continue;
        EXPECT_EQ(after[at], before[at]) << "at " << at;
    }
}

}  // namespace
