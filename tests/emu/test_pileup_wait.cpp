// PILEUP's read on an empty ring: it tells a multitasker that it waits for
// the keyboard (INT 15h AX = 9002h) and then halts between its looks at the
// ring, as the BIOS's own wait does, so that a machine waiting at a prompt
// idles. Whatever the multitasker answers, and whenever the key comes, the
// read returns it at once.
#include "tests/emu/pileup_support.h"

using namespace pileup_test;
using namespace std::string_literals;

namespace {

constexpr uint64_t tick = 1000;  // instruction times per timer tick, short so that ticks come often

// A read that waits about ten ticks for its key executes a few instructions
// per timer tick, not one per instruction time.
TEST(Wait, TellsAMultitaskerOnceAndSleepsUntilTheKey) {
    for (uint8_t function : {uint8_t(0x00), uint8_t(0x10)}) {
        SCOPED_TRACE(int(function));
        Pileup p;
        p.install();
        const uint64_t announced = p.pc.waits_announced();
        p.pc.queue_press(emupc::key_of('z'), 200'000);  // ten ticks of the default 20000
        EXPECT_EQ(p.keyboard(function).ax(), emupc::key_of('z'));
        const emupc::Measure m = p.pc.last_measure();
        EXPECT_GE(m.elapsed, 200'000u);
        EXPECT_LT(m.instructions, 11u * 40u + 200u) << "the timer's wake-ups and the read, no busy loop";
        EXPECT_EQ(p.pc.waits_announced() - announced, 1u);
    }
}

// How long after its key a read returns; the key comes `at` instruction
// times after the read starts.
uint64_t latency(Pileup& p, uint64_t at) {
    p.pc.queue_press(emupc::key_of('k'), at);
    const emupc::Regs out = p.keyboard(0x00);
    EXPECT_EQ(out.ax(), emupc::key_of('k')) << "the key came " << at << " after the read began";
    return p.pc.last_measure().elapsed - at;
}

// A key at every instruction time around a wake-up by the timer: from the
// look to the HLT interrupts are off, so a key that comes after the look
// ends the halt instead of waiting in the ring for the next tick.
TEST(Wait, AKeyAtEveryMomentOfAWakeUpEndsTheWaitAtOnce) {
    emupc::Config config;
    config.instructions_per_tick = tick;
    Pileup p(config);
    p.install();
    for (uint64_t d = 0; d < 60; ++d) {
        // The ticks fall at multiples of `tick`: the key comes d after the
        // second one from here, which wakes a read that already sleeps.
        const uint64_t now = p.pc.emulated_time();
        const uint64_t at = (now / tick + 2) * tick - now + d;
        EXPECT_LT(latency(p, at), tick / 2) << d << " after the tick: it waited for the next";
        ASSERT_TRUE(p.ring().empty());
    }
}

// INT 15h as a multitasker or an older BIOS answers it. The look after the
// call decides, so the read gets its key at once in every case, also when
// the call let the key's interrupt in and came back with the key in the
// ring.
TEST(Wait, EveryAnswerToTheCallLeavesTheLookToDecide) {
    constexpr uint16_t calls_at = 0x1F0, handler_at = 0x200;
    struct Answer {
        const char* what;
        std::string code;  // after the count of calls
    };
    const Answer answers[] = {
        {"no hook: CF = 1, AH = 86h", "\xF9\xB4\x86\xCA\x02\x00"s},         // stc; mov ah,86h; retf 2
        {"the wait is done: CF = 1, AH = 0", "\xF9\xB4\x00\xCA\x02\x00"s},  // stc; mov ah,0; retf 2
        {"another task ran until the key came", "\xFB\xF4\xFA\xB4\x00\xF9\xCA\x02\x00"s},  // sti; hlt; cli; mov ah,0; stc; retf 2
        {"a BIOS's: CF = 0, AH = 0", "\xB4\x00\xF8\xCF"s},                  // mov ah,0; clc; iret
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.what);
        emupc::Config config;
        config.instructions_per_tick = tick;
        Pileup p(config);
        p.install();
        const uint16_t scratch = p.pc.scratch_segment();
        p.pc.poke16(scratch, calls_at, 0);
        p.pc.poke(scratch, handler_at, "\x2E\xFF\x06\xF0\x01"s + a.code);  // inc word [cs:1F0h]
        p.pc.poke16(0, 0x15 * 4, handler_at);
        p.pc.poke16(0, 0x15 * 4 + 2, scratch);
        for (uint64_t at : {uint64_t(10), uint64_t(25), tick / 2, 3 * tick + 7}) {
            EXPECT_LT(latency(p, at), tick / 2) << "the key came " << at << " after the read began";
        }
        EXPECT_EQ(p.pc.peek16(scratch, calls_at), 4u) << "one call per waiting read";
    }
}

constexpr uint16_t calls_at = 0x1F0, hook_at = 0x200;

// Hooks INT 1Ch with code in the scratch segment that counts the ticks at
// calls_at and runs `call` on the third, when a read that began at once
// surely sleeps.
void run_on_third_tick(Pileup& p, const std::string& call) {
    const uint16_t scratch = p.pc.scratch_segment();
    p.pc.poke16(scratch, calls_at, 0);
    p.pc.poke(scratch, hook_at,
              "\x2E\xFF\x06\xF0\x01"s             // inc word [cs:1F0h]
              "\x2E\x83\x3E\xF0\x01\x03"s         // cmp word [cs:1F0h], 3
                  + "\x75"s + char(call.size()) + call + "\xCF"s);  // jne to the iret
    p.pc.poke16(0, 0x1C * 4, hook_at);
    p.pc.poke16(0, 0x1C * 4 + 2, scratch);
}

}  // namespace

// A switch Off that puts no key into the ring, from a timer hook while the
// read sleeps: the function 1 call and the short form's Off. The read then
// goes to the BIOS as every call does once the buffer is Off, and the key
// typed after it arrives there; sleeping on the ring it would never come.
TEST(Wait, ASwitchOffWhileTheReadSleepsHandsTheReadToTheBios) {
    struct Switch {
        const char* what;
        std::string registers;
    };
    const Switch switches[] = {
        {"function 1", "\xB8\xFD\xFF\x31\xC9\xBB\x26\x5A\xB2\x01"s},  // mov ax,FFFDh; xor cx,cx; mov bx,5A26h; mov dl,1
        {"the short form's Off", "\xB8\xDE\xC0\xB2\x00"s},              // mov ax,C0DEh; mov dl,0
    };
    for (const Switch& s : switches) {
        for (uint8_t function : {uint8_t(0x00), uint8_t(0x10)}) {
            SCOPED_TRACE(s.what + " during function "s + std::to_string(function));
            Pileup p;
            p.install();
            const uint16_t scratch = p.pc.scratch_segment();
            run_on_third_tick(p, "\x60"s + s.registers + "\xCD\x11\x61"s);  // pusha; ...; int 11h; popa
            p.pc.queue_press(emupc::key_of('q'), 200'000);  // ten ticks of the default 20000
            EXPECT_EQ(p.keyboard(function).ax(), emupc::key_of('q'));
            EXPECT_GE(p.pc.peek16(scratch, calls_at), 3u) << "the hook switched the buffer Off before the key";
            EXPECT_EQ(p.service_switch(), off);
            EXPECT_TRUE(p.ring().empty()) << "the key went to the BIOS";
        }
    }
}

// A read that sleeps on the empty ring must wake for the keys function 6
// puts there as for a keystroke.
TEST(Wait, KeysPutAtHeadWhileTheReadSleepsEndIt) {
    constexpr uint16_t list_at = 0x1E0;
    for (uint8_t function : {uint8_t(0x00), uint8_t(0x10)}) {
        SCOPED_TRACE("function " + std::to_string(function));
        Pileup p;
        p.install();
        const uint16_t scratch = p.pc.scratch_segment();
        p.pc.poke16(scratch, list_at, emupc::key_of('q'));
        p.pc.poke16(scratch, list_at + 2, 0);
        run_on_third_tick(p, "\x60\x1E\x0E\x1F"s                  // pusha; push ds; push cs; pop ds
                             "\xBE\xE0\x01"s                      // mov si, 1E0h: "q" at head
                             "\xB8\xFD\xFF\x31\xC9\xBB\x26\x5A"s  // mov ax, FFFDh; xor cx, cx; mov bx, 5A26h
                             "\xB2\x06\xCD\x11\x1F\x61"s);        // mov dl, 6; int 11h; pop ds; popa
        // A keystroke long after: a read that slept on would wake only for it
        // and leave it in the ring behind "q".
        p.pc.queue_press(emupc::key_of('w'), 400'000);
        EXPECT_EQ(p.keyboard(function).ax(), emupc::key_of('q'));
        EXPECT_GE(p.pc.peek16(scratch, calls_at), 3u) << "the hook put the key before the read slept";
        EXPECT_TRUE(p.ring().empty()) << "the read woke only for the keystroke behind the key put at head";
    }
}
