// MACTEXT's converter. A text is made into a table by the converter and by a
// reference that splits the text into lines first and reads each line as a
// std::string; both must agree on the table, or on the error and where it
// is. A table the converter made, and any table image at all, must list and
// be made again into the same table.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "check.h"
#include "common/key_names.h"
#include "mactext/macro_text.h"

namespace {

// A line of 0 stands for no place at all, since lines count from 1. reference() relies on that to
// tell whether a count or free slots line has been seen.
struct Outcome {
    MacroTextError error = MacroTextError::none;
    uint16_t line = 0, column = 0;
};

// One piece of a line. `equals_sign` is set for a bare = in the text, so the same character given
// in a quoted run or as hex digits cannot pass for the sign between trigger and body.
struct Item {
    enum Kind { key, keyword, failure } kind;
    uint16_t code = 0;
    bool equals_sign = false;
    size_t column = 0;  // from 1
    MacroTextError error = MacroTextError::none;

    // For a keyword, `code` is its place in keywords.
    bool is(const char* keyword) const;
};

// The index here is what Item::code carries for a keyword. Names are compared letter for letter,
// so case and the single blank in "free slots" matter.
const char* const keywords[] = {"reserved", "count", "free slots", "again", "unplayed"};
bool Item::is(const char* keyword) const {
    // The kind is tested first because `code` is an index for a keyword alone; a key's code may be
    // as large as 0xFFFF and would run past the array.
    return kind == Item::keyword && std::strcmp(keywords[code], keyword) == 0;
}

bool is_hex(char c) { return std::string("0123456789ABCDEFabcdef").find(c) != std::string::npos && c != 0; }

// A printable character as the US keyboard types it, by its rows.
uint16_t typed(char c) {
    // Each row lists neighbouring keys, so the scan code is the row's first one plus the place in
    // the row. For 's' that is 0x1E + 1 = 0x1F, and with the character in the low byte the result
    // is 0x1F73.
    const struct {
        uint8_t first_scan;
        const char* keys;
    } rows[] = {{0x02, "1234567890-="}, {0x02, "!@#$%^&*()_+"}, {0x10, "qwertyuiop[]"}, {0x10, "QWERTYUIOP{}"},
                {0x1E, "asdfghjkl;'`"}, {0x1E, "ASDFGHJKL:\"~"}, {0x2B, "\\zxcvbnm,./"},  {0x2B, "|ZXCVBNM<>?"},
                {0x39, " "}};
    for (const auto& row : rows)
        if (const char* at = std::strchr(row.keys, c); at && c)
            return static_cast<uint16_t>((row.first_scan + (at - row.keys)) << 8 | static_cast<uint8_t>(c));
    // No key in the rows has code 0, so next() can read it as an untyped character.
    return 0;
}

// Reads one line: its items one at a time, the typed keys of a run each on
// its own; for a reserved or count line, the rest as digits.
class Line {
public:
    explicit Line(std::string text) : s_(std::move(text)) {}

    // Steps over blanks as well as answering, and next() counts on that: without this call first,
    // a blank would be read as a key. Inside a run it must not move, because spaces between the
    // quotes are keys themselves.
    bool at_end() {
        if (!run_.empty()) return false;
        i_ = s_.find_first_not_of(" \t", i_);
        if (i_ == std::string::npos) i_ = s_.size();
        return i_ == s_.size();
    }
    // After at_end() this is the column of the next item or, with nothing left, one past the last
    // character, which is where a missing part is reported.
    size_t column() const { return i_ + 1; }

    // Only when not at_end().
    Item next() {
        // While a run is open, `i_` follows the character that `run_` begins with, so each typed
        // key is reported at its own column.
        if (!run_.empty()) {
            const size_t at = column();
            const auto c = static_cast<unsigned char>(run_[0]);
            run_.erase(0, 1);
            ++i_;
            // The last key also takes the closing quote and bracket along. For <"ab"> the keys
            // have columns 3 and 4, and `i_` ends at 6, behind the whole item.
            if (run_.empty()) i_ += 2;
            if (c < ' ' || c == 0x7F) return {Item::failure, 0, false, at, MacroTextError::control_character};
            if (!typed(static_cast<char>(c))) return {Item::failure, 0, false, at, MacroTextError::untyped_character};
            return {Item::key, typed(static_cast<char>(c)), false, at};
        }
        const size_t at = column();
        const auto c = static_cast<unsigned char>(s_[i_]);
        if (c < ' ' || c == 0x7F) return {Item::failure, 0, false, at, MacroTextError::control_character};
        ++i_;
        // A bare character has no scan code, unlike the same one in a run: a is 0x0061 here and
        // 0x1E61 there.
        if (c != '<') return {Item::key, c, c == '=', at};
        if (i_ < s_.size() && s_[i_] == '<') {
            ++i_;
            return {Item::key, '<', false, at};
        }
        if (i_ < s_.size() && s_[i_] == '"') {
            // The search starts behind the opening quote, so that quote cannot serve as the
            // closing one. Three quotes between the brackets thus give a run of one quote
            // character.
            const size_t close = s_.find("\">", i_ + 1);
            if (close == std::string::npos) return {Item::failure, 0, false, at, MacroTextError::unclosed_name};
            if (close == i_ + 1) return {Item::failure, 0, false, at, MacroTextError::unknown_name};
            run_ = s_.substr(i_ + 1, close - i_ - 1);
            ++i_;
            // `run_` is not empty now, so this goes one level deep and returns the run's first key
            // or its failure.
            return next();
        }
        const size_t close = s_.find('>', i_);
        if (close == std::string::npos) return {Item::failure, 0, false, at, MacroTextError::unclosed_name};
        const std::string name = s_.substr(i_, close - i_);
        i_ = close + 1;
        // A code of 0 means key_name_code knows no such name, and the name goes on to the hex,
        // keyword and typed-name tests in that order.
        if (name.size() >= 2 && name.size() <= 4) {
            if (uint16_t code = key_name_code(reinterpret_cast<const uint8_t*>(name.data()), static_cast<uint8_t>(name.size())))
                return {Item::key, code, false, at};
        }
        // The digits are tested one by one because stoul alone would also take a sign or a prefix:
        // 0x1F is four characters long but must not become key 0x001F.
        if (name.size() == 4 && is_hex(name[0]) && is_hex(name[1]) && is_hex(name[2]) && is_hex(name[3]))
            return {Item::key, static_cast<uint16_t>(std::stoul(name, nullptr, 16)), false, at};
        for (uint16_t k = 0; k < sizeof keywords / sizeof *keywords; ++k)
            if (name == keywords[k]) return {Item::keyword, k, false, at};
        // These carry a scan code as the keys of a run do: enter is scan code 0x1C with character
        // 0x0D.
        const std::pair<const char*, uint16_t> typed_names[] = {{"enter", 0x1C0D}, {"tab", 0x0F09}, {"bksp", 0x0E08}, {"esc", 0x011B}};
        for (const auto& [word, code] : typed_names)
            if (name == word) return {Item::key, code, false, at};
        return {Item::failure, 0, false, at, MacroTextError::unknown_name};
    }

    // The hex digits left on the line, blanks between them passed over.
    bool reserved_bytes(uint8_t (&bytes)[54], size_t& error_column) {
        std::string digits;
        while (!at_end()) {
            // 54 bytes take 108 digits, so a 109th is an error at its own column, like any
            // character that is no hex digit. Blanks may even split a byte: "1 2" reads as 0x12.
            if (!is_hex(s_[i_]) || digits.size() == 2 * sizeof bytes) {
                error_column = column();
                return false;
            }
            digits += s_[i_++];
        }
        // Half a byte is left over, which shows only at the end of the line, so the error is
        // placed there.
        if (digits.size() % 2) {
            error_column = column();
            return false;
        }
        // Fewer digits than the field holds are accepted; the bytes behind them become zero
        // instead of keeping what the head held before.
        std::memset(bytes, 0, sizeof bytes);
        for (size_t k = 0; k < digits.size() / 2; ++k)
            bytes[k] = static_cast<uint8_t>(std::stoul(digits.substr(2 * k, 2), nullptr, 16));
        return true;
    }

    // Decimal digits and nothing else up to the end of the line.
    bool number(unsigned long& value, size_t& error_column) {
        // Called for its skipping of blanks; the answer is not needed, as an empty run of digits
        // is refused below.
        at_end();
        const size_t start = i_;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
        const std::string digits = s_.substr(start, i_ - start);
        if (digits.empty() || !at_end()) {
            error_column = column();
            return false;
        }
        // Leading zeros do not count towards the length, so 0000129 is 129. More than six
        // significant digits become 999999, which keeps stoul from overflowing and is still beyond
        // the 65535 the caller allows.
        const size_t significant = digits.find_first_not_of('0');
        value = significant == std::string::npos ? 0
                : digits.size() - significant > 6 ? 999999 : std::stoul(digits.substr(significant));
        return true;
    }

private:
    std::string s_;
    std::string run_;  // the typed keys of a run not read yet
    size_t i_ = 0;
};

// Returns at the first error in line order. The count and free slots lines are only noted in the
// loop and applied behind it, because they may stand anywhere and are judged by the final number
// of macros.
Outcome reference(const uint8_t* data, size_t size, MacroTableImage& table) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\x1A'));
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    std::vector<std::string> lines;
    for (size_t start = 0;;) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // CR, LF and the pair CR LF each end one line, while LF CR ends two; line numbers in
        // errors depend on this.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }

    // Keys and free slots that no line gives must be zero, since the whole image is compared in
    // the end.
    std::memset(&table, 0, sizeof table);
    table.head = fresh_macro_table_head();
    bool reserved_given = false;
    Outcome count_at, free_at;
    unsigned long count_value = 0;
    std::vector<uint16_t> free_triggers;
    for (size_t n = 0; n < lines.size(); ++n) {
        const auto number = static_cast<uint16_t>(n + 1);
        auto fail = [number](MacroTextError error, size_t column) {
            return Outcome{error, number, static_cast<uint16_t>(column)};
        };
        Line line(lines[n]);
        if (line.at_end()) continue;
        Item first = line.next();
        const size_t first_column = first.column;
        if (first.kind == Item::failure) return fail(first.error, first.column);
        bool again = false;
        if (first.kind == Item::keyword) {
            // A repeated line is refused at its keyword, before its equals sign or value is looked
            // at.
            if (first.is("reserved") && reserved_given) return fail(MacroTextError::reserved_twice, first.column);
            if (first.is("count") && count_at.line) return fail(MacroTextError::count_twice, first.column);
            if (first.is("free slots") && free_at.line) return fail(MacroTextError::free_twice, first.column);
            if (first.is("unplayed")) return fail(MacroTextError::unknown_name, first.column);
            // Lets a trigger be defined a second time. `first` becomes the key that follows, while
            // `first_column` stays at the keyword, where a lone one is reported.
            if (first.is("again")) {
                again = true;
                if (line.at_end()) return fail(MacroTextError::lone_again, first_column);
                first = line.next();
                if (first.kind == Item::failure) return fail(first.error, first.column);
                if (first.kind != Item::key) return fail(MacroTextError::lone_again, first_column);
            }
        }
        if (first.kind == Item::key) {
            // A full table is reported ahead of a repeated trigger.
            if (table.head.count == macro_slots) return fail(MacroTextError::too_many_macros, first.column);
            for (unsigned s = 0; s < table.head.count && !again; ++s)
                if (table.head.triggers[s].word == first.code) return fail(MacroTextError::trigger_twice, first.column);
        }
        if (line.at_end()) return fail(MacroTextError::no_equals_sign, line.column());
        const Item equals = line.next();
        if (equals.kind == Item::failure) return fail(equals.error, equals.column);
        // The trigger may itself be a bare =, so ==a defines a macro for key 0x003D.
        if (equals.kind != Item::key || !equals.equals_sign) return fail(MacroTextError::no_equals_sign, equals.column);
        if (first.is("reserved")) {
            reserved_given = true;
            size_t column = 0;
            if (!line.reserved_bytes(table.head.reserved, column)) return fail(MacroTextError::bad_reserved, column);
            continue;
        }
        if (first.is("count")) {
            count_at = fail(MacroTextError::bad_count, first_column);
            size_t column = 0;
            if (!line.number(count_value, column)) return fail(MacroTextError::bad_count, column);
            // The line is for a stored count above 128 that still fits 16 bits: 129 and 65535
            // pass, 128 and 65536 fail at the keyword.
            if (count_value <= 128 || count_value > 65535) return count_at;
            continue;
        }
        if (first.is("free slots")) {
            free_at = fail(MacroTextError::too_many_free, first_column);
            while (!line.at_end()) {
                const Item t = line.next();
                if (t.kind == Item::failure) return fail(t.error, t.column);
                if (t.kind == Item::keyword) return fail(MacroTextError::unknown_name, t.column);
                if (free_triggers.size() == macro_slots) return fail(MacroTextError::too_many_free, t.column);
                free_triggers.push_back(t.code);
            }
            continue;
        }
        // `head.count` doubles as the next free slot, so macros lie in the order of their lines.
        const unsigned slot = table.head.count++;
        table.head.triggers[slot] = KeyCode(first.code);
        unsigned count = 0;
        bool unplayed = false;
        while (!line.at_end()) {
            const Item key = line.next();
            if (key.kind == Item::failure) return fail(key.error, key.column);
            // Leaves a zero key at its place and uses up one key's room. The body of
            // a=b<unplayed>c is 0x0062, 0, 0x0063.
            if (key.is("unplayed")) {
                if (unplayed) return fail(MacroTextError::unplayed_twice, key.column);
                if (count == macro_body_keys) return fail(MacroTextError::too_many_keys, key.column);
                unplayed = true;
                ++count;
                continue;
            }
            if (key.kind == Item::keyword) return fail(MacroTextError::unknown_name, key.column);
            // A zero key, which <0000> can give, is refused until the zero from <unplayed> is in
            // the body; behind that it is stored like any other.
            if (key.code == 0 && !unplayed) return fail(MacroTextError::zero_key, key.column);
            if (count == macro_body_keys) return fail(MacroTextError::too_many_keys, key.column);
            table.bodies[slot].keys[count++] = KeyCode(key.code);
        }
    }
    // This has to wait until all lines are read, as the loop uses the count as a slot index. A
    // stored count is accepted only for a table whose slots are all taken.
    if (count_at.line) {
        if (table.head.count != macro_slots) return count_at;
        table.head.count = static_cast<uint16_t>(count_value);
    }
    if (free_at.line) {
        if (table.head.count + free_triggers.size() > macro_slots) return free_at;
        // Free triggers go right behind the macros: with 3 macros the first one lands in slot 3.
        // Their bodies stay zero.
        for (size_t i = 0; i < free_triggers.size(); ++i) table.head.triggers[table.head.count + i] = KeyCode(free_triggers[i]);
    }
    return {};
}

// The table a listing stands for: the image as a save writes it, after the
// signature that a load has tested; the bodies of the free slots, which no
// save writes, zero.
MacroTableImage normalized(const MacroTableImage& t) {
    MacroTableImage n = t;
    std::memcpy(n.head.signature, macro_table_signature, sizeof n.head.signature);
    for (unsigned s = t.in_use(); s < macro_slots; ++s) n.bodies[s].clear();
    return n;
}

// Compares raw bytes, so the count, the reserved bytes and the free slots must agree too, not just
// the macros in use.
bool same(const MacroTableImage& a, const MacroTableImage& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Lists `table` and makes the listing again; gives whether that worked.
bool remake(const MacroTableImage& table, MacroTableImage& made, std::string& listing) {
    auto text = std::make_unique<char[]>(macro_listing_max_bytes);
    const uint16_t length = list_macros(table, text.get());
    check(length <= macro_listing_max_bytes, "the listing fits its room");
    // Only `length` says where the listing ends; no closing zero is relied on.
    listing.assign(text.get(), length);
    return make_macros(reinterpret_cast<const uint8_t*>(text.get()), length, made).ok();
}

}  // namespace

// The longest text MACTEXT makes a file from: a full table of long macros
// takes far more than libFuzzer's 4,096 bytes.
FUZZ_MAX_LEN(macro_text_max_bytes)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The empty input is turned away because its first byte is read next.
    if (size == 0 || size > macro_text_max_bytes) return 0;
    auto table = std::make_unique<MacroTableImage>();
    auto made = std::make_unique<MacroTableImage>();

    // The first byte picks the mode, so a text that begins with FFh does not reach the converter
    // below.
    if (data[0] == 0xFF) {
        // Any image at all, as a file may hold it: it lists and is made again
        // into the table it stands for, and that lists alike.
        std::memset(table.get(), 0, sizeof(MacroTableImage));
        // A short input leaves the rest of the image zero, and a long one is cut at the image's
        // size.
        std::memcpy(table.get(), data + 1, std::min(size - 1, sizeof(MacroTableImage)));
        std::string listing, again;
        check(remake(*table, *made, listing), "any image lists and is made again");
        check(same(*made, normalized(*table)), "listing and making again keeps the table");
        auto third = std::make_unique<MacroTableImage>();
        // remake() has to run first, as it fills `again`.
        check(remake(*made, *third, again) && listing == again, "the same listing");
        return 0;
    }

    // The converter reads exactly the text and nothing behind it.
    auto text = std::make_unique<uint8_t[]>(size);
    std::memcpy(text.get(), data, size);
    const MacroTextResult r = make_macros(text.get(), static_cast<uint16_t>(size), *table);
    auto expected = std::make_unique<MacroTableImage>();
    const Outcome e = reference(text.get(), size, *expected);
    check(r.error == e.error, "the error");
    if (!r.ok()) {
        check(r.line == e.line && r.column == e.column, "where the error is");
        auto message = std::make_unique<char[]>(macro_text_message_bytes);
        macro_text_message(r, message.get());
        check(std::strlen(message.get()) < macro_text_message_bytes, "the message fits");
        return 0;
    }
    check(same(*table, *expected), "the table made");
    // What was made lists, and the listing makes it again and lists alike.
    std::string listing, again;
    check(remake(*table, *made, listing), "the listing of a table made is made again");
    // No normalizing is needed here: a table from the converter already has a fresh signature and
    // zero bodies in its free slots.
    check(same(*made, *table), "the same table");
    auto third = std::make_unique<MacroTableImage>();
    check(remake(*made, *third, again) && listing == again, "the same listing");
    return 0;
}
