// What both programs do on their way into memory: DOS closes no file of a
// program that stays resident, so each closes the handles it holds itself,
// after its last message. Otherwise a file its output was redirected to
// stays open with no size written for as long as the machine runs.
#include "emupc/pc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

const std::filesystem::path dos_folder = DOS_OUTPUT_DIR;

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
        EXPECT_EQ(pc.peek(r.psp, 0x18, 20), std::string(20, '\xFF')) << c.program << ' ' << c.args;
    }
}

}  // namespace
