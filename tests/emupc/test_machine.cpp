// Tests of the emulated PC itself, where a fault in it would hide a fault in
// the programs run on it.
#include "emupc/pc.h"

#include <gtest/gtest.h>

using namespace emupc;
using namespace std::string_literals;

namespace {

const std::filesystem::path programs = EMUPC_TEST_PROGRAMS;

// Puts code at scratch:0 and points vector n at it.
void install_handler(Pc& pc, uint8_t n, std::string_view code) {
    pc.poke(pc.scratch_segment(), 0, code);
    pc.poke16(0, uint16_t(n * 4), 0);
    pc.poke16(0, uint16_t(n * 4 + 2), pc.scratch_segment());
}

}  // namespace

TEST(Vectoring, InterruptEntersThroughTheTableAndIretRestoresTheCallersFlags) {
    Pc pc;
    // pushf; pop ax; inc cx; iret: AX = the flags inside the handler.
    install_handler(pc, 0x60, "\x9C\x58\x41\xCF");
    Regs in;
    in.ecx = 0x12345678;
    in.edx = 0xCAFEF00D;
    in.esi = 0x11112222;
    in.ds = 0x1234;
    in.es = 0x5678;
    in.eflags = 0x0202 | Regs::carry_flag;
    auto out = pc.call_interrupt(0x60, in, 100);
    ASSERT_TRUE(out);
    EXPECT_FALSE(out->ax() & Regs::interrupt_flag) << "the handler runs with IF clear";
    EXPECT_TRUE(out->ax() & Regs::carry_flag) << "the handler sees the caller's other flags";
    EXPECT_EQ(out->ecx, 0x12345679u);
    EXPECT_EQ(out->edx, 0xCAFEF00Du);
    EXPECT_EQ(out->esi, 0x11112222u);
    EXPECT_EQ(out->ds, 0x1234);
    EXPECT_EQ(out->es, 0x5678);
    EXPECT_TRUE(out->interrupts_enabled());
    EXPECT_TRUE(out->cf());
    EXPECT_EQ(pc.last_measure().instructions, 4u + 1u) << "four handler instructions and the return stub";
}

// A real-mode stack is SS:SP: pushes and the IRET leave ESP's upper half,
// which the call gives, as it was.
TEST(Vectoring, TheStackIsSsSpWhateverTheUpperHalfOfEspHolds) {
    Pc pc;
    install_handler(pc, 0x60, "\x50\x58\xCF");  // push ax; pop ax; iret
    Regs in;
    in.esp = 0x81820000;
    auto out = pc.call_interrupt(0x60, in, 100);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->esp >> 16, 0x8182u);
}

TEST(Vectoring, OwnInstructionsAreThoseInTheNamedParagraphsOnly) {
    Pc pc;
    install_handler(pc, 0x60, "\xFA\xCD\x11\xCF");  // cli; int 11h; iret
    pc.count_own_code(pc.scratch_segment(), 1);
    ASSERT_TRUE(pc.call_interrupt(0x60, Regs{}, 100));
    const Measure& m = pc.last_measure();
    EXPECT_EQ(m.instructions, 3u + 2u + 1u) << "the handler, the BIOS's INT 11h stub, the return stub";
    EXPECT_EQ(m.own_instructions, 3u);
    EXPECT_EQ(m.longest_interrupts_off, 5u) << "all but the return stub";
    EXPECT_EQ(m.own_interrupts_off, 3u) << "the BIOS's part of the same run is not own";
    pc.count_own_code(0x2000, 0x10);  // somewhere else
    ASSERT_TRUE(pc.call_interrupt(0x60, Regs{}, 100));
    EXPECT_EQ(pc.last_measure().own_instructions, 0u);
    EXPECT_EQ(pc.last_measure().own_interrupts_off, 0u);
}

TEST(Vectoring, ChainingThroughASavedBiosVectorReachesTheBios) {
    Pc pc;
    // The saved INT 11h vector, then a hook that passes the call on with a
    // far jump through it, as resident programs do.
    uint32_t bios11 = pc.peek32(0, 0x11 * 4);
    pc.poke(pc.scratch_segment(), 0x100, std::string(reinterpret_cast<const char*>(&bios11), 4));
    install_handler(pc, 0x11, "\xFA\x2E\xFF\x2E\x00\x01"s);  // cli; jmp far [cs:100h]
    auto out = pc.call_interrupt(0x11, Regs{}, 100);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->ax(), pc.peek16(bda::segment, bda::equipment)) << "the equipment word";
}

TEST(Vectoring, ACallThatNeverReturnsFailsAtTheBound) {
    Pc pc;
    install_handler(pc, 0x60, "\xEB\xFE");  // jmp $
    EXPECT_FALSE(pc.call_interrupt(0x60, Regs{}, 10'000));
    EXPECT_EQ(pc.last_measure().instructions, 10'000u);
    EXPECT_EQ(pc.last_measure().longest_interrupts_off, 10'000u);
}

TEST(Vectoring, AnInterruptAnywhereInAComputationKeepsRegistersAndFlags) {
    // scratch:0   mov ax,5; cmp ax,5; mov cx,7; sub cx,8 (CF=1, ZF=0)
    //             jnc bad; jnz ok; bad: mov dx,1; iret
    //             ok: cmp ax,5; jnz bad; mov dx,0; iret
    // scratch:80h an INT 9 hook that clobbers the flags and registers it
    //             restores: push ax; xor ax,ax; pop ax; jmp far F000:E987
    const std::string body =
        "\xB8\x05\x00\x3D\x05\x00\xB9\x07\x00\x83\xE9\x08"
        "\x73\x02\x75\x04\xBA\x01\x00\xCF\x3D\x05\x00\x75\xF6\xBA\x00\x00\xCF"s;
    const std::string hook = "\x50\x31\xC0\x58\xEA\x87\xE9\x00\xF0"s;
    for (uint64_t at = 0; at < 10; ++at) {  // before each of the ten instructions run
        SCOPED_TRACE(at);
        Pc pc;
        install_handler(pc, 0x60, body);
        pc.poke(pc.scratch_segment(), 0x80, hook);
        pc.poke16(0, 9 * 4, 0x80);
        pc.poke16(0, 9 * 4 + 2, pc.scratch_segment());
        pc.queue_press(key_of('f'), at);
        auto out = pc.call_interrupt(0x60, Regs{.eflags = 0x0202}, 1000);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->dx(), 0);
        EXPECT_EQ(out->ax(), 5);
        EXPECT_EQ(out->cx(), 0xFFFF);
        EXPECT_EQ(pc.bios_buffer(), std::vector<uint16_t>{key_of('f')});
    }
}

TEST(Programs, StandardOutputExitCodeAndScreenEcho) {
    Pc pc;
    auto r = pc.run(programs / "hello.com");
    EXPECT_EQ(r.ending, Ending::exited);
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_EQ(r.stdout_text, "Hello, world\r\n");
    EXPECT_EQ(pc.screen_text(0, 0).substr(0, 13), "Hello, world ");
    EXPECT_EQ(pc.cursor(0), (Cursor{1, 0}));
    EXPECT_TRUE(pc.unsupported_calls().empty());
}

TEST(Programs, MzLoaderSetsSegmentsRelocatesAndPassesTheTail) {
    Pc pc;
    auto r = pc.run(programs / "mzprobe.exe", "RUN  x");
    EXPECT_EQ(r.ending, Ending::exited);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.stdout_text, " RUN  x");
    EXPECT_EQ(pc.run_tail(programs / "mzprobe.exe", "").stdout_text, "");
}

TEST(Programs, ResidentProgramKeepsWhatItAskedForAndIsFoundByALaterOne) {
    Pc pc;
    EXPECT_EQ(pc.run(programs / "finder.com").exit_code, 1) << "nobody answers before installation";

    auto tsr = pc.run(programs / "tsr.com");
    ASSERT_EQ(tsr.ending, Ending::stayed_resident);
    EXPECT_TRUE(tsr.stayed_resident);
    EXPECT_EQ(tsr.exit_code, 0);
    EXPECT_EQ(tsr.kept_paragraphs, 0x14) << "DX = 131h rounded up to paragraphs";
    EXPECT_TRUE(tsr.environment_freed);
    EXPECT_EQ(tsr.end_cs, tsr.psp);
    ASSERT_EQ(pc.resident_programs().size(), 1u);
    EXPECT_EQ(pc.resident_programs()[0].psp, tsr.psp);
    EXPECT_EQ(pc.resident_programs()[0].name, "TSR");

    auto found = pc.run(programs / "finder.com");
    EXPECT_EQ(found.exit_code, 0);
    char expected[16];
    std::snprintf(expected, sizeof expected, "%04X0004", tsr.psp);
    EXPECT_EQ(found.stdout_text, expected);
    EXPECT_GT(found.psp, tsr.psp) << "a later program loads above the resident one";

    // The test makes the same call, and one that is not addressed to it.
    Regs in;
    in.eax = 0xFFFD;
    in.ebx = 0x7E57;
    auto out = pc.call_interrupt(0x11, in);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->cx(), tsr.psp);
    EXPECT_EQ(out->bx(), 4);
    in.ebx = 0x5A26;
    out = pc.call_interrupt(0x11, in);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->cx(), 0);
    EXPECT_EQ(out->ax(), pc.peek16(bda::segment, bda::equipment));
}

TEST(Programs, WritesOutsideAllowedMemoryAreRecorded) {
    Pc pc;
    pc.watch_writes(true);
    // mov ax,9000h; mov es,ax; mov [es:0],al; mov [cs:200h],al (scratch); iret
    install_handler(pc, 0x60, "\xB8\x00\x90\x8E\xC0\x26\xA2\x00\x00\x2E\xA2\x00\x02\xCF"s);
    ASSERT_TRUE(pc.call_interrupt(0x60, Regs{}, 100));
    ASSERT_EQ(pc.stray_writes().size(), 1u);
    EXPECT_EQ(pc.stray_writes()[0].address, 0x90000u);
    EXPECT_EQ(pc.stray_writes()[0].cs, pc.scratch_segment());
    EXPECT_EQ(pc.stray_writes()[0].ip, 5) << "the writing instruction";
}

TEST(Programs, DataReadsInTheWatchedWindowAreRecorded) {
    Pc pc;
    // mov ax,[0417h] (DS = 0); mov bx,[cs:0300h]; iret
    install_handler(pc, 0x60, "\xA1\x17\x04\x2E\x8B\x1E\x00\x03\xCF"s);
    pc.watch_reads(bda::segment << 4, (bda::segment << 4) + 0xFF);  // the BIOS data area only
    Regs in;
    ASSERT_TRUE(pc.call_interrupt(0x60, in, 100));
    ASSERT_EQ(pc.reads().size(), 1u) << "not the fetches, nor the read outside the window";
    EXPECT_EQ(pc.reads()[0].address, 0x417u);
    EXPECT_EQ(pc.reads()[0].size, 2);
    EXPECT_EQ(pc.reads()[0].cs, pc.scratch_segment());
    EXPECT_EQ(pc.reads()[0].ip, 0) << "the reading instruction";
    pc.watch_reads(1, 0);
    ASSERT_TRUE(pc.call_interrupt(0x60, in, 100));
    EXPECT_TRUE(pc.reads().empty());
}

// HLT: the processor executes nothing until an interrupt ends the halt, and
// emulated time goes on meanwhile.
namespace {
constexpr uint16_t counter_at = 0x1F0;  // in the scratch segment
// An INT 1Ch hook at scratch:100h that counts its calls.
void count_user_ticks(Pc& pc) {
    pc.poke(pc.scratch_segment(), 0x100, "\x2E\xFF\x06\xF0\x01\xCF");  // inc word [cs:1F0h]; iret
    pc.poke16(0, 0x1C * 4, 0x100);
    pc.poke16(0, 0x1C * 4 + 2, pc.scratch_segment());
}
}  // namespace

TEST(Halt, SleepsUntilTheKeysInterruptWithoutExecuting) {
    Config quiet;
    quiet.instructions_per_tick = 0;  // no timer: only the key can wake it
    Pc pc(quiet);
    install_handler(pc, 0x60, "\xFB\xF4\xCF");  // sti; hlt; iret
    pc.queue_press(key_of('h'), 100'000);
    ASSERT_TRUE(pc.call_interrupt(0x60, Regs{}, 1000));
    EXPECT_EQ(pc.bios_buffer(), std::vector<uint16_t>{key_of('h')}) << "the make's interrupt woke it";
    const Measure& m = pc.last_measure();
    EXPECT_LT(m.instructions, 20u) << "the halt executes nothing";
    EXPECT_GE(m.elapsed, 100'000u);
}

TEST(Halt, TheTimerInterruptWakesItAtEveryTickAndCountsIt) {
    Pc pc;  // a tick every 20000 instruction times
    count_user_ticks(pc);
    install_handler(pc, 0x60, "\xFB\xF4\xEB\xFD");  // sti; hlt; jmp back to the hlt
    const uint32_t before = pc.tick_count();
    pc.queue_press(key_of('t'), 10 * 20'000 + 5'000);
    EXPECT_FALSE(pc.call_interrupt(0x60, Regs{}, 100'000)) << "no way out: it fails once nothing more can come";
    EXPECT_EQ(pc.tick_count() - before, 10u);
    EXPECT_EQ(pc.peek16(pc.scratch_segment(), counter_at), 10u) << "INT 8 called INT 1Ch at every tick";
    EXPECT_EQ(pc.bios_buffer(), std::vector<uint16_t>{key_of('t')});
    EXPECT_LT(pc.last_measure().instructions, 11u * 40u) << "an INT 8 of a few instructions per tick";
}

TEST(Halt, TheTimerInterruptWrapsTheTickCountAtMidnight) {
    Pc pc;
    install_handler(pc, 0x60, "\xFB\xF4\xCF");  // sti; hlt; iret
    pc.set_tick_count(0x1800AF);
    pc.queue_press(key_of('m'), 30'000);
    ASSERT_TRUE(pc.call_interrupt(0x60, Regs{}, 1000));
    EXPECT_EQ(pc.tick_count(), 0u);
    EXPECT_TRUE(pc.midnight_flag());
    EXPECT_TRUE(pc.bios_buffer().empty()) << "the tick came first and ended the halt";
}

TEST(Halt, NothingToWakeItFailsTheCall) {
    for (const char* code : {"\xFB\xF4\xCF", "\xFA\xF4\xCF"}) {  // sti; hlt; iret, and the same with cli
        Pc pc;
        install_handler(pc, 0x60, code);
        if (code[0] == '\xFA') pc.queue_press(key_of('x'), 10);
        EXPECT_FALSE(pc.call_interrupt(0x60, Regs{}, 1000)) << int(uint8_t(code[0]));
        EXPECT_EQ(pc.last_failure(), "waiting for a key that cannot come");
    }
}

// The key falls due while interrupts are off before STI; STI's shadow keeps
// it off the boundary in front of HLT, so it ends the halt instead of coming
// before it and leaving the halt to sleep for good.
TEST(Halt, AnInterruptDueAtStiComesAfterTheHalt) {
    Config quiet;
    quiet.instructions_per_tick = 0;
    Pc pc(quiet);
    install_handler(pc, 0x60, "\x90\x90\x90\xFB\xF4\xCF");  // nop x3 (IF = 0); sti; hlt; iret
    pc.queue_press(key_of('s'), 1);
    ASSERT_TRUE(pc.call_interrupt(0x60, Regs{}, 1000)) << pc.last_failure();
    EXPECT_EQ(pc.bios_buffer(), std::vector<uint16_t>{key_of('s')});
}
