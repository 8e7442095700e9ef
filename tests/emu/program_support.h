// What tests of any DOS program in the emulated PC share: the addresses of
// its link map, the registers of the resident service call, and the check
// that a call gives registers back as they went in.
#pragma once
#include "emupc/pc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <string_view>
#include <utility>

namespace emu_test {

inline const std::filesystem::path dos_folder = DOS_OUTPUT_DIR;

// A program that stays in conventional memory moves its resident copy down
// over its PSP's second half: the copy's segment lies this many paragraphs
// above the PSP (offset 60h, the first paragraph boundary at or behind the
// FCBs at 5Ch), so the copy's offset 0 is the PSP's offset 60h.
inline constexpr uint16_t low_copy_paragraphs = 6;
inline constexpr uint16_t low_copy_bytes = low_copy_paragraphs * 16;

// The symbols of a link map in the DOS folder ("MACPAD.MAP").
class LinkMap {
public:
    explicit LinkMap(std::string name) : name_(std::move(name)) {
        std::ifstream map(dos_folder / name_);
        // "  0x0dca  hot_key" for objects, "  0x0dca  macro_table = ." for
        // what a linker script defines.
        const std::regex line(R"(^\s+0x([0-9a-fA-F]+)\s+([A-Za-z_][A-Za-z0-9_]*)(\s+=.*)?\s*$)");
        std::smatch m;
        for (std::string text; std::getline(map, text);) {
            if (std::regex_match(text, m, line)) symbols_[m[2]] = uint16_t(std::stoul(m[1], nullptr, 16));
        }
    }

    // A name the map lacks fails the test and gives 0.
    uint16_t operator()(const std::string& symbol) const {
        const auto it = symbols_.find(symbol);
        EXPECT_NE(it, symbols_.end()) << symbol << " not in " << name_;
        return it == symbols_.end() ? 0 : it->second;
    }

private:
    std::string name_;
    std::map<std::string, uint16_t> symbols_;
};

// Registers with a different mark in every byte, so that a change to either
// half of any of them shows.
inline emupc::Regs marked_registers(uint32_t eflags = 0x0202) {
    emupc::Regs r;
    r.eax = 0xA1B2A3A4;
    r.ebx = 0xB1B2B3B4;
    r.ecx = 0xC1C2C3C4;
    r.edx = 0xD1D2D3D4;
    r.esi = 0x51525354;
    r.edi = 0x61626364;
    r.ebp = 0x71727374;
    r.ds = 0x1234;
    r.es = 0x2345;
    r.fs = 0x3456;
    r.gs = 0x4567;
    r.eflags = eflags;
    return r;
}

// The bits of each register that expect_registers() compares: every bit of
// every general and segment register and of the flags, unless told less.
struct RegisterMask {
    uint32_t eax = ~0u, ebx = ~0u, ecx = ~0u, edx = ~0u, esi = ~0u, edi = ~0u, ebp = ~0u;
    bool segments = true;  // DS, ES, FS and GS
    uint32_t eflags = ~0u;
};

inline void expect_registers(const emupc::Regs& expected, const emupc::Regs& got, const RegisterMask& mask = {}) {
    EXPECT_EQ(got.eax & mask.eax, expected.eax & mask.eax) << "EAX";
    EXPECT_EQ(got.ebx & mask.ebx, expected.ebx & mask.ebx) << "EBX";
    EXPECT_EQ(got.ecx & mask.ecx, expected.ecx & mask.ecx) << "ECX";
    EXPECT_EQ(got.edx & mask.edx, expected.edx & mask.edx) << "EDX";
    EXPECT_EQ(got.esi & mask.esi, expected.esi & mask.esi) << "ESI";
    EXPECT_EQ(got.edi & mask.edi, expected.edi & mask.edi) << "EDI";
    EXPECT_EQ(got.ebp & mask.ebp, expected.ebp & mask.ebp) << "EBP";
    EXPECT_EQ(got.esp >> 16, expected.esp >> 16) << "ESP's upper half";
    if (mask.segments) {
        EXPECT_EQ(got.ds, expected.ds) << "DS";
        EXPECT_EQ(got.es, expected.es) << "ES";
        EXPECT_EQ(got.fs, expected.fs) << "FS";
        EXPECT_EQ(got.gs, expected.gs) << "GS";
    }
    EXPECT_EQ(got.eflags & mask.eflags, expected.eflags & mask.eflags) << "flags";
}

// The resident service call on INT 11h: AX = 0xFFFD, BX = the addressed
// program's series signature, CX = 0, DL = the function.
inline emupc::Regs service_call(uint16_t signature, uint8_t function) {
    emupc::Regs r;
    r.eax = 0xFFFD;
    r.ebx = signature;
    r.edx = function;
    return r;
}

// From now on the instructions in the memory block of the resident program
// `name` ("PILEUP") are the ones Measure counts as own.
inline void count_own_code(emupc::Pc& pc, std::string_view name) {
    for (const auto& r : pc.resident_programs())
        if (r.name == name) pc.count_own_code(r.psp, r.paragraphs);
}

// A machine for one of the programs: runs it, and finds its resident copy
// through the presence call.
class ProgramMachine {
public:
    emupc::Pc pc;

    ProgramMachine(std::filesystem::path exe, uint16_t signature, emupc::Config config)
        : pc(config), exe_(std::move(exe)), signature_(signature) {}

    emupc::RunResult run(std::string_view args) { return pc.run(exe_, args); }

    // The resident copy's segment; 0 when no copy answers.
    uint16_t segment() {
        auto out = pc.call_interrupt(0x11, service_call(signature_, 0));
        EXPECT_TRUE(out);
        return out ? out->cx() : 0;
    }

private:
    std::filesystem::path exe_;
    uint16_t signature_;
};

}  // namespace emu_test
