// The benchmark: PILEUP.EXE and MACPAD.EXE installed in the emulated PC, each
// resident path a keystroke takes run once, and one table of what it cost:
// memory kept, instructions executed (in the program's own memory block and
// in all, BIOS stubs included), the longest run with interrupts off, and the
// stack bytes used on the resident stack and on the caller's. Every figure
// stands beside the one this benchmark measured before the work on memory
// and speed began, and its goal. The memory goals are caps that guard
// against growth: the figures met when they were set.
//
// Instructions are counted, not timed, so the table is the same on every
// machine. A goal that is not met is reported as such; the benchmark fails
// only when a path does not do what it is measured for.
#include "macpad/resident/macro_table.h"
#include "tests/emu/macpad_resident_support.h"
#include "tests/emu/pileup_support.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using emupc::Measure;
using emupc::Pc;

// Stack use is what a path overwrote of a pattern laid under the stack's
// top; a byte it happens to write with the pattern's own value would hide,
// so every path runs once per pattern and the deeper result counts.
constexpr uint8_t patterns[] = {0x5A, 0xA5};
// How far below the caller's stack pointer the pattern goes.
constexpr uint16_t caller_stack_watched = 512;

struct StackArea {
    uint16_t segment, low, top;  // [low, top) in segment
};

void fill(Pc& pc, const StackArea& a, uint8_t pattern) {
    pc.poke(a.segment, a.low, std::string(a.top - a.low, char(pattern)));
}

// Bytes from the top down to the lowest one that no longer holds the pattern.
unsigned used(const Pc& pc, const StackArea& a, uint8_t pattern) {
    for (uint16_t at = a.low; at < a.top; ++at)
        if (pc.peek8(a.segment, at) != pattern) return unsigned(a.top - at);
    return 0;
}

struct Figures {
    Measure measure;
    unsigned resident_stack = 0, caller_stack = 0;
    bool ok = false;
};

// A path ready to run on one machine: the machine, its resident stack, and
// the call that takes the path and tells whether it did what it should.
struct Prepared {
    Pc& pc;
    StackArea resident_stack;
    std::function<bool()> run;
};

// The caller's stack: where the emulated PC's foreground calls and its
// prompt run, as a call gives it back.
StackArea caller_stack_of(Pc& pc, uint16_t signature) {
    const auto out = pc.call_interrupt(0x11, emu_test::service_call(signature, 0));
    const uint16_t top = out ? uint16_t(out->esp) : 0;
    return {out ? out->ss : uint16_t(0), uint16_t(top - caller_stack_watched), top};
}

// Runs a path once per pattern, each time on a fresh machine that `make`
// sets up, and keeps the deepest stack use.
template <class Machine>
Figures measure(const std::function<Prepared(Machine&)>& make, uint16_t signature) {
    Figures f;
    f.ok = true;
    for (uint8_t pattern : patterns) {
        Machine machine;
        Prepared p = make(machine);
        const StackArea caller = caller_stack_of(p.pc, signature);
        fill(p.pc, p.resident_stack, pattern);
        fill(p.pc, caller, pattern);
        const bool ok = p.run();
        const Measure& m = p.pc.last_measure();
        // Every run of a path executes the same instructions.
        const bool same = pattern == patterns[0] || m == f.measure;
        f.ok = f.ok && ok && same;
        f.measure = m;
        f.resident_stack = std::max(f.resident_stack, used(p.pc, p.resident_stack, pattern));
        f.caller_stack = std::max(f.caller_stack, used(p.pc, caller, pattern));
    }
    return f;
}

// --- PILEUP ------------------------------------------------------------------

struct Pileup : pileup_test::Pileup {
    Pileup() {
        install();
        emu_test::count_own_code(pc, "PILEUP");
    }
    // PILEUP's paths all run on the caller's stack: it keeps none of its own.
    StackArea stack() const { return {seg, 0, 0}; }
};

using PileupPath = std::function<Prepared(Pileup&)>;

const uint16_t a_key = emupc::key_of('a');

const PileupPath pileup_capture = [](Pileup& p) {
    return Prepared{p.pc, p.stack(), [&p] {
        // The make alone: one keyboard interrupt, one key stored.
        p.pc.queue(emupc::KeyEvent{uint8_t(a_key >> 8), a_key, true});
        return p.pc.idle() && p.ring() == std::vector<uint16_t>{a_key};
    }};
};

const PileupPath pileup_read = [](Pileup& p) {
    p.pc.press(a_key);
    return Prepared{p.pc, p.stack(), [&p] { return p.pc.read_key(0x00) == a_key && p.ring().empty(); }};
};

const PileupPath pileup_peek = [](Pileup& p) {
    p.pc.press(a_key);
    return Prepared{p.pc, p.stack(), [&p] { return p.pc.read_key(0x01) == a_key && p.ring().size() == 1; }};
};

const std::vector<uint16_t> fifteen_keys = pileup_test::keys_of("abcdefghijklmno");

const PileupPath pileup_append = [](Pileup& p) {
    return Prepared{p.pc, p.stack(), [&p] { return !p.append(fifteen_keys).cf() && p.ring() == fifteen_keys; }};
};

// --- MACPAD ------------------------------------------------------------------

struct Macpad : macpad_resident_test::Resident {
    Macpad() {
        install();
        emu_test::count_own_code(pc, "MACPAD");
        lock(emupc::Lock::num);  // macros play: every key is looked up
    }
    StackArea stack() {
        using macpad_test::symbol;
        return {segment(), symbol("resident_stack"), symbol("resident_stack_top")};
    }
    // Fills the table with triggers typed with Alt on the keypad (scan code 0,
    // characters 1 to 128), none of them a letter.
    void add_macros(unsigned n) {
        for (unsigned i = 0; i < n; ++i) {
            add_macro(trigger_of(i), {});
            set_body(i);
        }
    }
    static uint16_t trigger_of(unsigned slot) { return uint16_t(0x0001 + slot); }
    void set_body(unsigned slot) {
        for (unsigned i = 0; i < fifteen_keys.size(); ++i)
            set_table_word(uint16_t(macpad_test::bodies_offset + macpad_test::body_bytes * slot + 2 * i),
                           fifteen_keys[i]);
    }
};

using MacpadPath = std::function<Prepared(Macpad&)>;

MacpadPath macpad_other_key(unsigned macros) {
    return [macros](Macpad& m) {
        m.add_macros(macros);
        m.type({a_key});
        return Prepared{m.pc, m.stack(), [&m] { return m.pc.read_key(0x00) == a_key; }};
    };
}

// A trigger in the last of `macros` slots, its 15 keys played through the
// BIOS buffer: the read gives the first, 14 wait.
MacpadPath macpad_trigger(unsigned macros) {
    return [macros](Macpad& m) {
        m.add_macros(macros);
        m.type({Macpad::trigger_of(macros - 1)});
        return Prepared{m.pc, m.stack(), [&m] {
            return m.pc.read_key(0x00) == fifteen_keys[0] &&
                   m.pc.bios_buffer() == std::vector<uint16_t>(fifteen_keys.begin() + 1, fifteen_keys.end());
        }};
    };
}

// --- The table ---------------------------------------------------------------

constexpr uint64_t none = ~0ull;

std::string number(uint64_t v) { return v == none ? "—" : std::to_string(v); }
std::string stack_bytes(unsigned resident, unsigned caller) {
    return std::to_string(resident) + " / " + std::to_string(caller);
}

// One figure: measured now, the one this benchmark measured before the work
// on memory and speed began, and the goal (at most) with what is compared
// with it.
struct Row {
    std::string what;
    std::string now;
    std::string start = "—";
    uint64_t goal = none, value = none;
    std::string note = {};
    // A goal that is no whole number: as shown, and whether it is met.
    std::string goal_shown = {};
    bool goal_met = false;

    bool has_goal() const { return goal != none || !goal_shown.empty(); }
    bool met() const { return goal != none ? value <= goal : goal_met; }
};

struct Goals {
    uint64_t own = none, interrupts_off = none;
};
// A path's figures before the work began.
struct Start {
    uint64_t own, all, own_off, all_off;
    unsigned resident_stack, caller_stack;
};

void add_path(std::vector<Row>& rows, const std::string& name, const Figures& f, const Start& start, Goals goals) {
    const Measure& m = f.measure;
    rows.push_back({.what = name + ": own instructions", .now = number(m.own_instructions),
                    .start = number(start.own), .goal = goals.own, .value = m.own_instructions});
    rows.push_back({.what = name + ": all instructions", .now = number(m.instructions), .start = number(start.all)});
    rows.push_back({.what = name + ": longest interrupts-off run, own", .now = number(m.own_interrupts_off),
                    .start = number(start.own_off), .goal = goals.interrupts_off, .value = m.own_interrupts_off});
    rows.push_back({.what = name + ": longest interrupts-off run, all", .now = number(m.longest_interrupts_off),
                    .start = number(start.all_off)});
    rows.push_back({.what = name + ": stack bytes, resident / caller's",
                    .now = stack_bytes(f.resident_stack, f.caller_stack),
                    .start = stack_bytes(start.resident_stack, start.caller_stack)});
}

// --- A program waiting for a key ---------------------------------------------

// The emulated second: 1193182 / 65536 timer ticks of the emulated PC's
// instruction times each.
constexpr double ticks_per_second = 1193182.0 / 65536.0;

// Instructions executed per emulated second while the foreground waits in
// INT 16h 00h: what a read whose key comes 20 seconds later executes beyond
// one whose key comes 10 seconds later, so that what the key itself costs
// drops out. 0 when a read does not return its key.
double waiting_instructions_per_second(Pc& pc) {
    const double second = ticks_per_second * double(emupc::Config{}.instructions_per_tick);
    uint64_t executed[2] = {};
    for (int i = 0; i < 2; ++i) {
        pc.queue_press(a_key, uint64_t(second * 10 * (i + 1)));
        if (pc.read_key(0x00) != a_key) return 0;
        executed[i] = pc.last_measure().instructions;
    }
    return double(executed[1] - executed[0]) / 10;
}

std::string decimal(double v, int places) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", places, v);
    return text;
}

// The BIOS alone against PILEUP, which should idle the processor as the
// BIOS does: at most a tenth more.
bool add_waiting(std::vector<Row>& rows) {
    Pc bios;
    const double alone = waiting_instructions_per_second(bios);
    Pileup p;
    const double with_pileup = waiting_instructions_per_second(p.pc);
    const std::string what = "Waiting in INT 16h 00h: instructions per emulated second";
    const double second = ticks_per_second * double(emupc::Config{}.instructions_per_tick);
    rows.push_back({.what = what + ", BIOS alone", .now = decimal(alone, 1)});
    rows.push_back({.what = what + ", PILEUP", .now = decimal(with_pileup, 1),
                    .note = "its busy loop before: " + decimal(second, 0)});
    const double ratio = alone > 0 ? with_pileup / alone : 0;
    rows.push_back({.what = "Waiting in INT 16h 00h: PILEUP / BIOS alone", .now = decimal(ratio, 2),
                    .goal_shown = "1.1", .goal_met = ratio <= 1.1});
    return alone > 0 && with_pileup > 0;
}

struct Memory {
    uint16_t conventional = 0, upper = 0;
};

// What `name` keeps after `PROGRAM RUN` on a fresh machine.
Memory memory_of(const std::filesystem::path& exe, const std::string& name, const emupc::Config& config) {
    Pc pc(config);
    pc.run(exe, "RUN");
    Memory kept;
    for (const auto& r : pc.resident_programs()) {
        if (r.name != name) continue;
        (r.psp < 0xA000 ? kept.conventional : kept.upper) += r.paragraphs;
    }
    return kept;
}

// Conventional memory as kept where there is no upper memory; upper memory
// where the emulated PC offers 64 KiB of it, with what stays low beside it.
void add_memory(std::vector<Row>& rows, const std::filesystem::path& exe, const std::string& name,
                uint64_t start, uint64_t goal) {
    const Memory low = memory_of(exe, name, {});
    emupc::Config with_upper;
    with_upper.upper_memory_paragraphs = 0x1000;
    const Memory high = memory_of(exe, name, with_upper);
    rows.push_back({.what = name + ": paragraphs kept, conventional memory", .now = number(low.conventional),
                    .start = number(start), .goal = goal, .value = low.conventional});
    rows.push_back({.what = name + ": paragraphs kept, upper memory", .now = number(high.upper), .start = "0",
                    .note = "where DOS offers it; then " + number(high.conventional) + " low"});
}

void print(const std::vector<Row>& rows) {
    const std::vector<std::string> head = {"Figure", "Now", "Start", "Goal", ""};
    std::vector<std::vector<std::string>> cells;
    for (const Row& r : rows) {
        std::string status = r.note;
        if (r.has_goal()) status = r.met() ? "met" : "unmet";
        const std::string goal = r.goal != none ? std::to_string(r.goal) : r.goal_shown;
        cells.push_back({r.what, r.now, r.start, r.has_goal() ? "≤ " + goal : "—", status});
    }
    // Widths in characters: "—" and "≤" are three bytes each in UTF-8.
    auto width = [](const std::string& s) {
        size_t n = 0;
        for (unsigned char c : s) n += (c & 0xC0) != 0x80;
        return n;
    };
    std::vector<size_t> w(head.size());
    for (size_t c = 0; c < head.size(); ++c) {
        w[c] = width(head[c]);
        for (const auto& row : cells) w[c] = std::max(w[c], width(row[c]));
    }
    auto line = [&](const std::vector<std::string>& row) {
        std::string s = "|";
        for (size_t c = 0; c < row.size(); ++c) {
            const std::string pad(w[c] - width(row[c]), ' ');
            s += " " + (c == 0 || c == row.size() - 1 ? row[c] + pad : pad + row[c]) + " |";
        }
        std::puts(s.c_str());
    };
    line(head);
    std::string rule = "|";
    for (size_t c = 0; c < head.size(); ++c)
        rule += (c == 0 || c == head.size() - 1 ? ":" + std::string(w[c] + 1, '-') : std::string(w[c] + 1, '-') + ":") +
                "|";
    std::puts(rule.c_str());
    for (const auto& row : cells) line(row);
}

}  // namespace

int main() {
    std::vector<Row> rows;
    add_memory(rows, pileup_test::pileup, "PILEUP", 124, 121);
    add_memory(rows, macpad_test::macpad, "MACPAD", 446, 429);
    const bool waited = add_waiting(rows);

    struct PathCase {
        std::string name;
        std::function<Figures()> run;
        Start start;
        Goals goals;
    };
    const uint16_t pileup = pileup_test::signature, macpad = macpad_test::macpad_signature;
    const std::vector<PathCase> paths = {
        {"PILEUP capture of one key", [&] { return measure<Pileup>(pileup_capture, pileup); },
         {57, 66, 57, 64, 46, 14}, {40, 40}},
        {"PILEUP read", [&] { return measure<Pileup>(pileup_read, pileup); }, {61, 62, 54, 54, 44, 10}, {35, 40}},
        {"PILEUP peek", [&] { return measure<Pileup>(pileup_peek, pileup); }, {52, 53, 44, 44, 44, 10}, {30, 40}},
        {"PILEUP append of 15 keys", [&] { return measure<Pileup>(pileup_append, pileup); },
         {273, 274, 273, 273, 44, 10}, {none, 150}},
        {"MACPAD other key, 0 macros", [&] { return measure<Macpad>(macpad_other_key(0), macpad); },
         {92, 104, 13, 13, 114, 8}, {60, 40}},
        {"MACPAD other key, 128 macros", [&] { return measure<Macpad>(macpad_other_key(macro_slots), macpad); },
         {860, 872, 13, 13, 114, 8}, {250, 40}},
        {"MACPAD trigger in slot 127", [&] { return measure<Macpad>(macpad_trigger(macro_slots), macpad); },
         {1141, 1166, 121, 121, 114, 8}, {450, 40}},
        {"MACPAD buffer fill, 15 keys", [&] { return measure<Macpad>(macpad_trigger(1), macpad); },
         {379, 404, 121, 121, 114, 8}, {none, 40}},
    };
    std::vector<std::string> failed;
    if (!waited) failed.push_back("Waiting in INT 16h 00h");
    for (const PathCase& p : paths) {
        const Figures f = p.run();
        if (!f.ok) failed.push_back(p.name);
        add_path(rows, p.name, f, p.start, p.goals);
    }

    std::puts("MACPAD and PILEUP in the emulated PC: instructions counted per path, not timed.");
    std::puts("Own: in the program's own memory block; all: with the BIOS beneath it. Start: this");
    std::puts("benchmark before the work on memory and speed began; the memory goals are caps against");
    std::puts("growth. Stack bytes include the interrupt's own 6 on the caller's.\n");
    print(rows);
    const auto met = std::count_if(rows.begin(), rows.end(), [](const Row& r) { return r.has_goal() && r.met(); });
    const auto goals = std::count_if(rows.begin(), rows.end(), [](const Row& r) { return r.has_goal(); });
    std::printf("\n%ld of %ld goals met.\n", long(met), long(goals));
    if (!failed.empty() || ::testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed()) {
        for (const auto& name : failed) std::printf("FAILED: %s did not do what it is measured for\n", name.c_str());
        return 1;
    }
    std::puts("Every path was measured.");
    return 0;
}
