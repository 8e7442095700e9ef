#include "common/key_names.h"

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
    const char* names;       // two bytes per name
    const CodeRun* runs;
    uint8_t run_count;
};

// "f10" is the one name of three letters. A name never holds a zero byte
// (the first zero ends a key script), so F10 is looked up under the two
// bytes 'f', 0: it becomes the tenth key of the F-key runs, whose codes go
// on without a gap in all four tables.
constexpr uint8_t f10_second = 0;

// The left arrow is named "le". Its natural names are both taken by
// characters: "lt" (paired with "rt") is '<', and "lf" (as the Ctrl table's
// "^lf") is the line feed, which scripts already rely on. Without a name of
// its own the left arrow could not be scripted at all while the other three
// arrows can, which is the last thing a script writer would expect; "le" is
// the start of "left", as "up", "en" and "in" are of theirs, and is no other
// key's name.
//
// One string holds the names of all tables: the Ctrl table's own names, then
// the F-key names that every table has, then the rest of the main table. No
// name occurs twice in a table, so the order within a table does not matter
// to a lookup by name. A lookup by code takes the first name in this order,
// so the character names ("bs", "nt") come before the control characters'
// ("^h", "^m") that give the same words.
constexpr char names[] =
    "pslfrtenpdhm" "up"
    "f1f2f3f4f5f6f7f8f9f\0"
    "bpbstblf" "ff" "cr" "sp" "nt" "es" "lt"
    "^a^b^c^d^e^f^g^h^i^j^k^l^m^n^o^p^q^r^s^t^u^v^w^x^y^z^[^\\^]^^^_"
    "&q&w&e&r&t&y&u&i&o&p" "&a&s&d&f&g&h&j&k&l" "&z&x&c&v&b&n&m"
    "&1&2&3&4&5&6&7&8&9&0&-&="
    "hmuppu" "le" "rt" "endnpdindl"
    "ky" "of";
constexpr const char* ctrl_names = names;
constexpr const char* f_key_names = names + 14;

constexpr CodeRun main_runs[] = {
    keys(0x3B00, 10),
    chars(0x0007, 4), chars(0x000C), chars(0x0A0D), chars(0x0020),
    chars(0x000D), chars(0x001A), chars(0x003C),
    chars(0x0001, 31),
    keys(0x1000, 10), keys(0x1E00, 9), keys(0x2C00, 7),
    keys(0x7800, 12),
    keys(0x4700, 3), keys(0x4B00), keys(0x4D00), keys(0x4F00, 5),
    keys(0xFA00), keys(0xFB00),
};
constexpr CodeRun ctrl_runs[] = {keys(0x7200, 6), keys(0x8400), keys(0x5E00, 10)};
constexpr CodeRun alt_runs[] = {keys(0x6800, 10)};
constexpr CodeRun shift_runs[] = {keys(0x5400, 10)};

template <uint8_t N>
constexpr NameTable table(uint8_t prefix, const char* first_name, const CodeRun (&runs)[N]) {
    return {prefix, first_name, runs, N};
}

constexpr NameTable tables[] = {
    table(0, f_key_names, main_runs),
    table('^', ctrl_names, ctrl_runs),
    table('&', f_key_names, alt_runs),
    table('|', f_key_names, shift_runs),
};

constexpr unsigned name_count(const NameTable& t) {
    unsigned n = 0;
    for (uint8_t i = 0; i < t.run_count; ++i) n += t.runs[i].count;
    return n;
}
constexpr bool names_fit_and_differ(const NameTable& t) {
    const char* first = t.names;
    const char* last = first + 2 * name_count(t);
    if (last > names + sizeof names - 1) return false;
    for (const char* a = first; a != last; a += 2)
        for (const char* b = a + 2; b != last; b += 2)
            if (a[0] == b[0] && a[1] == b[1]) return false;
    return true;
}
static_assert(tables[0].names + 2 * name_count(tables[0]) == names + sizeof names - 1,
              "every name of the main table has a code");
static_assert(name_count(tables[1]) == 17 && name_count(tables[2]) == 10 &&
              name_count(tables[3]) == 10);
static_assert(names_fit_and_differ(tables[0]) && names_fit_and_differ(tables[1]) &&
              names_fit_and_differ(tables[2]) && names_fit_and_differ(tables[3]));

// Calls found(name, code) for each name of the table in order, until it
// answers yes; gives that name's two bytes, or nullptr.
template <class Found>
const char* find(const NameTable& table, Found found) {
    const char* candidate = table.names;
    for (const CodeRun* run = table.runs; run != table.runs + table.run_count; ++run) {
        uint16_t code = run->first;
        for (uint8_t i = 0; i < run->count; ++i, candidate += 2) {
            if (found(candidate, code)) return candidate;
            code += static_cast<uint16_t>(1u << run->step_shift);
        }
    }
    return nullptr;
}

}  // namespace

uint16_t key_name_code(const uint8_t* name, uint8_t size) {
    uint8_t first = name[size - 2];
    uint8_t second = name[size - 1];
    if (size >= 3 && name[size - 3] == 'f' && first == '1' && second == '0') {
        first = 'f';
        second = f10_second;
        --size;
    }
    const NameTable* table = tables;
    if (size == 4) return 0;
    if (size == 3) {
        do {
            if (++table == tables + sizeof tables / sizeof *tables) return 0;
        } while (table->prefix != name[0]);
    }
    uint16_t named = 0;
    const char* found = find(*table, [&](const char* candidate, uint16_t code) {
        named = code;
        return candidate[0] == static_cast<char>(first) && candidate[1] == static_cast<char>(second);
    });
    return found ? named : 0;
}

uint8_t key_code_name(uint16_t code, char* name) {
    for (const NameTable& table : tables) {
        const char* found = find(table, [code](const char*, uint16_t candidate) { return candidate == code; });
        if (!found) continue;
        uint8_t size = 0;
        if (table.prefix) name[size++] = static_cast<char>(table.prefix);
        name[size++] = found[0];
        if (found[1] == static_cast<char>(f10_second)) {
            name[size++] = '1';
            name[size++] = '0';
        } else {
            name[size++] = found[1];
        }
        return size;
    }
    return 0;
}
