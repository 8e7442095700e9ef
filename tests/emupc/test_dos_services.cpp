// Drive C: with its faults, the DOS version setting, upper memory, and the
// timer.
#include "emupc/pc.h"

#include <gtest/gtest.h>

using namespace emupc;

namespace {

// INT 21h from the test, with a file name at scratch:0 and data at scratch:100h.
struct Dos {
    // Held by reference, so the Pc must outlive this wrapper; a test can go on changing the
    // machine's settings and files between calls.
    Pc& pc;
    // Each call is bounded at 1000 instructions. One that doesn't return fails the test through
    // EXPECT_TRUE and gives default registers, so the test runs on and its later checks may fail
    // too.
    Regs call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, std::string_view name = "") {
        Regs in;
        in.eax = ax;
        in.ebx = bx;
        in.ecx = cx;
        in.ds = pc.scratch_segment();
        // DS:DX serves both kinds of call: with a name it points at scratch:0, without one at the
        // data buffer. A read by handle (3F00h) therefore needs no address from the caller, and
        // its bytes are found at scratch:100h.
        in.edx = name.empty() ? 0x100 : 0;
        if (!name.empty()) pc.poke(pc.scratch_segment(), 0, std::string(name) + '\0');
        auto out = pc.call_interrupt(0x21, in, 1000);
        EXPECT_TRUE(out);
        return out.value_or(Regs{});
    }
    Regs create(std::string_view name) { return call(0x3C00, 0, 0, name); }
    Regs open(std::string_view name, uint8_t mode) { return call(uint16_t(0x3D00 | mode), 0, 0, name); }
    // The bytes go in first, then the call is made without a name so that DX stays at 100h. The
    // count is CX, so it's cut to 16 bits.
    Regs write(uint16_t handle, std::string_view bytes) {
        pc.poke(pc.scratch_segment(), 0x100, bytes);
        return call(0x4000, handle, uint16_t(bytes.size()));
    }
};

}  // namespace

TEST(Files, CreateWriteReadDelete) {
    Pc pc;
    Dos dos{pc};
    auto h = dos.create("C:\\OUT.TXT");
    ASSERT_FALSE(h.cf());
    EXPECT_EQ(dos.write(h.ax(), "hello").ax(), 5);
    EXPECT_FALSE(dos.call(0x3E00, h.ax()).cf());
    EXPECT_EQ(pc.files().read("out.txt"), "hello");
    // The lookup ignores case and the leading C:\, and cuts the extension to three characters:
    // txtxyz finds TXT.
    EXPECT_EQ(pc.files().read("c:\\out.txtxyz"), "hello") << "names are 8.3 as under DOS";

    pc.files().write("in.txt", "abcdef");
    h = dos.open("in.txt", 0);
    ASSERT_FALSE(h.cf());
    // Asking for 100 bytes of a 6-byte file isn't an error: AX gives the 6 that were there. The
    // position is then at the end, so the next read gives 0.
    auto r = dos.call(0x3F00, h.ax(), 100);
    EXPECT_EQ(r.ax(), 6);
    EXPECT_EQ(pc.peek(pc.scratch_segment(), 0x100, 6), "abcdef");
    EXPECT_EQ(dos.call(0x3F00, h.ax(), 100).ax(), 0) << "end of file";
    dos.call(0x3E00, h.ax());
    EXPECT_FALSE(dos.call(0x4100, 0, 0, "IN.TXT").cf());
    EXPECT_FALSE(pc.files().exists("IN.TXT"));
}

TEST(Files, FaultsATestCanAskFor) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table can't capture anything; all they
        // change is the Pc they're given.
        void (*setup)(Pc&);
        uint16_t ax;  // function
        const char* name;
        uint16_t error;
    };
    // The errors are DOS's own: 2 file not found, 3 path not found, 4 no handle left, 5 access
    // denied. The other drive is expected to answer 3, like a missing folder.
    const Case cases[] = {
        {"open a missing file", [](Pc&) {}, 0x3D00, "NONE.TXT", 2},
        {"open in a missing folder", [](Pc&) {}, 0x3D00, "C:\\NODIR\\A.TXT", 3},
        {"create in a missing folder", [](Pc&) {}, 0x3C00, "NODIR\\A.TXT", 3},
        {"other drive", [](Pc&) {}, 0x3D00, "A:\\A.TXT", 3},
        {"delete a missing file", [](Pc&) {}, 0x4100, "NONE.TXT", 2},
        {"create over a read-only file", [](Pc& pc) { pc.files().make_read_only("RO.TXT"); }, 0x3C00, "RO.TXT", 5},
        {"open a read-only file to write", [](Pc& pc) { pc.files().make_read_only("RO.TXT"); }, 0x3D01, "RO.TXT", 5},
        {"delete a read-only file", [](Pc& pc) { pc.files().make_read_only("RO.TXT"); }, 0x4100, "RO.TXT", 5},
        {"no handle left (open)", [](Pc& pc) { pc.files().limit_handles(0); }, 0x3D00, "RO.TXT", 4},
        {"no handle left (create)", [](Pc& pc) { pc.files().limit_handles(0); }, 0x3C00, "NEW.TXT", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new machine for each case, so that a handle limit or a read-only mark can't reach the
        // next one.
        Pc pc;
        // Written before the setup runs, so that the setups mark a file that exists, and so that
        // the open without handles can't fail with 2 for a missing file instead of 4.
        pc.files().write("RO.TXT", "data");
        c.setup(pc);
        Dos dos{pc};
        auto r = dos.call(c.ax, 0, 0, c.name);
        EXPECT_TRUE(r.cf());
        EXPECT_EQ(r.ax(), c.error);
    }
    Pc pc;
    pc.files().write("RO.TXT", "data");
    pc.files().make_read_only("RO.TXT");
    Dos dos{pc};
    EXPECT_FALSE(dos.open("RO.TXT", 0).cf()) << "reading a read-only file is allowed";
}

TEST(Files, HandlesRunOutAtTheLimit) {
    Pc pc;
    pc.files().limit_handles(2);
    Dos dos{pc};
    // Declarators are initialised from left to right, so C.TXT is the third request and the one
    // over the limit of 2.
    auto a = dos.create("A.TXT"), b = dos.create("B.TXT"), c = dos.create("C.TXT");
    EXPECT_FALSE(a.cf());
    EXPECT_FALSE(b.cf());
    EXPECT_NE(a.ax(), b.ax());
    EXPECT_TRUE(c.cf());
    EXPECT_EQ(c.ax(), 4);
    dos.call(0x3E00, a.ax());
    EXPECT_FALSE(dos.create("C.TXT").cf()) << "a closed handle can be used again";
}

TEST(Files, ADiskThatFillsCutsTheWriteShort) {
    Pc pc;
    pc.files().fill_disk_after(7);
    Dos dos{pc};
    auto h = dos.create("FULL.TXT");
    // Of the 7 bytes the disk takes, 5 go here, 2 of the next 5, and then none.
    EXPECT_EQ(dos.write(h.ax(), "12345").ax(), 5);
    auto r = dos.write(h.ax(), "67890");
    EXPECT_FALSE(r.cf()) << "DOS reports a full disk by the count";
    EXPECT_EQ(r.ax(), 2);
    EXPECT_EQ(dos.write(h.ax(), "x").ax(), 0);
    dos.call(0x3E00, h.ax());
    EXPECT_EQ(pc.files().read("FULL.TXT"), "1234567");
}

TEST(DosVersion, IsASettingDosOneAnsweringZero) {
    Pc pc;
    Dos dos{pc};
    // AL is the major version and AH the minor: 6 and 16h, which is 22, so 6.22.
    EXPECT_EQ(dos.call(0x3000).ax(), 0x1606);
    pc.set_dos_version(1, 0);
    // AL goes in as FFh, so the 0 must come from the call and can't be left over from the request.
    // The same holds for 3DFFh below.
    EXPECT_EQ(dos.call(0x30FF).al(), 0);
    EXPECT_TRUE(pc.unsupported_calls().empty());
    EXPECT_EQ(dos.call(0x3DFF, 0, 0, "A.TXT").al(), 0) << "DOS 1 has no handle functions";
    EXPECT_EQ(pc.unsupported_calls().size(), 1u);
}

TEST(Timer, TicksAdvanceWithInstructionsAndMidnightIsReportedOnce) {
    Pc pc(Config{.instructions_per_tick = 1000});
    // The last tick of the day: a day has 1800B0h ticks, so the next one takes the count to 0. CX
    // gives the upper word and DX the lower.
    pc.set_tick_count(0x1800AF);
    Regs in;  // INT 1Ah function 00h
    auto out = pc.call_interrupt(0x1A, in);
    EXPECT_EQ(out->cx(), 0x0018);
    EXPECT_EQ(out->dx(), 0x00AF);
    EXPECT_EQ(out->al(), 0);
    pc.poke(pc.scratch_segment(), 0, "\xEB\xFE");  // spin past the next tick
    pc.poke16(0, 0x60 * 4, 0);
    pc.poke16(0, 0x60 * 4 + 2, pc.scratch_segment());
    // The loop never returns, so the bound ends the call and its result is ignored. 1500
    // instructions hold one tick of 1000 but not two, which is why the count is exactly 0
    // afterwards.
    pc.call_interrupt(0x60, Regs{}, 1500);
    EXPECT_EQ(pc.tick_count(), 0u);
    EXPECT_TRUE(pc.midnight_flag());
    out = pc.call_interrupt(0x1A, in);
    EXPECT_EQ(out->al(), 1);
    EXPECT_EQ(pc.call_interrupt(0x1A, in)->al(), 0) << "reading clears the flag";
}

TEST(Speaker, PortWritesAreRecorded) {
    Pc pc;
    // Bits 0 and 1, which turn the speaker on, start clear. The OR makes 33h of 30h and the AND
    // makes 30h again, so the beep begins and ends with the same value.
    pc.set_port61(0x30);
    // mov al,B6h; out 43h,al; mov al,33h; out 42h,al; mov al,5; out 42h,al;
    // in al,61h; or al,3; out 61h,al; and al,0FCh; out 61h,al; iret
    pc.poke(pc.scratch_segment(), 0,
            "\xB0\xB6\xE6\x43\xB0\x33\xE6\x42\xB0\x05\xE6\x42\xE4\x61\x0C\x03\xE6\x61\x24\xFC\xE6\x61\xCF");
    pc.poke16(0, 0x60 * 4, 0);
    pc.poke16(0, 0x60 * 4 + 2, pc.scratch_segment());
    ASSERT_TRUE(pc.call_interrupt(0x60, Regs{}, 100));
    // Timer 2 takes its divisor low byte first: 33h, then 05h.
    EXPECT_EQ(pc.timer2_divisor(), 0x0533);
    ASSERT_EQ(pc.port_writes().size(), 5u);
    // Writes 0 to 2 go to the timer; number 3 is the OUT to port 61h that starts the beep, not the
    // divisor's 33h.
    EXPECT_EQ(pc.port_writes()[3].value, 0x33);
    EXPECT_EQ(pc.port61(), 0x30);
    ASSERT_EQ(pc.beeps().size(), 1u);
    EXPECT_EQ(pc.beeps()[0].divisor, 0x0533);
    EXPECT_EQ(pc.beeps()[0].before, 0x30);
    EXPECT_EQ(pc.beeps()[0].after, 0x30);
    EXPECT_EQ(pc.beeps()[0].off_at - pc.beeps()[0].on_at, 2u) << "AND and OUT in between";
}

// Upper memory as DOS 5 with DOS=UMB offers it: linked into the chain only
// on request (5803h), and allocated from by the strategy (5801h): 40h there
// alone, 80h there first, else the chain in its order, conventional first.
TEST(UpperMemory, LinkedOnRequestAndAllocatedByTheStrategy) {
    Config config;
    config.upper_memory_paragraphs = 0x1000;
    Pc pc(config);
    Dos dos{pc};
    const auto arena = pc.memory_blocks();
    ASSERT_EQ(arena.size(), 3u);
    // A000h plus 3000h paragraphs reaches D000h, the next block's header. That block thus starts
    // at D001h, and its header leaves 0FFFh of the 1000h paragraphs.
    EXPECT_EQ(arena[1], (MemoryBlock{0xA000, 0x3000, 8, true})) << "DOS's link block, the chain's end";
    EXPECT_EQ(arena[2], (MemoryBlock{0xD001, 0x0FFF, 0, true}));
    EXPECT_EQ(dos.call(0x5802).al(), 0);

    // 1000h paragraphs are one more than the upper block holds: strategy 40h fails, while 80h
    // falls back to conventional memory. The upper field isn't looked at where the call fails.
    const struct {
        bool linked;
        uint16_t strategy, paragraphs;
        bool upper;  // where the block comes from; neither: none
        bool fails;
    } cases[] = {
        {false, 0x00, 0x10, false, false}, {false, 0x40, 0x10, false, true}, {false, 0x80, 0x10, false, false},
        {true, 0x00, 0x10, false, false},  {true, 0x40, 0x10, true, false},  {true, 0x80, 0x10, true, false},
        {true, 0x40, 0x1000, false, true}, {true, 0x80, 0x1000, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.linked << " " << c.strategy << " " << c.paragraphs);
        EXPECT_FALSE(dos.call(0x5803, c.linked).cf());
        EXPECT_EQ(dos.call(0x5802).al(), c.linked);
        // 9FFFh is the header of the link block. Its type byte is Z while the chain ends there and
        // M once upper memory follows.
        EXPECT_EQ(pc.peek8(0x9FFF, 0), c.linked ? 'M' : 'Z');
        EXPECT_FALSE(dos.call(0x5801, c.strategy).cf());
        EXPECT_EQ(dos.call(0x5800).ax(), c.strategy);
        const Regs got = dos.call(0x4800, c.paragraphs);
        EXPECT_EQ(got.cf(), c.fails);
        if (got.cf()) {
            EXPECT_EQ(got.ax(), 8) << "not enough memory";
            continue;
        }
        EXPECT_EQ(got.ax() >= 0xA000, c.upper);
        // Function 49h takes the segment in ES, which Dos::call has no parameter for.
        Regs in;
        in.eax = 0x4900;
        in.es = got.ax();
        auto freed = pc.call_interrupt(0x21, in, 1000);
        ASSERT_TRUE(freed);
        EXPECT_FALSE(freed->cf());
        // The cases share one machine, so each must leave the arena as it found it or the next
        // would allocate from a different one.
        EXPECT_EQ(pc.memory_blocks().size(), arena.size()) << "freed and joined again";
    }
}

TEST(UpperMemory, NoneWithoutTheSetting) {
    Pc pc;
    Dos dos{pc};
    const Regs link = dos.call(0x5803, 1);
    EXPECT_TRUE(link.cf());
    EXPECT_EQ(link.ax(), 1);
    EXPECT_EQ(dos.call(0x5802).al(), 0);
    ASSERT_EQ(pc.memory_blocks().size(), 1u);
    // Without a link block, whose header would take paragraph 9FFFh, the one block runs right up
    // to A000h.
    EXPECT_EQ(pc.memory_blocks()[0].segment + pc.memory_blocks()[0].paragraphs, 0xA000);
}
