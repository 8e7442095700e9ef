// What both programs ask of DOS on their way into memory. Their MZ headers
// ask for what they need, not for all of memory, so that LH can put them
// into an upper memory block. DOS closes no file of a program that stays
// resident, so each closes the handles it holds itself, after its last
// message: otherwise a file its output was redirected to stays open with no
// size written for as long as the machine runs.
#include "tests/emu/program_support.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using emu_test::dos_folder;

// The emulated DOS gives a program no more than its header's maximum, so
// every test that runs one shows that the minimum covers its .bss and stack.
TEST(GoingResident, TheHeaderAsksForWhatTheProgramNeedsBeyondItsImage) {
    for (const char* name : {"PILEUP", "MACPAD"}) {
        std::ifstream in(dos_folder / (std::string(name) + ".EXE"), std::ios::binary);
        const std::string file((std::istreambuf_iterator<char>(in)), {});
        ASSERT_GE(file.size(), 0x1Cu) << name;
        auto word = [&](size_t at) { return uint16_t(uint8_t(file[at]) | uint8_t(file[at + 1]) << 8); };
        const emu_test::LinkMap map(std::string(name) + ".MAP");
        const uint16_t needed = uint16_t((map("memory_end") - map("image_end") + 15) / 16);
        EXPECT_EQ(word(0x0A), needed) << name << ": minimum";
        EXPECT_EQ(word(0x0C), needed) << name << ": maximum";
    }
}

TEST(GoingResident, EveryHandleTheProgramHeldIsClosedAfterTheBanner) {
    const struct {
        const char* program;
        const char* args;
    } cases[] = {
        {"PILEUP.EXE", "RUN"}, {"PILEUP.EXE", "A FKEYS.TXT"}, {"MACPAD.EXE", "RUN"}, {"MACPAD.EXE", "LONE.MAC -3"},
    };
    for (const auto& c : cases) {
        emupc::Pc pc;
        pc.files().write("KEYS.TXT", "echo typed<nt>");
        std::string table = "(Z900000" + std::string(1, '\0') + std::string(1, '\0') + std::string(1, '\0') + "\x01";
        pc.files().write("ONE.MAC", table + std::string(320 - table.size(), '\0'));
        const emupc::RunResult r = pc.run(dos_folder / c.program, c.args);
        ASSERT_TRUE(r.stayed_resident) << c.program << ' ' << c.args << r.stdout_text << r.fault;
        EXPECT_NE(r.stdout_text.find("in\xCDmemory."), std::string::npos) << c.program << ' ' << c.args;
        for (uint16_t standard = 0; standard < 5; ++standard) {
            EXPECT_NE(std::count(r.closed_handles.begin(), r.closed_handles.end(), standard), 0)
                << c.program << ' ' << c.args << ": handle " << standard;
        }
        // The copy's job file table holds no file any more.
        EXPECT_EQ(pc.peek(r.psp, emupc::psp::job_file_table, emupc::psp::job_file_handles),
                  std::string(emupc::psp::job_file_handles, '\xFF')) << c.program << ' ' << c.args;
    }
}

}  // namespace
