// Both programs in upper memory, unasked, where DOS offers it (the emulated
// PC's DOS with an upper memory arena, as DOS 5 with DOS=UMB): each resident
// part in a block of its own, named like a loaded program, and nothing kept
// in conventional memory; the link state and the allocation strategy as they
// were; everything working from there. C, no upper memory, too little of it
// or a DOS before 5: the copy stays low as before.
#include "tests/emu/macpad_resident_support.h"
#include "tests/emu/pileup_support.h"

using namespace macpad_resident_test;
using emupc::Ending;
using emupc::Lock;

namespace {

constexpr uint16_t upper_start = 0xA000, enough = 0x1000;

emupc::Config upper_memory(uint16_t paragraphs = enough, uint8_t dos_major = 6) {
    emupc::Config c;
    c.upper_memory_paragraphs = paragraphs;
    c.dos_major = dos_major;
    return c;
}

struct Program {
    const char* name;
    std::filesystem::path exe;
    uint16_t signature;
    uint16_t resident_end;
    std::vector<uint8_t> vectors;
};

std::vector<Program> programs() {
    return {
        {"PILEUP", pileup_test::pileup, pileup_test::signature, pileup_test::symbol("resident_end"), {0x09, 0x11, 0x16}},
        {"MACPAD", macpad_test::macpad, macpad_test::macpad_signature, macpad_test::symbol("resident_end"),
         {0x11, 0x16}},
    };
}

struct Machine {
    emupc::Pc pc;
    explicit Machine(emupc::Config c) : pc(c) {}

    uint16_t presence(uint16_t signature) {
        auto out = pc.call_interrupt(0x11, emu_test::service_call(signature, 0));
        EXPECT_TRUE(out);
        return out ? out->cx() : 0;
    }
    std::vector<emupc::MemoryBlock> arena(bool upper) {
        std::vector<emupc::MemoryBlock> part;
        for (const auto& b : pc.memory_blocks())
            if ((b.segment >= upper_start) == upper) part.push_back(b);
        return part;
    }
    // INT 21h 58h: AL = function, BX = value; gives AX.
    uint16_t memory_call(uint8_t function, uint16_t bx = 0) {
        emupc::Regs in;
        in.eax = 0x5800u | function;
        in.ebx = bx;
        auto out = pc.call_interrupt(0x21, in);
        EXPECT_TRUE(out && !out->cf()) << int(function);
        return out ? out->ax() : 0xFFFF;
    }
};

// Link state and strategy as DOS starts, and as a user may have set them.
struct Before {
    bool linked;
    uint16_t strategy;
};

TEST(UpperMemory, EachResidentPartGetsABlockOfItsOwnAndNothingStaysLow) {
    for (const Program& p : programs()) {
        for (const Before before : {Before{false, 0x00}, Before{true, 0x81}}) {
            SCOPED_TRACE(std::string(p.name) + (before.linked ? " linked" : " unlinked"));
            Machine m(upper_memory());
            m.memory_call(0x03, before.linked);
            m.memory_call(0x01, before.strategy);
            const auto low = m.arena(false);
            const auto r = m.pc.run(p.exe, "RUN");
            ASSERT_EQ(r.ending, Ending::exited) << r.stdout_text << r.fault;
            EXPECT_EQ(r.exit_code, 0);
            EXPECT_NE(r.stdout_text.find(std::string(p.name) + "\xCDis\xCDin\xCDmemory."), std::string::npos);
            EXPECT_TRUE(r.environment_freed);

            const uint16_t s = m.presence(p.signature);
            ASSERT_GE(s, upper_start);
            // The presence answer CX:BX names the version word of the copy's
            // header, at the start of its segment as in the program's image.
            const auto answer = m.pc.call_interrupt(0x11, emu_test::service_call(p.signature, 0));
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->bx(), 4);
            EXPECT_EQ(m.pc.peek16(s, 4), 0) << "version word";
            EXPECT_EQ(m.arena(false), low) << "0 paragraphs kept in conventional memory";
            // DOS's block over the video memory and the ROMs, which links the
            // upper memory arena into the chain, then the copy's and the rest.
            const auto upper = m.arena(true);
            ASSERT_EQ(upper.size(), 3u);
            EXPECT_EQ(upper[0].owner, 8);
            EXPECT_EQ(upper[1], (emupc::MemoryBlock{s, uint16_t((p.resident_end + 15) / 16), s, false}))
                << "the copy owns its block, just large enough";
            EXPECT_EQ(upper[2].owner, 0);
            std::string name(p.name);
            name.resize(8, '\0');
            EXPECT_EQ(m.pc.peek(uint16_t(s - 1), 8, 8), name) << "named like a loaded program";
            ASSERT_EQ(m.pc.resident_programs().size(), 1u);
            EXPECT_EQ(m.pc.resident_programs()[0].psp, s);
            EXPECT_EQ(m.pc.resident_programs()[0].name, p.name);

            EXPECT_EQ(m.memory_call(0x02), before.linked) << "link state put back";
            EXPECT_EQ(m.memory_call(0x00), before.strategy) << "strategy put back";
            for (uint8_t v : p.vectors) EXPECT_EQ(m.pc.peek16(0, uint16_t(4 * v + 2)), s) << int(v);
            EXPECT_EQ(m.pc.peek16(s, 0), 0) << "resident segment word";
            EXPECT_EQ(m.pc.peek8(s, 2), 0) << "option byte";
            EXPECT_TRUE(m.pc.stray_writes().empty());
            EXPECT_TRUE(m.pc.unsupported_calls().empty()) << m.pc.unsupported_calls()[0];
        }
    }
}

// Where the copy stays low, it keeps what it keeps without upper memory, and
// upper memory is left as it was.
TEST(UpperMemory, StaysLowWhenAskedToOrWhenThereIsNoRoom) {
    const struct {
        const char* why;
        emupc::Config config;
        const char* args;
    } cases[] = {
        {"C", upper_memory(), "C RUN"},
        {"c alone", upper_memory(), "c"},
        {"C after the other options", upper_memory(), "R C"},
        {"too little upper memory", upper_memory(100), "RUN"},
        {"DOS 4", upper_memory(enough, 4), "RUN"},
        {"no upper memory", emupc::Config{}, "RUN"},
    };
    for (const Program& p : programs()) {
        Machine plain{emupc::Config{}};
        const auto reference = plain.pc.run(p.exe, "RUN");
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.why);
            Machine m(c.config);
            const auto upper = m.arena(true);
            const auto r = m.pc.run(p.exe, c.args);
            if (std::string_view(c.args) == "R C") {
                // R ends the line: C is never read, and the copy goes high.
                EXPECT_EQ(r.ending, Ending::exited);
                EXPECT_GE(m.presence(p.signature), upper_start);
                continue;
            }
            ASSERT_EQ(r.ending, Ending::stayed_resident) << r.stdout_text << r.fault;
            EXPECT_EQ(r.kept_paragraphs, reference.kept_paragraphs);
            EXPECT_EQ(r.stdout_text, reference.stdout_text);
            EXPECT_LT(m.presence(p.signature), upper_start);
            EXPECT_EQ(m.arena(true), upper);
            EXPECT_EQ(m.memory_call(0x02), 0) << "not linked";
            EXPECT_TRUE(m.pc.unsupported_calls().empty());
        }
    }
}

// Both copies high, in either order, and conventional memory filled with
// junk once they are in place: the copies need nothing of it. Then the
// command lines that reach them: status, Off and On, a key script handed
// over, macro files saved and loaded, a hot key changed; and keys, a macro
// taught through the menu and played through PILEUP's ring. The same with
// both kept low by C, each moved down over its PSP.
TEST(UpperMemory, BothCopiesWorkHighOrKeptLowInEitherOrder) {
    for (const bool high : {true, false})
    for (const bool pileup_first : {true, false}) {
        SCOPED_TRACE(std::string(high ? "high, " : "low, ") + (pileup_first ? "PILEUP first" : "MACPAD first"));
        Resident m(upper_memory());
        std::string file = macpad_test::file_of(350, 1);
        macpad_test::put_word(file, macpad_test::triggers_offset, F6);
        macpad_test::put_word(file, bodies_offset, k('a'));
        macpad_test::put_word(file, bodies_offset + 2, k('b'));
        m.pc.files().write("IN.MAC", file);
        const std::pair<std::filesystem::path, const char*> installs[] = {
            {pileup_test::pileup, high ? "RUN" : "C RUN"}, {macpad_test::macpad, high ? "LIN.MAC" : "C LIN.MAC"}};
        for (int i : pileup_first ? std::vector{0, 1} : std::vector{1, 0}) {
            const auto r = m.pc.run(installs[i].first, installs[i].second);
            ASSERT_EQ(r.ending, high ? Ending::exited : Ending::stayed_resident) << r.stdout_text << r.fault;
        }
        ASSERT_EQ(m.segment() >= upper_start, high);
        for (const auto& b : m.pc.memory_blocks()) {
            if (b.segment >= upper_start || b.owner != 0) continue;
            for (uint16_t done = 0; done < b.paragraphs;) {
                const uint16_t n = std::min<uint16_t>(uint16_t(b.paragraphs - done), 0x800);
                m.pc.poke(uint16_t(b.segment + done), 0, std::string(size_t(n) * 16, '\xCC'));
                done = uint16_t(done + n);
            }
        }
        EXPECT_EQ(m.triggers(), std::vector<uint16_t>{F6}) << "the file's table went with the copy";

        std::vector<uint16_t> keys;
        for (char c : std::string("abcdefghijklmnopqrst")) keys.push_back(k(c));
        for (uint16_t key : keys) m.pc.press(key);
        EXPECT_EQ(m.read(20), keys) << "PILEUP's ring holds more than the BIOS buffer";
        m.lock(Lock::num);
        m.type({F6});
        EXPECT_EQ(m.read(2), (std::vector<uint16_t>{k('a'), k('b')}));
        m.lock(Lock::num);
        m.learn(key::F5, {k('x'), k('y')});
        m.lock(Lock::num);
        m.type({key::F5});
        EXPECT_EQ(m.read(2), (std::vector<uint16_t>{k('x'), k('y')}));
        m.lock(Lock::num);

        auto text = [&](const std::filesystem::path& exe, const char* args) {
            const auto r = m.pc.run(exe, args);
            EXPECT_EQ(r.ending, Ending::exited) << args;
            return r.stdout_text;
        };
        EXPECT_EQ(text(pileup_test::pileup, "?"), pileup_test::status_active);
        EXPECT_EQ(text(pileup_test::pileup, "OFF"), pileup_test::turned_off);
        EXPECT_EQ(text(pileup_test::pileup, "?"), pileup_test::status_inactive);
        EXPECT_EQ(text(pileup_test::pileup, "ON"), pileup_test::turned_on);
        m.pc.files().write("KEYS.TXT", "hello there");
        EXPECT_EQ(text(pileup_test::pileup, "FKEYS.TXT"), pileup_test::handed_over);
        EXPECT_EQ(m.read(11), pileup_test::chars_of("hello there"));
        EXPECT_EQ(text(macpad_test::macpad, "SOUT.MAC"), macpad_test::saved);
        EXPECT_EQ(text(macpad_test::macpad, "DEL"), macpad_test::deleted);
        EXPECT_TRUE(m.triggers().empty());
        EXPECT_EQ(text(macpad_test::macpad, "LOUT.MAC"), macpad_test::loaded);
        EXPECT_EQ(m.triggers(), (std::vector<uint16_t>{F6, key::F5}));
        EXPECT_EQ(text(macpad_test::macpad, "M49000"), macpad_test::hot_copied);
        EXPECT_EQ(m.resident().hot_key, 0x3100);
        EXPECT_EQ(text(pileup_test::pileup, "RUN"), pileup_test::already);
        EXPECT_TRUE(m.pc.stray_writes().empty());
    }
}

}  // namespace
