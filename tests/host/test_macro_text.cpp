// MACTEXT's converter: key names both ways, the listing of a macro table,
// the making of one from text, its errors, and the round trip between them.
#include "common/key_names.h"
#include "mactext/macro_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace std::string_literals;

// A name as it stands between "<" and ">", with the key word it means.
struct Name {
    std::string name;
    uint16_t code;
};

// Every key name and its word, built from the runs the names come in.
std::vector<Name> all_names() {
    std::vector<Name> names = {
        {"bp", 0x0007}, {"bs", 0x0008}, {"tb", 0x0009}, {"lf", 0x000A}, {"ff", 0x000C},
        {"cr", 0x0A0D}, {"sp", 0x0020}, {"nt", 0x000D}, {"es", 0x001A}, {"lt", 0x003C},
        {"^[", 0x001B}, {"^\\", 0x001C}, {"^]", 0x001D}, {"^^", 0x001E}, {"^_", 0x001F},
        {"hm", 0x4700}, {"up", 0x4800}, {"pu", 0x4900}, {"le", 0x4B00}, {"rt", 0x4D00},
        {"en", 0x4F00}, {"dn", 0x5000}, {"pd", 0x5100}, {"in", 0x5200}, {"dl", 0x5300},
        {"ky", 0xFA00}, {"of", 0xFB00},
        {"^ps", 0x7200}, {"^lf", 0x7300}, {"^rt", 0x7400}, {"^en", 0x7500}, {"^pd", 0x7600},
        {"^hm", 0x7700}, {"^up", 0x8400},
    };
    // Gives consecutive names consecutive words. With step 100h the scan code in the high byte
    // rises by one: "f1" is 3B00h and "f10" is 4400h.
    auto run = [&](const std::string& prefix, const std::vector<std::string>& letters, uint16_t first, uint16_t step) {
        for (const std::string& l : letters) {
            names.push_back({prefix + l, first});
            first = uint16_t(first + step);
        }
    };
    // Control letters are their place in the alphabet: ^a is 1 and ^z is 26. Seven of these words
    // also have another name, which the table of second names below resolves.
    for (char c = 'a'; c <= 'z'; ++c) names.push_back({"^"s + c, uint16_t(c - 'a' + 1)});
    const std::vector<std::string> f_keys = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10"};
    run("", f_keys, 0x3B00, 0x100);
    run("^", f_keys, 0x5E00, 0x100);
    run("&", f_keys, 0x6800, 0x100);
    run("|", f_keys, 0x5400, 0x100);
    // The Alt letters follow the keyboard's rows, not the alphabet, because their words are scan
    // codes: &q is 1000h, &p is 1900h, and the next row starts anew at 1E00h.
    run("&", {"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"}, 0x1000, 0x100);
    run("&", {"a", "s", "d", "f", "g", "h", "j", "k", "l"}, 0x1E00, 0x100);
    run("&", {"z", "x", "c", "v", "b", "n", "m"}, 0x2C00, 0x100);
    run("&", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "="}, 0x7800, 0x100);
    return names;
}

// Words with two names: the one the listing writes.
const std::vector<std::pair<std::string, std::string>> second_names = {
    {"^g", "bp"}, {"^h", "bs"}, {"^i", "tb"}, {"^j", "lf"}, {"^l", "ff"}, {"^m", "nt"}, {"^z", "es"},
};

// Passes a length instead of a terminating zero. A result of 0 means that the bytes are no name,
// which is why no name may stand for word 0000h.
uint16_t code_of(std::string_view name) {
    return key_name_code(reinterpret_cast<const uint8_t*>(name.data()), uint8_t(name.size()));
}

// key_code_name returns the number of bytes it wrote and adds no zero; 0 gives the empty string,
// the sign for a word without a name.
std::string name_of(uint16_t code) {
    char name[key_name_max_bytes];
    return std::string(name, key_code_name(code, name));
}

TEST(KeyNames, EveryNameGivesItsWordAndTheWordItsName) {
    const auto names = all_names();
    EXPECT_EQ(names.size(), 138u);
    for (const Name& n : names) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(code_of(n.name), n.code);
        std::string expected = n.name;
        // For the seven words with two names the way back gives the preferred one: "^g" is read as
        // 0007h, but 0007h is written as "bp".
        for (const auto& [second, first] : second_names)
            if (n.name == second) expected = first;
        EXPECT_EQ(name_of(n.code), expected);
    }
}

// Tries the two-byte strings without a zero byte, then the same strings behind six prefixes. Four
// of the prefixes begin real three-byte names, as in "f10" or "^ps"; '%' and 'x' begin none. This
// catches a lookup that matches too loosely, for example on letter case or on part of a name.
TEST(KeyNames, NothingElseIsAName) {
    std::set<std::string> names;
    for (const Name& n : all_names()) names.insert(n.name);
    auto check = [&](const std::string& candidate) {
        EXPECT_EQ(code_of(candidate) != 0, names.count(candidate) == 1) << candidate;
    };
    std::string two(2, ' '), three(3, ' ');
    for (int a = 1; a < 256; ++a) {
        for (int b = 1; b < 256; ++b) {
            two[0] = char(a), two[1] = char(b);
            check(two);
            for (char prefix : {'^', '&', '|', 'f', '%', 'x'}) {
                three = prefix + two;
                check(three);
            }
        }
    }
    // Four bytes are too many to try in full, so the three real names stand beside near misses: a
    // number past f10, a wrong or doubled prefix, and a name with a byte too many.
    for (const char* four : {"^f10", "&f10", "|f10", "^f11", "^f00", "ff10", "%f10", "^^f1", "^ps>"}) check(four);
}

// Several of these lie right beside named words: 0A0Ch beside "cr", 4B01h beside "le", FC00h
// beside "of". The match must take in both bytes of the word.
TEST(KeyNames, WordsWithoutANameGiveNone) {
    for (uint16_t code : {0x0000, 0x0061, 0x1E61, 0x0A0C, 0x4B00 + 1, 0x8500, 0xFC00, 0xFFFF})
        EXPECT_EQ(name_of(code), "") << std::hex << code;
}

std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A trigger and its keys. A body has room for 15 keys, and a zero word ends a shorter one.
struct Macro {
    uint16_t trigger;
    std::vector<uint16_t> keys;
};

// Fills the slots from 0 up and does not check its limits: the caller must give at most 128 macros
// of at most 15 keys. Triggers may repeat or be zero, which lets tests build tables that only a
// damaged file would hold.
std::unique_ptr<MacroTableImage> table_of(const std::vector<Macro>& macros) {
    auto t = std::make_unique<MacroTableImage>(fresh_macro_table_image());
    for (const Macro& m : macros) {
        const uint16_t slot = t->head.count++;
        t->head.triggers[slot] = KeyCode(m.trigger);
        for (size_t i = 0; i < m.keys.size(); ++i) t->bodies[slot].keys[i] = KeyCode(m.keys[i]);
    }
    return t;
}

std::string list(const MacroTableImage& t) {
    // The CCh filling makes a byte that list_macros counts but does not write show up in the
    // comparison.
    std::string text(macro_listing_max_bytes, '\xCC');
    text.resize(list_macros(t, text.data()));
    return text;
}

struct Made {
    MacroTextResult result;
    std::unique_ptr<MacroTableImage> table = std::make_unique<MacroTableImage>();
};

// The text sits in a buffer of exactly its size, so that a read past it
// shows under the sanitizers.
Made make(std::string_view text) {
    Made m;
    // make_macros gets a table full of CCh, so a field it forgets to set differs from the expected
    // zero.
    std::memset(static_cast<void*>(m.table.get()), 0xCC, sizeof(MacroTableImage));
    std::vector<uint8_t> bytes(text.begin(), text.end());
    // The size is passed in 16 bits; a test text of 65,536 bytes or more would arrive with its
    // length wrapped.
    m.result = make_macros(bytes.data(), uint16_t(bytes.size()), *m.table);
    return m;
}

// The bytes a save of the table writes.
std::string file_bytes(const MacroTableImage& t) {
    return std::string(reinterpret_cast<const char*>(&t), t.saved_size());
}

// List, make again: the same bytes; list that: the same text.
void expect_round_trip(const MacroTableImage& t) {
    const std::string text = list(t);
    const Made m = make(text);
    ASSERT_TRUE(m.result.ok()) << int(m.result.error) << " at " << m.result.line << ":" << m.result.column << "\n" << text;
    EXPECT_EQ(file_bytes(*m.table), file_bytes(t));
    EXPECT_EQ(list(*m.table), text);
}

// A word whose scan code and character belong together on the US keyboard is written inside a
// quoted run; otherwise its name, its plain character or its four hex digits are used. 092Ah is a
// typed '*', but 372Ah has another scan code and is listed as <372A>.
TEST(MacroText, Listing) {
    const struct {
        const char* what;
        std::vector<Macro> macros;
        // A run is closed by a quote and '>' together. If a typed '>' followed a typed quote in
        // one run, the text would seem to end there, so the listing starts a new run before that
        // '>'.
        std::string text;
    } cases[] = {
        {"no macros", {}, ""},
        {"learned keys are typed runs", {{0x3B00, {0x1E61, 0x3062, 0x1C0D}}}, "<f1> = <\"ab\"><enter>\r\n"},
        {"a macro taught in the menu", {{0x4200, {0x2F76, 0x1265, 0x1372, 0x1C0D}}}, "<f8> = <\"ver\"><enter>\r\n"},
        {"typed shifted keys, blanks and quotes", {{0x1E41, {0x092A, 0x3920, 0x2822, 0x2B7C, 0x0F09, 0x0E08, 0x011B}}},
         "<\"A\"> = <\"* \"|\"><tab><bksp><esc>\r\n"},
        {"a run ends before a '>' that follows a '\"'", {{0x3B00, {0x2822, 0x343E, 0x2822, 0x2822, 0x343E}}},
         "<f1> = <\"\"\"><\">\"\"\"><\">\">\r\n"},
        {"a run ends at every other key", {{0x3B00, {0x1E61, 'a', 0x1E61, 0x4800, 0x1E61, 0x372A}}},
         "<f1> = <\"a\">a<\"a\"><up><\"a\"><372A>\r\n"},
        {"keys that other keyboards give are codes", {{0x3B00, {0x1061, 0x1E71, 0x1E00 | 0xE9, 0x1C0A, 0xE00D}}},
         "<f1> = <1061><1E71><1EE9><1C0A><E00D>\r\n"},
        {"plain characters", {{0x1E00, {'D', 'i', 'r', ',', '=', '>', '~', '!'}}}, "<&a> = Dir,=>~!\r\n"},
        {"names before characters", {{'a', {' ', '<', 0x000D, 0x0008, 0x001A, 0x0A0D}}}, "a = <sp><lt><nt><bs><es><cr>\r\n"},
        {"a byte that is no plain ASCII", {{0x0080, {0x007F, 0x00E9, 0x00FF, 0x0001}}}, "<0080> = <007F><00E9><00FF><^a>\r\n"},
        {"an empty macro and a zero trigger", {{0x0000, {}}, {0x4400, {}}}, "<0000> =\r\n<f10> =\r\n"},
        {"a whole body", {{0x7100, std::vector<uint16_t>(15, 0x4800)}},
         "<&f10> = " + []{ std::string s; for (int i = 0; i < 15; ++i) s += "<up>"; return s; }() + "\r\n"},
        {"'<' and '=' as triggers", {{'<', {'<'}}, {'=', {'='}}}, "<lt> = <lt>\r\n= = =\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(list(*table_of(c.macros)), c.text);
    }
}

// A new table's reserved bytes are left out, since make_macros puts them back by itself. A block
// of zeros differs from a new one and needs the line, empty as it is. Zeros at the end are dropped
// and zeros in between are kept: AB 00 0F.
TEST(MacroText, ListingGivesTheReservedBytesOnlyWhenTheyAreNotANewTable) {
    auto t = table_of({{'a', {'b'}}});
    EXPECT_EQ(list(*t), "a = b\r\n");
    std::memset(t->head.reserved, 0, sizeof t->head.reserved);
    EXPECT_EQ(list(*t), "<reserved> =\r\na = b\r\n");
    t->head.reserved[0] = 0xAB;
    t->head.reserved[2] = 0x0F;
    EXPECT_EQ(list(*t), "<reserved> = AB 00 0F\r\na = b\r\n");
    std::memset(t->head.reserved, 0xFF, sizeof t->head.reserved);
    std::string all = "<reserved> =";
    for (int i = 0; i < 54; ++i) all += " FF";
    EXPECT_EQ(list(*t), all + "\r\na = b\r\n");
}

// The count decides which triggers head a macro line and which go to the free slots. A count above
// 128 is stated on a line of its own, because 128 macro lines alone could not give it back.
TEST(MacroText, ListingTakesTheCountAsALoadDoes) {
    auto t = table_of({});
    for (int i = 0; i < 128; ++i) t->head.triggers[i] = KeyCode(uint16_t(0x8500 + i));
    t->head.count = 200;  // a damaged count works as 128, and is carried
    const std::string text = list(*t);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 128);
    // rfind with position 0 tests the start of the text: the count line must come before the
    // macros.
    EXPECT_EQ(text.rfind("<count> = 200\r\n<8500> =\r\n", 0), 0u);
    t->head.count = 125;  // triggers past the count are not in use, and are carried
    // Lines such as "<8500> =" take ten bytes with their line end, so this skips the 125 macros in
    // use. Slot 125 holds 8500h + 125 = 857Dh.
    EXPECT_EQ(list(*t).substr(125 * 10), "<free slots> = <857D><857E><857F>\r\n");
    t->head.count = 2;
    t->head.triggers[127] = KeyCode{};
    t->head.triggers[126] = KeyCode{};
    t->head.triggers[4] = KeyCode{};
    // The zero in slot 4 has to be written, or the triggers after it would move down a slot; the
    // zeros in slots 126 and 127 come last and can be left out.
    EXPECT_EQ(list(*t).substr(2 * 10, 33), "<free slots> = <8502><8503><0000>");
}

// What a load of a file keeps, MACPAD saves, whatever the file held: every
// such table lists and makes back to the bytes of its file.
TEST(MacroText, EveryTableMacpadSavesRoundTrips) {
    // A 300-byte file with count 128: the slots it does not reach are in use
    // with trigger 0000h.
    auto short_file = table_of({});
    short_file->head.count = 128;
    // 300 bytes less the 64 in front of the triggers leave room for 118 of them, up to 8575h in
    // slot 117.
    for (int i = 0; i < 118; ++i) short_file->head.triggers[i] = KeyCode(uint16_t(0x8500 + i));
    const std::string text = list(*short_file);
    // The first zero trigger is an ordinary line. The nine after it need <again>, without which
    // the maker would refuse them as a trigger given twice.
    EXPECT_NE(text.find("<8575> =\r\n<0000> =\r\n<again> <0000> =\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 18), "<again> <0000> =\r\n");
    expect_round_trip(*short_file);

    auto odd = table_of({{0x3B00, {'a'}}, {0x3C00, {}}, {0x3B00, {'b'}}});
    expect_round_trip(*odd);
    // Key 1 is zero and ends the macro, so this word is never played, yet a save writes it and the
    // text has to carry it.
    odd->bodies[0].keys[2] = KeyCode(0x1E61);   // words behind the end
    odd->bodies[1].keys[14] = KeyCode(0x0001);
    odd->head.triggers[3] = KeyCode(0x4400);    // a trigger in a free slot
    odd->head.triggers[100] = KeyCode(0x4400);
    // <unplayed> stands for the ending zero itself, and listing goes on with the word after it. In
    // the second macro that zero is key 0, so 13 zeros fill keys 1 to 13 before ^a in key 14. The
    // free slots run from 3 to 100 with 96 zeros between the two f10.
    EXPECT_EQ(list(*odd), "<f1> = a <unplayed> <\"a\">\r\n"
                          "<f2> = <unplayed> " + repeat("<0000>", 13) + "<^a>\r\n"
                          "<again> <f1> = b\r\n"
                          "<free slots> = <f10>" + repeat("<0000>", 96) + "<f10>\r\n");
    expect_round_trip(*odd);
    // With these counts the slots that were free are in use, so their zero triggers are now listed
    // as macros.
    for (uint16_t count : {129, 300, 65535}) {
        odd->head.count = count;
        expect_round_trip(*odd);
    }
}

// Blanks and tabs outside angle brackets are skipped, so a blank as a key needs <sp> or a quoted
// run. The first '=' after the trigger separates, and later ones are keys. A plain character gives
// a word with a zero high byte, while a quoted one also gets its scan code: a is 0061h, and "a" in
// a run is 1E61h.
TEST(MacroText, Making) {
    const struct {
        const char* what;
        std::string text;
        std::vector<Macro> macros;
    } cases[] = {
        {"empty", "", {}},
        {"blank lines only", " \r\n\t\r\n\r\n", {}},
        {"names, codes and characters", "<f1> = <1E61><1e61>a<0061><<<lt>\r\n",
         {{0x3B00, {0x1E61, 0x1E61, 'a', 'a', '<', '<'}}}},
        {"blanks and tabs only serve the eye", "\t<&a>=  D e\tar <sp> \r\n", {{0x1E00, {'D', 'e', 'a', 'r', ' '}}}},
        {"LF alone, CR alone and no line end at the end", "a=b\nc=d\re=f", {{'a', {'b'}}, {'c', {'d'}}, {'e', {'f'}}}},
        {"a Ctrl-Z ends the text", "a = b\r\n\x1A\x01 garbage", {{'a', {'b'}}}},
        {"'=' as trigger and key", "= = =\r\n> = =>", {{'=', {'='}}, {'>', {'=', '>'}}}},
        {"the nearest '>' closes a name", "<f2> = <up>>", {{0x3C00, {0x4800, '>'}}}},
        {"bytes from 80h are characters", "\x82 = \xE9\xFF", {{0x0082, {0x00E9, 0x00FF}}}},
        {"an empty macro, a zero trigger", "<0000> =\r\n<f10>=", {{0x0000, {}}, {0x4400, {}}}},
        {"a whole body", "<f3> = 123456789abcdef", {{0x3D00, {'1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'}}}},
        {"one word, two names", "<^m> = <nt>", {{0x000D, {0x000D}}}},
        {"a byte order mark in front", "\xEF\xBB\xBF<f1> = a", {{0x3B00, {'a'}}}},
        {"typed keys", "<f8> = <\"ver\"><enter>", {{0x4200, {0x2F76, 0x1265, 0x1372, 0x1C0D}}}},
        {"a typed trigger, a typed blank, blanks between runs", "<\"a\"> = <\"d /\">  <\"W\">\t<tab><bksp><esc>",
         {{0x1E61, {0x2064, 0x3920, 0x352F, 0x1157, 0x0F09, 0x0E08, 0x011B}}}},
        {"a typed '=' is a key, not the separator", "<\"=\"> = <\"=\">=", {{0x0D3D, {0x0D3D, '='}}}},
        {"quotes and '>' in runs", "a = <\"\"\"><\">\"\"><\"a\"\">", {{'a', {0x2822, 0x343E, 0x2822, 0x1E61, 0x2822}}}},
        {"a trigger again", "a = b\r\n<again> <0061> = c\r\n<again><f1>=", {{'a', {'b'}}, {'a', {'c'}}, {0x3B00, {}}}},
        {"words behind a macro's end", "a = b <unplayed> <0000>c\r\nd = <unplayed><^a>",
         {{'a', {'b', 0, 0, 'c'}}, {'d', {0, 0x0001}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Made m = make(c.text);
        ASSERT_TRUE(m.result.ok()) << int(m.result.error) << " at " << m.result.line << ":" << m.result.column;
        // The expected table comes from table_of, which starts from a fresh image, so this also
        // checks the signature, the count and the reserved bytes.
        EXPECT_EQ(file_bytes(*m.table), file_bytes(*table_of(c.macros)));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.table->bodies), sizeof m.table->bodies),
                  std::string(reinterpret_cast<const char*>(table_of(c.macros)->bodies), sizeof m.table->bodies))
            << "the free slots' bodies are zero";
    }
}

// Lines "<8500> = x" and on, one per macro.
std::string macro_lines(int n) {
    std::string out;
    char line[32];
    for (int i = 0; i < n; ++i) {
        std::snprintf(line, sizeof line, "<%04X> = x\r\n", 0x8500 + i);
        out += line;
    }
    return out;
}

// The US keyboard, row by row from scan code 02h, 10h, 1Eh and 2Bh, plain
// and shifted; the blank is 39h.
TEST(MacroText, EveryPrintableCharacterTypedIsItsKeyOnTheUsKeyboard) {
    const struct {
        uint8_t first_scan;
        std::string plain, shifted;
    } rows[] = {
        {0x02, "1234567890-=", "!@#$%^&*()_+"},
        {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
        {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
        {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
        {0x39, " ", " "},
    };
    std::set<char> seen;
    for (const auto& row : rows) {
        for (const std::string& keys : {row.plain, row.shifted}) {
            for (size_t i = 0; i < keys.size(); ++i) {
                const char c = keys[i];
                SCOPED_TRACE(std::string(1, c));
                seen.insert(c);
                // The key's place in its row gives the scan code: 'W' is the second key of the row
                // from 10h, so 11h and 57h make 1157h.
                const uint16_t code = uint16_t((row.first_scan + i) << 8 | uint8_t(c));
                const std::string typed = c == '>' ? "<\">\">" : "<\"" + std::string(1, c) + "\">";
                const Made m = make(typed + " = " + typed + typed);
                ASSERT_TRUE(m.result.ok()) << int(m.result.error);
                EXPECT_EQ(m.table->head.triggers[0].word, code);
                EXPECT_EQ(m.table->bodies[0].keys[0].word, code);
                EXPECT_EQ(m.table->bodies[0].keys[1].word, code);
                // The two typed keys come in as separate runs and must be listed as one, because
                // neighbouring typed keys are joined.
                EXPECT_EQ(list(*m.table), typed + " = " + "<\"" + std::string(2, c) + "\">" + "\r\n");
            }
        }
    }
    // From 20h to 7Eh there are 95 characters. The blank is in both strings of its row, but the
    // set counts it once.
    EXPECT_EQ(seen.size(), size_t(0x7F - 0x20)) << "every printable character";
}

// The count line and the free slots line may stand before or after the macros, so the maker can
// place their values only once it knows how many macros there are. Here the free triggers are read
// first and still land in slots 1 to 3, behind the one macro.
TEST(MacroText, MakingTheCountAndTheFreeSlots) {
    Made m = make("<count> = 300\r\n" + macro_lines(128));
    ASSERT_TRUE(m.result.ok());
    EXPECT_EQ(m.table->head.count, 300);
    EXPECT_EQ(m.table->head.triggers[127].word, 0x857F);
    m = make(macro_lines(128) + "<count>=65535");
    ASSERT_TRUE(m.result.ok());
    EXPECT_EQ(m.table->head.count, 65535);
    m = make("<free slots> = <f1><0000> <\"a\">\r\na = b");
    ASSERT_TRUE(m.result.ok());
    EXPECT_EQ(m.table->head.count, 1);
    const uint16_t expected[] = {'a', 0x3B00, 0x0000, 0x1E61, 0x0000};
    for (unsigned slot = 0; slot < 5; ++slot) EXPECT_EQ(m.table->head.triggers[slot].word, expected[slot]) << slot;
    // 127 macros leave a single free slot, which is the fullest table that can still take a free
    // trigger.
    m = make(macro_lines(127) + "<free slots> = <f1>");
    ASSERT_TRUE(m.result.ok());
    EXPECT_EQ(m.table->head.triggers[127].word, 0x3B00);
}

// No <reserved> line gives the bytes of a new table, 00 01 and then zeros; an empty one gives
// zeros throughout. Given bytes fill the block from its start, and the hex digits may be of either
// case.
TEST(MacroText, MakingTheReservedBytes) {
    const struct {
        std::string text;
        std::vector<uint8_t> reserved;  // the rest zero
    } cases[] = {
        {"a = b", {0x00, 0x01}},
        {"<reserved> =", {}},
        {"<reserved> = 01 a0 F", {0x01, 0xA0, 0xF0}},
        {"a = b\r\n  <reserved>=7f", {0x7F}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // An odd count of digits is refused; pad the third case.
        const std::string text = c.text.back() == 'F' ? c.text + "0" : c.text;
        const Made m = make(text);
        ASSERT_TRUE(m.result.ok());
        std::vector<uint8_t> expected = c.reserved;
        // Bytes that the text does not name are expected to be zero, up to the block's 54.
        expected.resize(54);
        EXPECT_EQ(std::vector<uint8_t>(m.table->head.reserved, m.table->head.reserved + 54), expected);
    }
}


// A faulty name is reported at its '<' and a missing '=' where it should have stood. Lines and
// columns count from 1, a tab counts as one column, and a byte order mark counts as none. Sixteen
// single characters after "a = " fail at column 5 + 15 = 20.
TEST(MacroText, Errors) {
    using E = MacroTextError;
    const struct {
        // A std::string, because one case holds a zero byte, which a plain C string would take as
        // its end.
        std::string text;
        MacroTextError error;
        uint16_t line, column;
    } cases[] = {
        {"\x01 = a", E::control_character, 1, 1},
        {"\xEF\xBB\xBF\x01", E::control_character, 1, 1},
        {"\xEF\xBB = a", E::no_equals_sign, 1, 2},
        {"a = \x7F", E::control_character, 1, 5},
        {"a = b\r\n\0"s, E::control_character, 2, 1},
        {"a = <up", E::unclosed_name, 1, 5},
        {"a = <up\r\n>", E::unclosed_name, 1, 5},
        {"a = <UP>", E::unknown_name, 1, 5},
        {"a = <ntr>", E::unknown_name, 1, 5},
        {"<xyz> = a", E::unknown_name, 1, 1},
        {"a = <>", E::unknown_name, 1, 5},
        {"a = <12345>", E::unknown_name, 1, 5},
        {"a = <12G4>", E::unknown_name, 1, 5},
        {"a = < up>", E::unknown_name, 1, 5},
        {"a = <reserved>", E::unknown_name, 1, 5},
        {"a b", E::no_equals_sign, 1, 3},
        {"a", E::no_equals_sign, 1, 2},
        {"a\r\nb = c", E::no_equals_sign, 1, 2},
        {"a = b\r\n\tc ", E::no_equals_sign, 2, 4},
        {"a <003D> b", E::no_equals_sign, 1, 3},
        {"a = <0000>", E::zero_key, 1, 5},
        {"a = 0123456789abcdef", E::too_many_keys, 1, 20},
        {"a = <up><up><up><up><up><up><up><up><up><up><up><up><up><up><up><up>", E::too_many_keys, 1, 65},
        {macro_lines(129), E::too_many_macros, 129, 1},
        {"a = b\r\n  a = c", E::trigger_twice, 2, 3},
        {"<0061> = x\r\n\r\na = y", E::trigger_twice, 3, 1},
        {"<^m> = x\r\n<nt> = y", E::trigger_twice, 2, 1},
        {"<reserved> = 00\r\n<reserved> = 00", E::reserved_twice, 2, 1},
        {"<reserved> 00", E::no_equals_sign, 1, 12},
        {"<reserved> = 0", E::bad_reserved, 1, 15},
        {"<reserved> = 0g", E::bad_reserved, 1, 15},
        {"<reserved> = 00 <sp>", E::bad_reserved, 1, 17},
        {"<reserved> = " + repeat("00", 55), E::bad_reserved, 1, 14 + 108},
        {"a = <\"ab", E::unclosed_name, 1, 5},
        {"a = <\"ab\r\n\">", E::unclosed_name, 1, 5},
        {"a = <\"ab\"", E::unclosed_name, 1, 5},
        {"a = <\"\">", E::unknown_name, 1, 5},
        {"a = <\"a\tb\">", E::control_character, 1, 8},
        {"a = <\"ab\xE9\">", E::untyped_character, 1, 9},
        {"<\"ab\"> = c", E::no_equals_sign, 1, 4},
        {"a = <Enter>", E::unknown_name, 1, 5},
        {"<count> = 300\r\na = b", E::bad_count, 1, 1},
        {"<count> = 128\r\n" + macro_lines(128), E::bad_count, 1, 1},
        {"<count> = 65536\r\n" + macro_lines(128), E::bad_count, 1, 1},
        {"<count> = x", E::bad_count, 1, 11},
        {"<count> = 300 4", E::bad_count, 1, 15},
        {"<count> =", E::bad_count, 1, 10},
        {"<count> = 300\r\n<count> = 300", E::count_twice, 2, 1},
        {"<free slots> = a\r\n<free slots> =", E::free_twice, 2, 1},
        {macro_lines(127) + "<free slots> = ab", E::too_many_free, 128, 1},
        {"<free slots> = " + repeat("<0000>", 129), E::too_many_free, 1, 16 + 128 * 6},
        {"<free slots> = <again>", E::unknown_name, 1, 16},
        {"a = b <unplayed> c <unplayed>", E::unplayed_twice, 1, 20},
        {"a = 0123456789abcd<unplayed>e", E::too_many_keys, 1, 29},
        {"a = 0123456789abcde<unplayed>", E::too_many_keys, 1, 20},
        {"<again>", E::lone_again, 1, 1},
        {"  <again>\r\na = b", E::lone_again, 1, 3},
        {"<again> <reserved> = 00", E::lone_again, 1, 1},
        {"<again> <UP> = a", E::unknown_name, 1, 9},
        {"a = b\r\n<again> = x", E::no_equals_sign, 2, 11},
        {"a = <again>", E::unknown_name, 1, 5},
        {"a = <count>", E::unknown_name, 1, 5},
        {"<unplayed> = a", E::unknown_name, 1, 1},
        // The first error on the line counts.
        {"a = <UP>\x01", E::unknown_name, 1, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Made m = make(c.text);
        EXPECT_EQ(m.result.error, c.error);
        EXPECT_EQ(m.result.line, c.line);
        EXPECT_EQ(m.result.column, c.column);
    }
    // Up to the limits is fine.
    EXPECT_TRUE(make(macro_lines(128)).result.ok());
    // The 54 bytes of the block are allowed, and so is the blank that follows the last pair.
    EXPECT_TRUE(make("<reserved> = " + repeat("00 ", 54)).result.ok());
}

TEST(MacroText, ErrorMessages) {
    char message[macro_text_message_bytes];
    macro_text_message({MacroTextError::unknown_name, 3, 7}, message);
    // The message ends at "$" without a terminating zero, so the comparison takes the bytes up to
    // and including that mark.
    EXPECT_EQ(std::string(message, std::strchr(message, '$') + 1), "Line 3, column 7: Unknown key name.\r\n$");
    std::set<std::string> reasons;
    // Runs through the error values from 1 to untyped_character, the last one. An error added
    // behind it would not be covered until this limit is moved.
    for (uint8_t e = 1; e <= uint8_t(MacroTextError::untyped_character); ++e) {
        // Zeroing the buffer first lets the text be read as a C string and removes what the
        // previous, perhaps longer, message left.
        std::memset(message, 0, sizeof message);
        // Both numbers have five digits, as wide as a 16-bit value gets, so the length check below
        // sees the longest form of each message.
        macro_text_message({MacroTextError(e), 32000, 65535}, message);
        const std::string text = message;
        ASSERT_LT(text.size(), sizeof message);
        EXPECT_EQ(text.find('$'), text.size() - 1) << text;
        EXPECT_EQ(text.substr(text.size() - 3), "\r\n$");
        EXPECT_EQ(text.rfind("Line 32000, column 65535: ", 0), 0u);
        reasons.insert(text);
    }
    // The set drops equal texts, so two errors sharing one message would make it smaller than the
    // number of errors.
    EXPECT_EQ(reasons.size(), size_t(MacroTextError::untyped_character)) << "each error its own message";
    made_message(128, message);
    EXPECT_EQ(std::string(message, std::strchr(message, '$') + 1), "Macros in the new file: 128\r\n$");
}

TEST(MacroText, EveryWordRoundTripsAsTriggerAndAsKey) {
    // 512 full tables: every word once as a trigger, every word but zero
    // (which ends a macro) in the bodies, and reserved blocks of every kind.
    for (unsigned t = 0; t < 512; ++t) {
        auto table = table_of({});
        table->head.count = 128;
        for (unsigned slot = 0; slot < 128; ++slot) {
            // 512 tables of 128 slots give 65,536 numbers, so each word is a trigger once and none
            // repeats within a table.
            const unsigned n = t * 128 + slot;
            table->head.triggers[slot] = KeyCode(uint16_t(n));
            // The remainder runs from 0 to 65534 and the 1 moves it to 1 to 65535, which leaves
            // out zero; a zero key would end the macro early.
            for (unsigned k = 0; k < 15; ++k) table->bodies[slot].keys[k] = KeyCode(uint16_t((n * 15 + k) % 0xFFFF + 1));
        }
        // A third of the tables keep a new table's reserved bytes, a third get zeros, and the rest
        // get a pattern that varies with t.
        if (t % 3 == 1) std::memset(table->head.reserved, 0, 54);
        if (t % 3 == 2)
            for (unsigned i = 0; i < 54; ++i) table->head.reserved[i] = uint8_t(t + i * 7);
        expect_round_trip(*table);
        // Stops at the first bad table, so one fault does not fill the output with hundreds of
        // listings.
        if (HasFailure()) return;
    }
}

TEST(MacroText, TablesAsMacpadWritesThemRoundTrip) {
    expect_round_trip(*table_of({}));
    expect_round_trip(*table_of({{0x3200, {}}}));
    expect_round_trip(*table_of({{0x3B00, {0x1E61, 0x3062, 0x2E63}}, {0x1E41, {0x1C0D}}, {0x4400, {}}}));
    // Every name as a trigger and as a key, and the longest listing.
    std::vector<Macro> macros;
    std::set<uint16_t> words;
    for (const Name& n : all_names()) {
        if (macros.size() == 128) break;
        // The 138 names stand for 131 different words, so skipping repeated words still fills the
        // 128 slots without an <again>.
        if (words.insert(n.code).second) macros.push_back({n.code, std::vector<uint16_t>(15, n.code)});
    }
    expect_round_trip(*table_of(macros));
    for (Macro& m : macros) m.keys.assign(15, 0x1E61);
    for (size_t i = 0; i < macros.size(); ++i) macros[i].trigger = uint16_t(0x8500 + i);
    auto longest = table_of(macros);
    std::memset(longest->head.reserved, 0xFF, 54);
    // A count above 128 adds the <count> line and puts each slot in use.
    longest->head.count = 65535;
    for (unsigned slot = 0; slot < 128; ++slot) {
        // The same trigger throughout makes the lines after the first start with <again>, and
        // <enter> is a byte longer than a four-digit code.
        longest->head.triggers[slot] = KeyCode(0x1C0D);
        // The zero in key 1 costs one key but brings in <unplayed>, which is longer than the key.
        // Such a line with <again> takes 37 bytes up to the unplayed keys, 13 x 7 for them and 2
        // for the line end, 130 in all.
        for (unsigned k = 0; k < 15; ++k) longest->bodies[slot].keys[k] = KeyCode(k == 1 ? 0 : 0x1C0D);
    }
    // Equality, not just an upper limit: the constant must be exactly the size of this listing,
    // since list uses it as the size of its buffer.
    EXPECT_EQ(list(*longest).size(), macro_listing_max_bytes);
    expect_round_trip(*longest);
}

// Unlike the direct lookup above, this sends each name through the text reader, once before the
// '=' and once after it. The zero in the second key shows that the name was taken as one key and
// not as several characters.
TEST(MacroText, EveryNameInATextGivesItsWord) {
    for (const Name& n : all_names()) {
        SCOPED_TRACE(n.name);
        const Made m = make("<" + n.name + "> = <" + n.name + ">");
        ASSERT_TRUE(m.result.ok());
        EXPECT_EQ(m.table->head.triggers[0].word, n.code);
        EXPECT_EQ(m.table->bodies[0].keys[0].word, n.code);
        EXPECT_EQ(m.table->bodies[0].keys[1].word, 0);
    }
}

}  // namespace
