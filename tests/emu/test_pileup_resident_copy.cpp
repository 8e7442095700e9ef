// PILEUP's resident copy lives on what it keeps alone: everything behind
// resident_end in its segment (the INT 27h bytes and the rest of the kept
// block's last paragraph) and the memory behind the kept block, where the
// start-up part, its data and its stack were, hold junk before every use.
#include "tests/emu/pileup_support.h"

using namespace pileup_test;

namespace {

struct ResidentCopy : ::testing::Test {
    Pileup p;
    emupc::RunResult installed;
    void SetUp() override { installed = p.install(); }

    void spoil() {
        const uint16_t resident_end = symbol("resident_end");
        const uint16_t kept_end = uint16_t(installed.kept_paragraphs * 16 - emu_test::low_copy_bytes);  // in the copy's segment
        ASSERT_LE(resident_end, kept_end);
        p.pc.poke(p.seg, resident_end, std::string(kept_end - resident_end, '\xCC'));
        // Behind the kept block: its arena header, then as far as the
        // program's stack reached.
        const uint16_t behind = uint16_t(kept_end + 16);
        ASSERT_LT(behind, symbol("memory_end"));
        p.pc.poke(p.seg, behind, std::string(symbol("memory_end") - behind, '\xCC'));
    }
};

TEST_F(ResidentCopy, NeedsNothingOfTheStartUpPart) {
    spoil();
    p.pc.type("ab");
    EXPECT_EQ(p.ring(), keys_of("ab")) << "capture";
    emupc::Regs peeked = p.keyboard(0x01);
    EXPECT_EQ(peeked.ax(), emupc::key_of('a'));
    EXPECT_FALSE(peeked.zf());
    EXPECT_EQ(p.keyboard(0x00).ax(), emupc::key_of('a'));
    EXPECT_EQ(p.keyboard(0x10).ax(), emupc::key_of('b'));
    EXPECT_TRUE(p.keyboard(0x11).zf()) << "empty";

    spoil();
    EXPECT_EQ(p.control(3).ax(), on_capture);
    EXPECT_EQ(p.control(3).dx(), slots);
    EXPECT_EQ(p.append({0x1234, 0x2100}).dx(), 2);
    EXPECT_EQ(p.keyboard(0x00).ax(), 0x1234);
    p.pc.set_shift_flags(0);
    EXPECT_NE(p.keyboard(0x02).ax() & 0x08, 0) << "Alt shown for a scripted Alt-F";
    EXPECT_EQ(p.keyboard(0x00).ax(), 0x2100);
    p.control(0, emu_test::marked_registers(), true);
    EXPECT_EQ(p.service_switch(), off) << "short form";
    p.control(2);
    EXPECT_EQ(p.service_switch(), on_service);

    spoil();
    p.pc.files().write("KEYS.TXT", "a key script");
    EXPECT_EQ(p.run("FKEYS.TXT").stdout_text, handed_over);
    spoil();
    for (uint16_t key : chars_of("a key script")) EXPECT_EQ(p.keyboard(0x00).ax(), key) << "handed over";

    spoil();
    EXPECT_EQ(p.run("OFF").stdout_text, turned_off);
    spoil();
    EXPECT_EQ(p.capture_switch(), off);
    p.pc.type("x");
    EXPECT_EQ(p.pc.bios_buffer(), keys_of("x"));
    EXPECT_EQ(p.keyboard(0x00).ax(), emupc::key_of('x')) << "the BIOS's read while Off";
    EXPECT_EQ(p.run("ON").stdout_text, turned_on);
    spoil();
    p.pc.type("y");
    EXPECT_EQ(p.keyboard(0x00).ax(), emupc::key_of('y'));
    p.pc.type("z");
    p.control(5);
    EXPECT_TRUE(p.ring().empty()) << "flush";
    EXPECT_EQ(p.segment(), p.seg) << "still answers the presence call";
}

}  // namespace
