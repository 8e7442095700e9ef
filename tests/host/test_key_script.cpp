/*
 * Converts short key scripts to key codes and compares them with tables written by hand. Most
 * tests go through expect_cases, which calls convert and demands no error; convert calls
 * convert_key_script directly, without the check of the file size, so scripts of a few bytes can
 * be tried. The size limits, load_key_script and the messages have tests of their own. A key is
 * one word, scan byte high and character low, so 4800h has no character and 0061h no scan code.
 */
#include "pileup/startup/key_script.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// keys holds what was converted even when error is set, which lets AtMost511Keys count the keys
// left after a failure.
struct Converted {
    KeyScriptError error;
    std::vector<uint16_t> keys;
};

// The script sits in a buffer of exactly its own size and the ring in one of
// exactly ring_slot_count, so a read past the script or a write past the ring
// is caught by the sanitizers.
Converted convert(std::string_view script) {
    std::vector<uint8_t> bytes(script.begin(), script.end());
    std::vector<KeyCode> slots(ring_slot_count);
    KeyScriptResult r = convert_key_script(bytes.data(),
                                           static_cast<uint16_t>(bytes.size()),
                                           slots.data());
    Converted out{r.error, {}};
    for (uint16_t i = 0; i < r.keys; ++i) out.keys.push_back(slots[i].word);
    return out;
}

// Each byte of text as a plain character (scan byte 0).
std::vector<uint16_t> plain(std::string_view text) {
    std::vector<uint16_t> keys;
    // The cast keeps bytes from 80h up positive where char is signed: E9h must become 00E9h, not
    // FFE9h.
    for (char c : text) keys.push_back(static_cast<uint8_t>(c));
    return keys;
}

struct Case {
    std::string_view script;
    std::vector<uint16_t> keys;
};

void expect_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        Converted got = convert(c.script);
        EXPECT_EQ(got.error, KeyScriptError::none) << "script: " << c.script;
        EXPECT_EQ(got.keys, c.keys) << "script: " << c.script;
    }
}

using namespace std::string_view_literals;

TEST(KeyScript, MainTableNames) {
    // The first and last name of every run, so a wrong count or step shows.
    expect_cases({
        {"<bp>", {0x0007}}, {"<bs>", {0x0008}}, {"<tb>", {0x0009}},
        {"<lf>", {0x000A}}, {"<ff>", {0x000C}}, {"<cr>", {0x0A0D}},
        {"<sp>", {0x0020}}, {"<nt>", {0x000D}}, {"<es>", {0x001A}},
        {"<lt>", {0x003C}},
        {"<^a>", {0x0001}}, {"<^m>", {0x000D}}, {"<^z>", {0x001A}},
        {"<^[>", {0x001B}}, {"<^\\>", {0x001C}}, {"<^]>", {0x001D}},
        {"<^^>", {0x001E}}, {"<^_>", {0x001F}},
        {"<f1>", {0x3B00}}, {"<f9>", {0x4300}},
        {"<&q>", {0x1000}}, {"<&p>", {0x1900}},
        {"<&a>", {0x1E00}}, {"<&l>", {0x2600}},
        {"<&z>", {0x2C00}}, {"<&m>", {0x3200}},
        {"<&1>", {0x7800}}, {"<&9>", {0x8000}}, {"<&0>", {0x8100}},
        {"<&->", {0x8200}}, {"<&=>", {0x8300}},
        {"<hm>", {0x4700}}, {"<up>", {0x4800}}, {"<pu>", {0x4900}},
        {"<le>", {0x4B00}}, {"<rt>", {0x4D00}}, {"<en>", {0x4F00}},
        {"<dn>", {0x5000}}, {"<pd>", {0x5100}}, {"<in>", {0x5200}},
        {"<dl>", {0x5300}},
        {"<ky>", {0xFA00}}, {"<of>", {0xFB00}},
    });
}

// A prefix picks another code for the same name: <lf> alone is the character 000Ah, <^lf> is
// 7300h. Function keys go up by 100h a number, so <^f9> is 5E00h + 8 x 100h = 6600h.
TEST(KeyScript, PrefixTableNames) {
    expect_cases({
        {"<^f1>", {0x5E00}}, {"<^f9>", {0x6600}},
        {"<^ps>", {0x7200}}, {"<^lf>", {0x7300}}, {"<^rt>", {0x7400}},
        {"<^en>", {0x7500}}, {"<^pd>", {0x7600}}, {"<^hm>", {0x7700}},
        {"<^up>", {0x8400}},
        {"<&f1>", {0x6800}}, {"<&f9>", {0x7000}},
        {"<|f1>", {0x5400}}, {"<|f9>", {0x5C00}},
    });
}

// This name is one character longer than those of F1 to F9, yet its code follows on from F9 in
// each set, as 4400h does from 4300h. Two in a row show that the whole token is used up.
TEST(KeyScript, F10Forms) {
    expect_cases({
        {"<f10>", {0x4400}}, {"<^f10>", {0x6700}},
        {"<&f10>", {0x7100}}, {"<|f10>", {0x5D00}},
        {"<f10><f10>", {0x4400, 0x4400}},
    });
}

// A failed token is no error: its bytes come out one key each, brackets included, so "<f11>" gives
// five keys.
TEST(KeyScript, TokensThatAreNoNamesAreTypedAsText) {
    expect_cases({
        {"<ntr>", plain("<ntr>")},
        {"<UP>", plain("<UP>")},        // names are case-sensitive
        {"<Up>", plain("<Up>")},
        {"<ps>", plain("<ps>")},        // only a Ctrl name
        {"<^ps", plain("<^ps")},
        {"<f11>", plain("<f11>")},
        {"<f0>", plain("<f0>")},
        {"<&up>", plain("<&up>")},      // the Alt table has function keys only
        {"<|lf>", plain("<|lf>")},
        {"<^^a>", plain("<^^a>")},      // a main name is no Ctrl name
        {"<%f1>", plain("<%f1>")},      // no such prefix
        {"<ff10>", plain("<ff10>")},
        {"<^f100>", plain("<^f100>")},  // '>' too far away
        {"<^^f10>", plain("<^^f10>")},
        {"<a>", plain("<a>")},
        {"<>", plain("<>")},
        {"<up", plain("<up")},
        {"<f10", plain("<f10")},
        // The nearest '>' decides the length, even if a farther one would
        // close a name.
        {"<a>b>", plain("<a>b>")},
        {"<up>>", {0x4800, '>'}},
        // After a failed token, reading goes on right behind its '<'.
        {"<x<up>", {'<', 'x', 0x4800}},
        {"<^<up>", {'<', '^', 0x4800}},
        {"<&<f10>", {'<', '&', 0x4400}},
    });
}

// A pair is used up from the left and gives one '<'. In "<<up>" that leaves "up>" as text; in
// "<<<up>" the third bracket is still free to open <up>.
TEST(KeyScript, DoubledAngleBracket) {
    expect_cases({
        {"<<", plain("<")},
        {"<<up>", plain("<up>")},
        {"<<<up>", {'<', 0x4800}},
        {"<<<<", plain("<<")},
        {"<lt><<", plain("<<")},
    });
}

// 1Ah, the old DOS end-of-file mark, is a key like the rest here; it does not end the script.
TEST(KeyScript, PlainBytesKeepScanByteZero) {
    expect_cases({
        {"a\t\x1A", {0x0061, 0x0009, 0x001A}},
        {">", {0x003E}},
        {"\x80\xE9\xFF", {0x0080, 0x00E9, 0x00FF}},  // no sign extension
        {"\x1B", {0x001B}},
    });
}

// Raw carriage returns and line feeds are dropped, while a Return key can be written as <nt>,
// which gives 000Dh. "<\n<" shows that a dropped break still keeps its neighbours apart: two keys,
// not one doubled bracket.
TEST(KeyScript, LineBreaksGiveNoKeys) {
    expect_cases({
        {"wp<nt>\r\nhello\r\n<up><rt>i",
         {'w', 'p', 0x000D, 'h', 'e', 'l', 'l', 'o', 0x4800, 0x4D00, 'i'}},
        {"\r\n\n\r", {}},
        {"a\nb\rc", plain("abc")},
        {"<u\np>", plain("<up>")},      // a break inside makes it no token
        {"<u\r\n>", plain("<u>")},
        {"<\r\nup>", plain("<up>")},
        {"<\n<", plain("<<")},
    });
}

// The sv suffix keeps the zeros inside the literals; a view made from a plain pointer would stop
// at the first one, and the bytes behind it would go untested.
TEST(KeyScript, FirstZeroByteEndsTheScript) {
    expect_cases({
        {"ab\0cd"sv, plain("ab")},
        {"\0abcdefghijk"sv, {}},
        {"<u\0p>"sv, plain("<u")},      // a token never reaches past the end
        {"<up\0>"sv, plain("<up")},
        {"<^f1\0>"sv, plain("<^f1")},
        {"<\0<"sv, plain("<")},
        {"<up>\0<dn>"sv, {0x4800}},
    });
}

TEST(KeyScript, ScriptEndsAtItsLength) {
    expect_cases({
        {"x<", plain("x<")},
        {"<", plain("<")},
        {"<u", plain("<u")},
        {"<up", plain("<up")},
        {"<^f1", plain("<^f1")},
        {"<^f10", plain("<^f10")},
        {"", {}},
    });
    // The byte behind the given length is not part of the script.
    const uint8_t bytes[] = {'<', 'u', 'p', '>'};
    KeyCode slots[ring_slot_count];
    // Length 3 leaves out the '>' that does lie in memory behind it; a look ahead that ignored the
    // length would find <up> and give one key, not three.
    KeyScriptResult r = convert_key_script(bytes, 3, slots);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.keys, 3);
    EXPECT_EQ(slots[0], KeyCode('<'));
}

TEST(KeyScript, AtMost511Keys) {
    struct Limit {
        std::string script;
        KeyScriptError error;
        uint16_t keys;
    };
    auto repeat = [](std::string_view s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    // What counts is keys, not bytes: 511 times <up> is 2,044 bytes and fits. After 511 keys, line
    // breaks or a zero byte may still follow; one more key, even a lone '<', brings the error,
    // with 511 still reported.
    const Limit limits[] = {
        {repeat("a", 511), KeyScriptError::none, 511},
        {repeat("a", 511) + "\r\n\r\n", KeyScriptError::none, 511},
        {repeat("a", 511) + std::string("\0b", 2), KeyScriptError::none, 511},
        {repeat("<up>", 511), KeyScriptError::none, 511},
        {repeat("a", 512), KeyScriptError::too_many_keys, 511},
        {repeat("<up>", 511) + "<", KeyScriptError::too_many_keys, 511},
        {repeat("a\r\n", 875), KeyScriptError::too_many_keys, 511},
    };
    for (const Limit& l : limits) {
        Converted got = convert(l.script);
        EXPECT_EQ(got.error, l.error) << l.script.size() << " bytes";
        EXPECT_EQ(got.keys.size(), l.keys) << l.script.size() << " bytes";
    }
}

TEST(KeyScript, FileSizeLimits) {
    struct Size {
        uint16_t bytes_read;
        KeyScriptError error;
    };
    // Both ends of the accepted range, 10 and 3,500, stand here; a read that reaches
    // key_script_read_count means the file was too long.
    const Size sizes[] = {
        {0, KeyScriptError::file_too_short},
        {9, KeyScriptError::file_too_short},
        {10, KeyScriptError::none},
        {3500, KeyScriptError::none},
        {key_script_read_count, KeyScriptError::file_too_long},
    };
    for (const Size& s : sizes)
        EXPECT_EQ(check_script_size(s.bytes_read), s.error) << s.bytes_read;
}

TEST(KeyScript, LoadChecksSizeBeforeConverting) {
    std::vector<uint8_t> bytes(key_script_read_count, 'a');
    std::vector<KeyCode> slots(ring_slot_count);
    // The buffer is full of 'a', so a conversion in spite of the size check would show as keys:
    // nine for the count 9.
    const uint16_t counts[] = {9, key_script_read_count};
    for (uint16_t n : counts) {
        KeyScriptResult r = load_key_script(bytes.data(), n, slots.data());
        EXPECT_EQ(r.error, check_script_size(n)) << n;
        EXPECT_EQ(r.keys, 0) << n;
    }
    // A file of the least size whose first byte is zero is fine and empty.
    bytes[0] = 0;
    KeyScriptResult empty = load_key_script(bytes.data(), 10, slots.data());
    EXPECT_TRUE(empty.ok());
    EXPECT_EQ(empty.keys, 0);
}

TEST(KeyScript, ErrorMessages) {
    struct Message {
        KeyScriptError error;
        std::string_view text;
    };
    // The closing $ is part of the text, as DOS's print call, function 09h, stops there.
    const Message messages[] = {
        {KeyScriptError::file_too_long, "This file is more than 3,500 bytes long.\r\n$"},
        {KeyScriptError::file_too_short, "This file is less than 10 bytes long.\r\n$"},
        {KeyScriptError::too_many_keys, "Over 511 keys found in this file.  Aborting.\r\n$"},
    };
    for (const Message& m : messages)
        EXPECT_EQ(std::string_view(key_script_message(m.error)), m.text);
}

}  // namespace
