// A resident copy kept in conventional memory (no upper memory, C, or a DOS
// before 5) moves down over its PSP's second half, where the FCBs and the
// command tail were: its segment, the one the presence answer names, lies
// 6 paragraphs above the PSP, in the PSP's own block, and DOS keeps exactly
// the PSP's first 60h bytes and the resident part. What DOS put in front of
// the FCBs stays as it was, and the copy is byte for byte the one that goes
// into upper memory where DOS offers it.
#include "tests/emu/macpad_resident_support.h"
#include "tests/emu/pileup_support.h"

#include <algorithm>

using emupc::Ending;
using emu_test::low_copy_bytes;
using emu_test::low_copy_paragraphs;

namespace {

struct Program {
    const char* name;
    std::filesystem::path exe;
    uint16_t signature;
    uint16_t kept_end;      // in the copy's segment: where the kept part ends
    uint16_t copied_end;    // the bytes the copy takes from the image at installation
    std::vector<uint8_t> vectors;
};

std::vector<Program> programs() {
    const uint16_t pileup_end = pileup_test::symbol("resident_end");
    return {
        // PILEUP keeps its resident part alone: its INT 27h instruction lies right behind it.
        {"PILEUP", pileup_test::pileup, pileup_test::signature, pileup_end, pileup_end,
         {0x09, 0x11, 0x16}},
        // MACPAD's bodies' area is the start-up code until a table is loaded.
        {"MACPAD", macpad_test::macpad, macpad_test::macpad_signature, macpad_test::symbol("resident_end"),
         macpad_test::symbol("macro_bodies"), {0x11, 0x16}},
    };
}

emupc::Config with_upper_memory(uint8_t dos_major = 6) {
    emupc::Config c;
    c.upper_memory_paragraphs = 0x1000;
    c.dos_major = dos_major;
    return c;
}

uint16_t presence(emupc::Pc& pc, uint16_t signature, uint16_t* bx = nullptr) {
    auto out = pc.call_interrupt(0x11, emu_test::service_call(signature, 0));
    EXPECT_TRUE(out);
    if (bx) *bx = out ? out->bx() : 0;
    return out ? out->cx() : 0;
}

// The PSP in front of the FCBs, but for the handle table, which the program
// closes on its way into memory.
std::string front_of_psp(emupc::Pc& pc, uint16_t psp) {
    namespace field = emupc::psp;
    return pc.peek(psp, 0, field::job_file_table) +
           pc.peek(psp, uint16_t(field::job_file_table + field::job_file_handles),
                   uint16_t(field::first_fcb - field::job_file_table - field::job_file_handles));
}

TEST(LowCopy, LiesSixParagraphsAboveItsPspAndDosKeepsNoMore) {
    const struct {
        const char* why;
        emupc::Config config;
        const char* args;
    } cases[] = {
        {"no upper memory", emupc::Config{}, "RUN"},
        {"C", with_upper_memory(), "C RUN"},
        {"DOS 4", with_upper_memory(4), "RUN"},
    };
    for (const Program& p : programs()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(p.name) + ": " + c.why);
            emupc::Pc pc(c.config);
            // The PSP as DOS builds it, from a run that ends at once, in the
            // same place as the one that installs.
            const auto refused = pc.run(p.exe, "Z");
            ASSERT_EQ(refused.exit_code, 1) << refused.stdout_text;
            const std::string front = front_of_psp(pc, refused.psp);
            ASSERT_EQ(front.substr(emupc::psp::int20, 2), "\xCD\x20");
            ASSERT_EQ(front.substr(emupc::psp::dos_call - emupc::psp::job_file_handles, 3), "\xCD\x21\xCB");

            const auto r = pc.run(p.exe, c.args);
            ASSERT_EQ(r.ending, Ending::stayed_resident) << r.stdout_text << r.fault;
            ASSERT_EQ(r.psp, refused.psp);
            EXPECT_EQ(r.end_cs, r.psp) << "INT 27h runs with the PSP as code segment";
            uint16_t bx = 0;
            const uint16_t s = presence(pc, p.signature, &bx);
            EXPECT_EQ(s, r.psp + low_copy_paragraphs) << "the presence answer names the copy";
            EXPECT_EQ(bx, 4);
            EXPECT_EQ(pc.peek16(s, 4), 0) << "version word";
            EXPECT_EQ(pc.peek16(s, 0), 0) << "resident segment word";
            EXPECT_EQ(pc.peek8(s, 2), 0) << "option byte";
            for (uint8_t v : p.vectors) EXPECT_EQ(pc.peek32(0, uint16_t(4 * v)) >> 16, s) << int(v);

            const uint16_t kept = uint16_t((low_copy_bytes + p.kept_end + 15) / 16);
            EXPECT_EQ(r.kept_paragraphs, kept);
            ASSERT_EQ(pc.resident_programs().size(), 1u);
            EXPECT_EQ(pc.resident_programs()[0].psp, r.psp);
            EXPECT_EQ(pc.resident_programs()[0].paragraphs, kept) << "the PSP's own block, no other";
            EXPECT_EQ(pc.resident_programs()[0].name, p.name);
            for (const auto& b : pc.memory_blocks()) EXPECT_TRUE(b.owner != r.psp || b.segment == r.psp) << b;

            EXPECT_EQ(front_of_psp(pc, r.psp), front) << "INT 20h, memory top, parent, DOS's vectors, environment";
            EXPECT_TRUE(pc.stray_writes().empty());
        }
    }
}

// The copy the image made of itself over the PSP is the one it makes in an
// upper memory block, where the copy does not overlap the image: an
// overlapping copy that read a byte it had already overwritten would show.
// Only the low copy ends through its own INT 27h instruction: MACPAD's lies
// at the start of the menu's saved row, PILEUP's right behind its resident
// part: in the last paragraph it keeps, or, where that part ends on a
// paragraph, where DOS's next control block then lies.
// MACPAD with a table loaded brings the whole table along.
TEST(LowCopy, IsTheCopyThatGoesHighByteForByte) {
    std::string file = macpad_test::file_of(350, 1);
    macpad_test::put_word(file, macpad_test::triggers_offset, macpad_resident_test::F6);
    macpad_test::put_word(file, macpad_test::bodies_offset, emupc::key_of('a'));
    const Program pileup = programs()[0], macpad = programs()[1];
    const uint16_t saved_row = macpad_test::symbol("saved_row");
    const struct {
        const Program& program;
        const char* args;
        uint16_t compared;
        uint16_t int27_at;
    } cases[] = {
        {pileup, "RUN", pileup.copied_end, pileup.copied_end},
        {pileup, "FKEYS.TXT", pileup.copied_end, pileup.copied_end},
        {macpad, "RUN", macpad.copied_end, saved_row},
        {macpad, "LIN.MAC", macpad.kept_end, saved_row},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program.name) + ' ' + c.args);
        std::string copies[2];
        for (bool upper : {false, true}) {
            emupc::Pc pc(upper ? with_upper_memory() : emupc::Config{});
            pc.files().write("KEYS.TXT", "echo typed<nt>");
            pc.files().write("IN.MAC", file);
            const auto r = pc.run(c.program.exe, c.args);
            ASSERT_EQ(r.ending, upper ? Ending::exited : Ending::stayed_resident) << r.stdout_text << r.fault;
            const uint16_t s = presence(pc, c.program.signature);
            ASSERT_EQ(s >= 0xA000, upper);
            if (!upper) {
                const uint32_t at = uint32_t(s) * 16 + c.int27_at, kept_to = (uint32_t(r.psp) + r.kept_paragraphs) * 16;
                if (at + 2 <= kept_to)
                    EXPECT_EQ(pc.peek(s, c.int27_at, 2), "\xCD\x27") << "the INT 27h instruction is kept";
                else
                    EXPECT_EQ(at, kept_to) << "the INT 27h instruction lies right behind the kept part";
            }
            copies[upper] = pc.peek(s, 0, c.compared);
        }
        if (c.int27_at < c.compared) copies[false].replace(c.int27_at, 2, copies[true], c.int27_at, 2);
        ASSERT_EQ(copies[false].size(), copies[true].size());
        const auto differ = std::mismatch(copies[false].begin(), copies[false].end(), copies[true].begin());
        EXPECT_EQ(differ.first, copies[false].end())
            << "first difference at offset " << std::hex << (differ.first - copies[false].begin());
    }
}

}  // namespace
