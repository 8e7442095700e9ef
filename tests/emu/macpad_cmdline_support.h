// Running MACPAD.EXE in the emulated PC and looking into its resident copy:
// the settings and the macro table lie at the addresses the link map gives,
// in the resident copy's segment as the presence call returns it.
#pragma once
#include "tests/emu/program_support.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace macpad_test {

using emu_test::dos_folder;
inline const std::filesystem::path macpad = dos_folder / "MACPAD.EXE";

inline constexpr uint16_t macpad_signature = 0x5A28, pileup_signature = 0x5A26;

// Symbol addresses from MACPAD.MAP.
inline uint16_t symbol(const std::string& name) {
    static const emu_test::LinkMap map("MACPAD.MAP");
    return map(name);
}

// Messages more than one group of tests looks for.
inline const std::string loaded = "The macros in file were load to memory.\r\n";
inline const std::string saved = "The macros in memory resident MACPAD.EXE are saved.\r\n";
inline const std::string deleted = "The macros in memory resident MACPAD.EXE are deleted.\r\n";
inline const std::string unknown = "Unknown parameter on the command line\r\n";
inline const std::string hot_copied = "The new hot key was copied.\r\n";
inline const std::string row_copied = "The new row value was copied.\r\n";
inline const std::string lock_copied = "The new activation key was copied.\r\n";

inline constexpr size_t table_size = 4160;
inline constexpr uint16_t count_offset = 8, triggers_offset = 64, bodies_offset = 320, body_bytes = 30;

inline void put_word(std::string& s, size_t at, uint16_t w) {
    s[at] = char(w);
    s[at + 1] = char(w >> 8);
}

// A file of `size` bytes: the signature, `count`, the fresh reserved block,
// and every other byte `fill`.
inline std::string file_of(size_t size, uint16_t count, char fill = '\0', const char* signature = "(Z900000") {
    std::string f(size, fill);
    f.replace(0, 8, std::string(signature, 8).substr(0, std::min<size_t>(8, size)));
    if (size >= 64) {
        put_word(f, 8, count);
        f.replace(10, 54, std::string(54, '\0'));
        f[11] = 1;
    }
    return f;
}

// What a later run may change in the resident copy.
struct Resident {
    uint16_t hot_key;
    uint8_t menu_row;
    uint8_t activation_lock;
    std::string table;
    friend bool operator==(const Resident&, const Resident&) = default;
};

struct Macpad : emu_test::ProgramMachine {
    explicit Macpad(emupc::Config config = {}) : ProgramMachine(macpad, macpad_signature, config) {}

    void install(std::string_view args = "RUN") {
        auto r = run(args);
        ASSERT_EQ(r.ending, emupc::Ending::stayed_resident) << r.stdout_text << r.fault;
        ASSERT_NE(segment(), 0);
    }

    Resident resident() {
        const uint16_t s = segment();
        return {pc.peek16(s, symbol("hot_key")), pc.peek8(s, symbol("menu_row")),
                pc.peek8(s, symbol("activation_lock")), pc.peek(s, symbol("macro_table"), table_size)};
    }

    uint16_t table_word(uint16_t offset) { return pc.peek16(segment(), uint16_t(symbol("macro_table") + offset)); }
    void set_table_word(uint16_t offset, uint16_t value) {
        pc.poke16(segment(), uint16_t(symbol("macro_table") + offset), value);
    }
    uint16_t count() { return table_word(count_offset); }
    uint16_t trigger(int slot) { return table_word(uint16_t(triggers_offset + 2 * slot)); }

    // Puts macros into the resident copy as the menu would: trigger i with
    // the body given.
    void add_macro(uint16_t trigger, std::initializer_list<uint16_t> body) {
        add_macro(trigger, std::vector<uint16_t>(body));
    }
    void add_macro(uint16_t trigger, const std::vector<uint16_t>& body) {
        const uint16_t slot = count();
        set_table_word(uint16_t(triggers_offset + 2 * slot), trigger);
        uint16_t at = uint16_t(bodies_offset + body_bytes * slot);
        for (int i = 0; i < 15; ++i) {
            set_table_word(uint16_t(at + 2 * i), i < int(body.size()) ? body[size_t(i)] : 0);
        }
        set_table_word(count_offset, uint16_t(slot + 1));
    }
};

}  // namespace macpad_test
