#include "pileup/startup/key_script.h"

namespace {

// Names are kept apart from their codes: the codes come in runs that rise by
// one step per name, so a run of names costs four bytes of codes, not two per
// name. A run's step is 1 for control characters and 0x100 (the next scan
// code) for the others.
struct CodeRun {
    uint16_t first;
    uint8_t count;
    uint8_t step_shift;
};

constexpr CodeRun chars(uint16_t first, uint8_t count = 1) { return {first, count, 0}; }
constexpr CodeRun keys(uint16_t first, uint8_t count = 1) { return {first, count, 8}; }

struct NameTable {
    uint8_t prefix;          // the byte ahead of the name; 0 for the main table
    uint16_t f10;            // F10 under this prefix, spelt "f10"
    const char* names;       // two bytes per name, in search order
    const CodeRun* runs;
    uint8_t run_count;
};

// The left arrow is named "le". Its natural names are both taken by
// characters: "lt" (paired with "rt") is '<', and "lf" (as the Ctrl table's
// "^lf") is the line feed, which scripts already rely on. Without a name of
// its own the left arrow could not be scripted at all while the other three
// arrows can, which is the last thing a script writer would expect; "le" is
// the start of "left", as "up", "en" and "in" are of theirs, and is no other
// key's name.
constexpr char main_names[] =
    "bpbstblf" "ff" "cr" "sp" "nt" "es" "lt"
    "^a^b^c^d^e^f^g^h^i^j^k^l^m^n^o^p^q^r^s^t^u^v^w^x^y^z^[^\\^]^^^_"
    "f1f2f3f4f5f6f7f8f9"
    "&q&w&e&r&t&y&u&i&o&p" "&a&s&d&f&g&h&j&k&l" "&z&x&c&v&b&n&m"
    "&1&2&3&4&5&6&7&8&9&0&-&="
    "hmuppu" "le" "rt" "endnpdindl"
    "ky" "of";
constexpr CodeRun main_runs[] = {
    chars(0x0007, 4), chars(0x000C), chars(0x0A0D), chars(0x0020),
    chars(0x000D), chars(0x001A), chars(0x003C),
    chars(0x0001, 31),
    keys(0x3B00, 9),
    keys(0x1000, 10), keys(0x1E00, 9), keys(0x2C00, 7),
    keys(0x7800, 12),
    keys(0x4700, 3), keys(0x4B00), keys(0x4D00), keys(0x4F00, 5),
    keys(0xFA00), keys(0xFB00),
};

// The Alt and Shift tables use the first nine names of the Ctrl table.
constexpr char ctrl_names[] = "f1f2f3f4f5f6f7f8f9" "pslfrtenpdhm" "up";
constexpr CodeRun ctrl_runs[] = {keys(0x5E00, 9), keys(0x7200, 6), keys(0x8400)};
constexpr CodeRun alt_runs[] = {keys(0x6800, 9)};
constexpr CodeRun shift_runs[] = {keys(0x5400, 9)};

template <uint8_t N>
constexpr NameTable table(uint8_t prefix, uint16_t f10, const char* names,
                          const CodeRun (&runs)[N]) {
    return {prefix, f10, names, runs, N};
}

constexpr NameTable tables[] = {
    table(0, 0x4400, main_names, main_runs),
    table('^', 0x6700, ctrl_names, ctrl_runs),
    table('&', 0x7100, ctrl_names, alt_runs),
    table('|', 0x5D00, ctrl_names, shift_runs),
};

constexpr unsigned name_count(const NameTable& t) {
    unsigned n = 0;
    for (uint8_t i = 0; i < t.run_count; ++i) n += t.runs[i].count;
    return n;
}
constexpr unsigned text_length(const char* s) {
    unsigned n = 0;
    while (s[n]) ++n;
    return n;
}
static_assert(text_length(main_names) == 2 * name_count(tables[0]));
static_assert(text_length(ctrl_names) == 2 * name_count(tables[1]));
static_assert(name_count(tables[2]) == 9 && name_count(tables[3]) == 9);

// 0 when the two bytes are no name of the table (no name has code 0).
uint16_t find_name(const NameTable& table, const uint8_t* name) {
    const char* candidate = table.names;
    for (const CodeRun* run = table.runs; run != table.runs + table.run_count; ++run) {
        uint16_t code = run->first;
        for (uint8_t i = 0; i < run->count; ++i, candidate += 2) {
            if (candidate[0] == static_cast<char>(name[0]) &&
                candidate[1] == static_cast<char>(name[1]))
                return code;
            code += static_cast<uint16_t>(1u << run->step_shift);
        }
    }
    return 0;
}

bool is_f10(const uint8_t* name) {
    return name[0] == 'f' && name[1] == '1' && name[2] == '0';
}

// The key code of the size bytes between '<' and '>' (2 to 4), or 0.
// "f10" is tried before the prefixes: 'f' is none, so the order only matters
// for clarity. A two-byte token is looked up in the main table only, so
// "<^a>" is Ctrl-A while "<^lf>" is Ctrl-Left.
uint16_t token_code(const uint8_t* name, uint8_t size) {
    const NameTable* table = tables;
    if (size == 4 || (size == 3 && !is_f10(name))) {
        ++table;
        while (table->prefix != name[0])
            if (++table == tables + sizeof tables / sizeof *tables) return 0;
        ++name;
        --size;
    }
    if (size == 3) return is_f10(name) ? table->f10 : 0;
    return find_name(*table, name);
}

}  // namespace

KeyScriptResult convert_key_script(const uint8_t* bytes, uint16_t length,
                                   KeyCode* slots) {
    // Every look-ahead below stays before this end, so a '<' near the end is
    // typed as itself and nothing past the script is ever read.
    const uint8_t* end = bytes;
    while (end != bytes + length && *end) ++end;

    uint16_t count = 0;
    for (const uint8_t* p = bytes; p != end;) {
        uint8_t byte = *p++;
        if (byte == '\r' || byte == '\n') continue;  // line breaks only serve the eye
        uint16_t code = byte;
        if (byte == '<') {
            uint16_t left = static_cast<uint16_t>(end - p);
            if (left != 0 && *p == '<') {
                ++p;
            } else {
                // The nearest '>' decides the token's length. An unknown
                // token is typed as text from the '<' on.
                for (uint8_t size = 2; size <= 4 && size < left; ++size) {
                    if (p[size] != '>') continue;
                    if (uint16_t named = token_code(p, size)) {
                        code = named;
                        p += size + 1;
                    }
                    break;
                }
            }
        }
        if (count == key_script_max_keys) return {count, KeyScriptError::too_many_keys};
        slots[count++] = KeyCode(code);
    }
    return {count, KeyScriptError::none};
}
