// Running PILEUP.EXE in the emulated PC and looking into its resident copy:
// the key ring and the switch words lie where the link map puts them, in
// the resident copy's segment as the presence call returns it.
#pragma once
#include "pileup/resident/key_ring.h"
#include "tests/emu/program_support.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pileup_test {

using emu_test::dos_folder;
inline const std::filesystem::path pileup = dos_folder / "PILEUP.EXE";

// Symbol addresses from PILEUP.MAP.
inline uint16_t symbol(const std::string& name) {
    static const emu_test::LinkMap map("PILEUP.MAP");
    return map(name);
}

inline constexpr uint16_t signature = 0x5A26;
inline constexpr uint16_t on_capture = 0x90FA, on_service = 0x90FB, off = 0xF9EB;
inline constexpr uint16_t slots = 512;

// Messages, byte for byte.
inline const std::string unknown = "Unknown parameter on the command line\r\n";
inline const std::string already = "You don't have to do it, PILEUP.EXE is already in memory\r\n";
inline const std::string handed_over = "Macro running.\r\n";
inline const std::string turned_off = "PILEUP.EXE is now turned OFF\r\n";
inline const std::string turned_on = "PILEUP.EXE is now turned ON.  Working.\r\n";
inline const std::string not_in_memory = "PILEUP.EXE is not in memory.  To run this, type\r\nPILEUP RUN<ntr>\r\n";
inline const std::string on_or_off =
    "I was expecting either the parameter \"ON\" or \"OFF\"\r\nThis is not either of them.\r\n";
inline const std::string name_not_next =
    "The file name must be immediately after the F parameter as in\r\n"
    "PILEUP FD:\\BRANCH\\filenam<ntr>    the follow is not allowed\r\n"
    "PILEUP F D:\\BRANCH\\filenam<ntr>\r\n";
inline const std::string other_version = "The PILEUP.EXE in memory is not the same version as this.\r\n";
inline const std::string status_absent = "This is NOT in memory.\r\n";
inline const std::string status_inactive = "This is IN memory.\r\nThis is NOT active.\r\n";
inline const std::string status_active = "This is IN memory.\r\nThis is active, 511 chrs but no beeping.\r\n";

// marked_registers with ESP's upper half marked as well: a real-mode
// caller's stack is SS:SP, and ESP above it holds whatever the caller left.
inline emupc::Regs caller_registers(uint32_t eflags = 0x0202) {
    emupc::Regs r = emu_test::marked_registers(eflags);
    r.esp = 0x81820000;
    return r;
}

// The registers of the buffer control service with function dl, the other
// registers and their upper halves as in `in`: the resident service call,
// or the short form, which looks at AX and DL alone.
inline emupc::Regs control_registers(uint8_t dl, emupc::Regs in = emu_test::marked_registers(),
                                     bool short_form = false) {
    in.eax = (in.eax & 0xFFFF0000) | (short_form ? 0xC0DE : 0xFFFD);
    if (!short_form) {
        in.ebx = (in.ebx & 0xFFFF0000) | signature;
        in.ecx &= 0xFFFF0000;
    }
    in.edx = (in.edx & 0xFFFFFF00) | dl;
    return in;
}

struct Pileup : emu_test::ProgramMachine {
    explicit Pileup(emupc::Config config = {}) : ProgramMachine(pileup, signature, config) {}

    emupc::RunResult install(std::string_view args = "RUN") {
        auto r = run(args);
        EXPECT_EQ(r.ending, emupc::Ending::stayed_resident) << r.stdout_text << r.fault;
        seg = segment();
        EXPECT_NE(seg, 0);
        return r;
    }

    // Where a field of the key ring lies in the program's segment.
    static uint16_t ring_field(size_t offset) { return uint16_t(symbol("key_ring") + offset); }
    uint16_t head() { return pc.peek16(seg, ring_field(offsetof(KeyRing, head))); }
    uint16_t tail() { return pc.peek16(seg, ring_field(offsetof(KeyRing, tail))); }
    static uint16_t slot_address(uint16_t i) { return ring_field(offsetof(KeyRing, slots) + sizeof(KeyCode) * i); }
    uint16_t slot(uint16_t i) { return pc.peek16(seg, slot_address(i)); }
    void set_positions(uint16_t h, uint16_t t) {
        pc.poke16(seg, ring_field(offsetof(KeyRing, head)), h);
        pc.poke16(seg, ring_field(offsetof(KeyRing, tail)), t);
    }
    // What the installation found of the BIOS's standard functions, read
    // from the resident service's two jumps that drop those keys: a jump
    // of distance 0 keeps them. The bits of enhanced_key's bios_keeps.
    uint8_t bios_keeps() {
        auto kept = [&](const char* jump, uint8_t bit) {
            EXPECT_EQ(pc.peek8(seg, symbol(jump)), 0xEB) << jump;
            return pc.peek8(seg, uint16_t(symbol(jump) + 1)) == 0 ? bit : 0;
        };
        return uint8_t(kept("drops_high_scans", enhanced_key::keeps_high_scans) |
                       kept("drops_alt_characters", enhanced_key::keeps_alt_characters));
    }
    uint16_t capture_switch() { return pc.peek16(seg, symbol("capture_switch")); }
    uint16_t service_switch() { return pc.peek16(seg, symbol("service_switch")); }

    // The keys waiting in the resident ring, oldest first.
    std::vector<uint16_t> ring() {
        std::vector<uint16_t> keys;
        for (uint16_t i = head(); i != tail(); i = uint16_t((i + 1) % slots)) keys.push_back(slot(i));
        return keys;
    }

    // The resident service call with function dl (or the short form).
    emupc::Regs control(uint8_t dl, emupc::Regs in = emu_test::marked_registers(), bool short_form = false) {
        auto out = pc.call_interrupt(0x11, control_registers(dl, in, short_form));
        EXPECT_TRUE(out);
        return out.value_or(emupc::Regs{});
    }

    // Function 4 (or `function`) with the words at the scratch area, ended
    // by a zero word; gives the registers.
    emupc::Regs append(const std::vector<uint16_t>& words, uint16_t at = 0x100, uint8_t function = 4) {
        for (size_t i = 0; i < words.size(); ++i) pc.poke16(pc.scratch_segment(), uint16_t(at + 2 * i), words[i]);
        pc.poke16(pc.scratch_segment(), uint16_t(at + 2 * words.size()), 0);
        emupc::Regs in = emu_test::marked_registers();
        in.ds = pc.scratch_segment();
        in.esi = (in.esi & 0xFFFF0000) | at;
        return control(function, in);
    }
    // Function 6: the words at the ring's head, all or none.
    emupc::Regs put_at_head(const std::vector<uint16_t>& words, uint16_t at = 0x100) { return append(words, at, 6); }

    emupc::Regs keyboard(uint8_t function, emupc::Regs in = emu_test::marked_registers()) {
        in.eax = (in.eax & 0xFFFF00FF) | uint32_t(function) << 8;
        auto out = pc.call_interrupt(0x16, in);
        EXPECT_TRUE(out) << "INT 16h function " << int(function) << " did not return";
        return out.value_or(emupc::Regs{});
    }

    uint16_t seg = 0;
};

// The key codes of a run of letters.
inline std::vector<uint16_t> keys_of(std::string_view text) {
    std::vector<uint16_t> keys;
    for (char c : text) keys.push_back(emupc::key_of(c));
    return keys;
}

// What a key script makes of plain text: each byte with scan byte 0.
inline std::vector<uint16_t> chars_of(std::string_view text) {
    std::vector<uint16_t> keys;
    for (char c : text) keys.push_back(uint8_t(c));
    return keys;
}

}  // namespace pileup_test
