// MACPAD's resident copy in the emulated PC, driven as a user drives it:
// keys typed into the BIOS buffer, a program reading them through INT 16h,
// the screen and the speaker looked at afterwards.
#pragma once
#include "tests/emu/macpad_cmdline_support.h"

#include <set>
#include <vector>

namespace macpad_resident_test {

using macpad_test::Macpad;
using macpad_test::bodies_offset, macpad_test::body_bytes;
namespace key = emupc::key;

inline constexpr uint16_t alt_m = key::alt_m, ctrl_2 = key::ctrl_2;
inline constexpr uint16_t F6 = 0x4000, F7 = 0x4100;
inline uint16_t k(char c) { return emupc::key_of(c); }

inline const std::string first_prompt = "MACPAD: Type macro key, ending with ^@, or hot key itself.";
inline const std::string exists_prompt = "This exists.  Type O to overwrite, K keeps it, D deletes.";
inline const std::string full_prompt = "128 defined.  Retype existing macro to delete or ^@ abort";

struct Resident : Macpad {
    size_t port_mark = 0;

    explicit Resident(emupc::Config config = {}) : Macpad(config) {}

    // Keys that wait in the BIOS buffer before the program reads (at most 15).
    void type(std::initializer_list<uint16_t> keys) {
        for (uint16_t key : keys) pc.press(key);
    }
    // Keys that come one by one while the program reads, `gap` instructions
    // apart: for more keys than the BIOS buffer holds.
    void type_slowly(const std::vector<uint16_t>& keys, uint64_t gap = 200'000) {
        for (size_t i = 0; i < keys.size(); ++i) pc.queue_press(keys[i], (i + 1) * gap);
    }

    // `n` key reads with `function`; a read that waits with nothing to come
    // ends the list early (and leaves the machine inside that read).
    std::vector<uint16_t> read(size_t n, uint8_t function = 0x00) {
        std::vector<uint16_t> got;
        while (got.size() < n) {
            auto key = pc.read_key(function, 20'000'000);
            if (!key) break;
            got.push_back(*key);
        }
        return got;
    }
    // Reads until the program would wait; use only as a test's last step.
    bool waits(uint8_t function = 0x00) { return !pc.read_key(function, 20'000'000); }

    // Teaches `trigger` through the menu; the program reads the macro's keys
    // as they are typed, then ^@ and one more key that ends the reads.
    void learn(uint16_t trigger, const std::vector<uint16_t>& body) {
        ASSERT_LE(body.size(), 11u) << "the BIOS buffer holds 15 keys";
        type({alt_m, trigger});
        for (uint16_t key : body) type({key});
        type({ctrl_2, key::enter});
        std::vector<uint16_t> expected = body;
        expected.push_back(key::enter);
        ASSERT_EQ(read(expected.size()), expected);
    }

    // `trigger` with fourteen keys behind it, the BIOS buffer's fifteen:
    // once the trigger is read there is room for one key, and a macro of
    // two or more does not fit.
    void type_crowded(uint16_t trigger) {
        pc.press(trigger);
        for (int i = 0; i < 14; ++i) pc.press(emupc::key_of('x'));
    }

    // A macro of fifteen keys (z), for which only an empty BIOS buffer has
    // room: with any key waiting behind it, its trigger comes as itself,
    // with a beep.
    void add_long_macro(uint16_t trigger) {
        add_macro(trigger, std::vector<uint16_t>(15, emupc::key_of('z')));
    }

    void lock(emupc::Lock l) { pc.toggle(l); }

    std::vector<uint16_t> triggers() {
        std::vector<uint16_t> t;
        for (int slot = 0; slot < count(); ++slot) t.push_back(trigger(slot));
        return t;
    }
    std::vector<uint16_t> body(int slot) {
        std::vector<uint16_t> b;
        for (int i = 0; i < 15; ++i) b.push_back(table_word(uint16_t(bodies_offset + body_bytes * slot + 2 * i)));
        return b;
    }

    // Tones started on the speaker since the last call.
    int beeps() {
        int n = 0;
        const auto& writes = pc.port_writes();
        for (; port_mark < writes.size(); ++port_mark) {
            if (writes[port_mark].port == 0x61 && (writes[port_mark].value & 3) == 3) ++n;
        }
        return n;
    }

    std::string row(int r, int page = 0) { return pc.screen_text(page, r); }
    // A row as a prompt leaves it: the prompt's cells from column 0, the
    // rest as it was.
    static std::string over(const std::string& before, const std::string& prompt) {
        return prompt + before.substr(prompt.size());
    }
};

// A body of 15 words: the keys, then zeros.
inline std::vector<uint16_t> body_of(std::vector<uint16_t> keys) {
    keys.resize(15, 0);
    return keys;
}

// Registers with a mark in every half, and flags that a program might carry.
inline emupc::Regs marked(uint8_t function, uint32_t flags) {
    emupc::Regs r = emu_test::marked_registers(flags);
    r.eax = 0xA1B20000u | uint32_t(function) << 8 | 0x33;
    return r;
}

inline void expect_kept(const emupc::Regs& in, const emupc::Regs& out, uint16_t key) {
    EXPECT_EQ(out.ax(), key);
    emu_test::expect_registers(in, out, {.eax = 0xFFFF0000, .eflags = 0xFFF});
    EXPECT_EQ(out.esp, 0x0B00u) << "the emulated PC's foreground stack";
}

}  // namespace macpad_resident_test
