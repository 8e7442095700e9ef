// Where the capture finds the BIOS keyboard buffer: between the words at
// 0040:0080 and 0040:0082 when they hold head and tail, else at 001Eh to
// 003Eh, where BIOSes before the AT keep it without those words. Whatever
// the words say, the capture reads nothing of segment 0040h but its own
// fields and the buffer's slots, and keeps interrupts off only briefly.
#include "tests/emu/pileup_support.h"

#include <cstddef>

#include "pileup/resident/key_ring.h"

#include <cstdio>
#include <sstream>

using namespace pileup_test;

namespace {

namespace bda = emupc::bda;

// Every read that an instruction of the capture made (it runs from
// keystroke_capture to capture_end in the image, on the caller's stack from
// capture_restore to capture_rare) fell on its own cells (the vectors and
// the ring's words and typed bits, which bts reads), on the shift flags,
// head, tail, the two words, or a slot of the buffer from `start` to `end`.
void expect_reads_inside(Pileup& p, uint16_t start, uint16_t end) {
    const uint16_t from = symbol("keystroke_capture"), to = symbol("capture_end");
    const uint16_t restore = symbol("capture_restore"), rare = symbol("capture_rare");
    ASSERT_LT(from, to);
    const uint32_t own = uint32_t(p.seg) << 4;
    auto in = [](uint32_t at, int size, uint32_t first, uint32_t past) { return at >= first && at + size <= past; };
    int routine_reads = 0, outside = 0;
    std::ostringstream first_outside;
    for (const emupc::MemoryRead& m : p.pc.reads()) {
        if (m.cs != p.seg || m.ip < from || m.ip >= to || (m.ip >= restore && m.ip < rare)) continue;
        ++routine_reads;
        const uint32_t ring = own + symbol("key_ring");
        if (in(m.address, m.size, ring, ring + offsetof(KeyRing, slots))) continue;
        if (in(m.address, m.size, ring + offsetof(KeyRing, typed), ring + sizeof(KeyRing))) continue;  // bts reads
        if (in(m.address, m.size, own + symbol("previous_int9"), own + symbol("keystroke_capture"))) continue;
        const uint32_t field = m.address - (uint32_t(bda::segment) << 4);
        if (field == bda::shift_flags || field == bda::buffer_head || field == bda::buffer_tail ||
            field == bda::buffer_start || field == bda::buffer_end || in(field, m.size, start, end))
            continue;
        if (outside++ < 5) first_outside << std::hex << " 0040:" << field;
    }
    EXPECT_GT(routine_reads, 0) << "the watch saw the capture";
    EXPECT_EQ(outside, 0) << "reads outside the buffer, the first at" << first_outside.str();
}

struct BufferCase {
    const char* name;
    bool at_bios;            // the BIOS keeps its buffer where the words say
    uint16_t start, end;     // the words at 0040:0080 and 0040:0082
    uint16_t buffer_start, buffer_end;  // where the BIOS really keeps it
};

const BufferCase cases[] = {
    {"no words, as before the AT", false, 0x0000, 0x0000, 0x1E, 0x3E},
    {"ends swapped", false, 0x003E, 0x001E, 0x1E, 0x3E},
    {"end zero", false, 0x001E, 0x0000, 0x1E, 0x3E},
    {"odd ends", false, 0x001F, 0x003F, 0x1E, 0x3E},
    {"elsewhere", false, 0x0100, 0x0200, 0x1E, 0x3E},
    {"too short for head", false, 0x001E, 0x0030, 0x1E, 0x3E},
    {"at the segment's end", false, 0xFFF0, 0xFFFE, 0x1E, 0x3E},
    {"the AT's own", true, 0x001E, 0x003E, 0x1E, 0x3E},
    {"moved by the BIOS", true, 0x00A0, 0x00C0, 0xA0, 0xC0},
};

// Three keys that other software stuffed in front of the buffer's end, so
// that they wrap, come out in order at the next interrupt; then typing runs
// the BIOS's own buffer round several times, key by key.
TEST(BiosBuffer, KeysComeFromTheBufferTheBiosUsesAndNothingElseIsRead) {
    const std::vector<uint16_t> stuffed = {0x1E61, 0x3062, 0x2E63};
    const std::string text = "the quick brown fox jumps over the lazy dog";
    for (const BufferCase& c : cases) {
        SCOPED_TRACE(c.name);
        emupc::Config config;
        config.buffer_end_words = c.at_bios;
        Pileup p(config);
        p.install();
        p.pc.poke16(bda::segment, bda::buffer_start, c.start);
        p.pc.poke16(bda::segment, bda::buffer_end, c.end);
        uint16_t at = uint16_t(c.buffer_end - 4);
        p.pc.poke16(bda::segment, bda::buffer_head, at);
        for (uint16_t key : stuffed) {
            p.pc.poke16(bda::segment, at, key);
            at = uint16_t(at + 2 == c.buffer_end ? c.buffer_start : at + 2);
        }
        p.pc.poke16(bda::segment, bda::buffer_tail, at);

        p.pc.watch_reads(0, 0x103FF);  // low memory and all of segment 0040h
        p.pc.hold(emupc::Shift::right_shift);
        const uint64_t stuffed_off = p.pc.last_measure().longest_interrupts_off;
        EXPECT_EQ(p.ring(), stuffed);
        EXPECT_TRUE(p.pc.bios_buffer().empty());
        p.pc.release(emupc::Shift::right_shift);
        p.pc.type(text);
        const uint64_t typing_off = p.pc.last_measure().longest_interrupts_off;
        expect_reads_inside(p, c.buffer_start, c.buffer_end);
        p.pc.watch_reads(1, 0);

        std::vector<uint16_t> expected = stuffed;
        for (uint16_t key : keys_of(text)) expected.push_back(key);
        EXPECT_EQ(p.ring(), expected);
        EXPECT_TRUE(p.pc.bios_buffer().empty());
        EXPECT_EQ(p.pc.peek16(bda::segment, bda::buffer_start), c.start) << "the words stay as they were";
        EXPECT_EQ(p.pc.peek16(bda::segment, bda::buffer_end), c.end);
        // One keystroke with its wrap: the previous handler and the capture.
        EXPECT_LT(stuffed_off, 200u);
        EXPECT_LT(typing_off, 200u);
        std::printf("[ measure  ] %s: interrupts off for at most %llu instructions (3 stuffed keys), %llu (typing)\n",
                    c.name, (unsigned long long)stuffed_off, (unsigned long long)typing_off);
    }
}

// Head or tail outside every buffer (the BIOS data spoilt): the capture
// reads no slot and leaves everything as it is.
TEST(BiosBuffer, HeadOrTailOutsideEveryBufferIsLeftAlone) {
    const struct {
        uint16_t head, tail;
    } spoilt[] = {{0x0050, 0x0020}, {0x0020, 0x0040}, {0x001F, 0x0024}, {0x0020, 0x0023}, {0xFFFE, 0x0020}};
    for (auto s : spoilt) {
        SCOPED_TRACE(s.head);
        emupc::Config config;
        config.buffer_end_words = false;
        Pileup p(config);
        p.install();
        p.pc.poke16(bda::segment, bda::buffer_head, s.head);
        p.pc.poke16(bda::segment, bda::buffer_tail, s.tail);
        p.pc.watch_reads(0, 0x103FF);
        p.pc.hold(emupc::Shift::right_shift);
        expect_reads_inside(p, 0, 0);
        p.pc.watch_reads(1, 0);
        EXPECT_LT(p.pc.last_measure().longest_interrupts_off, 200u);
        EXPECT_TRUE(p.ring().empty());
        EXPECT_EQ(p.pc.peek16(bda::segment, bda::buffer_head), s.head);
        EXPECT_EQ(p.pc.peek16(bda::segment, bda::buffer_tail), s.tail);
    }
}

}  // namespace
