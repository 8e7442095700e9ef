/*
 * Turns a macro table into text that can be edited, and such text back into a table. Listing goes
 * slot by slot through Writer, which picks a spelling for each key word. Making starts from a
 * fresh table and takes tokens from Reader; LineReader handles what follows a trigger and shares
 * the Reader's position. What an ordinary macro line cannot carry, such as changed reserved bytes,
 * an odd count or words behind a macro's end, gets a marked form of its own. Reading stops at the
 * first error with its place, leaving the table partly filled.
 */
#include "mactext/macro_text.h"

#include "common/key_names.h"

namespace {

constexpr uint8_t hex_word_digits = 4;
// Ends the text as in DOS files: Reader ignores this byte and whatever follows it.
constexpr uint8_t ctrl_z = 0x1A;

// The words in angle brackets that are no key: each longer than a key name
// and no four hex digits, so no name and no code reads as one of them.
enum class Keyword : uint8_t { reserved, count, free_slots, again, unplayed, none };
// In the order of Keyword, because Reader returns the index as the keyword. The assertion below
// compares the number of entries, not their order.
constexpr const char* keywords[] = {"reserved", "count", "free slots", "again", "unplayed"};
static_assert(sizeof keywords / sizeof *keywords == static_cast<uint8_t>(Keyword::none));

// The scan code of each printable ASCII character (20h to 7Eh) on the US
// keyboard: the key that gives it, shifted or not.
constexpr uint8_t us_scan_codes[0x7F - 0x20] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // 20h
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 30h
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // 40h
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // 50h
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // 60h
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // 70h
};

// A printable character as the keyboard gives it: its scan code and itself.
constexpr uint16_t typed_code(uint8_t c) { return static_cast<uint16_t>(us_scan_codes[c - 0x20] << 8 | c); }
// True for a word whose scan code is the table's one for its character: 1E61 is a typed "a", while
// 0061 and the 4F31 of a keypad 1 are not. The range is tested first because the table starts at
// 20h and ends at 7Eh.
constexpr bool is_typed(uint16_t code) {
    const uint8_t c = static_cast<uint8_t>(code);
    return c >= 0x20 && c < 0x7F && code == typed_code(c);
}

// Keys that a macro learned in MACPAD's menu holds often and that no key
// name gives: the control characters as their keys give them.
struct TypedName {
    const char* name;
    uint16_t code;
};
// The scan code is in the high byte, the character in the low one. Writer and Reader share this
// table, so a new entry works in both directions, provided key_name_code does not already know the
// name.
constexpr TypedName typed_names[] = {{"enter", 0x1C0D}, {"tab", 0x0F09}, {"bksp", 0x0E08}, {"esc", 0x011B}};

constexpr char hex_digits[] = "0123456789ABCDEF";

// The value of a hex digit in either case, or 0xFF.
constexpr uint8_t hex_value(uint8_t c) {
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
    return 0xFF;
}

// A word that needs no name and no hex digits: a printable ASCII character
// with scan code 0. '<' has its name.
constexpr bool is_plain(uint16_t code) { return code > ' ' && code < 0x7F && code != '<'; }

// Writes text. Typed keys that follow one another share one run,
// <"dir /w">; every other write ends the run first.
struct Writer {
    // The next byte to write. Writer does not know the size of the buffer and adds no ending zero,
    // so the caller must provide enough room.
    char* out;
    // Set by typed() just before it stores a character, so an open run holds at least one.
    bool in_run = false;

    void put(char c) {
        end_run();
        *out++ = c;
    }
    void put(const char* s) {
        while (*s) put(*s++);
    }
    // Highest digit first: with four digits the shifts are 12, 8, 4 and 0, so 1E00 comes out as
    // "1E00".
    void hex(uint16_t value, uint8_t digits) {
        while (digits--) put(hex_digits[(value >> (4 * digits)) & 0xF]);
    }
    void end_run() {
        if (!in_run) return;
        // Cleared before the put, which calls end_run again: with the flag still set the two would
        // call each other without end.
        in_run = false;
        put("\">");
    }
    // The first spelling that fits is taken. Where key_code_name has no name, 0061 is written as a
    // bare a, 1E61 joins a run as <"a">, 1C0D becomes <enter>, and a word that fits none of these
    // is given as four hex digits.
    void key(uint16_t code) {
        char name[key_name_max_bytes];
        if (const uint8_t size = key_code_name(code, name)) {
            put('<');
            // The length comes from key_code_name, with 0 for no name, so the loop does not depend
            // on an ending zero.
            for (uint8_t i = 0; i < size; ++i) put(name[i]);
            put('>');
        } else if (is_plain(code)) {
            put(static_cast<char>(code));
        } else if (is_typed(code)) {
            typed(static_cast<char>(code));
        } else if (const char* typed_name = name_of_typed(code)) {
            put('<');
            put(typed_name);
            put('>');
        } else {
            put('<');
            hex(code, hex_word_digits);
            put('>');
        }
    }
    // A run ends at the first '"' that a '>' follows, so a '>' after a '"'
    // starts a run of its own.
    void typed(char c) {
        // Otherwise a typed " followed by a typed > would read back as the end of the run. The two
        // keys become <"""><">">, two runs of one key each. Testing in_run first also keeps
        // out[-1] from being read before anything is written.
        if (in_run && c == '>' && out[-1] == '"') end_run();
        if (!in_run) {
            put("<\"");
            in_run = true;
        }
        *out++ = c;
    }
    static const char* name_of_typed(uint16_t code) {
        for (const TypedName& t : typed_names)
            if (t.code == code) return t.name;
        return nullptr;
    }
    // The digits come out lowest first and are written in reverse. Five places hold 65535, and the
    // do loop gives 0 its one digit.
    void decimal(uint16_t value) {
        char digits[5];
        uint8_t n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value = static_cast<uint16_t>(value / 10);
        } while (value);
        while (n) put(digits[--n]);
    }
};

// Decides whether the listing needs a reserved line. It can be left out for fresh bytes because
// make_macros starts from the same fresh head.
bool is_fresh_reserved(const MacroTableHead& head) {
    constexpr MacroTableHead fresh = fresh_macro_table_head();
    for (uint8_t i = 0; i < sizeof head.reserved; ++i)
        if (head.reserved[i] != fresh.reserved[i]) return false;
    return true;
}

// What a line is read as, one item at a time. Blanks and tabs are passed
// over before each item, but not inside a run of typed keys.
enum class Item : uint8_t { key, line_end, text_end, keyword, error };

// Holds no line number: Reader's line() supplies it, and after a line end that is already the next
// line.
struct Token {
    Item item;
    uint16_t code;        // for a key; for a keyword, its Keyword
    bool equals_sign;     // a plain '=', the separator after a trigger
    uint16_t column;
    MacroTextError error;

    // The item must be tested too, since a key's code can equal a keyword's number: the key 0001
    // and Keyword::count are both 1.
    constexpr bool is(Keyword k) const { return item == Item::keyword && code == static_cast<uint16_t>(k); }
};

// Reads the text once from front to back. next() gives tokens, while number() and reserved_bytes()
// read raw bytes from the same position; they are called right after a plain "=", when no run can
// be pending.
class Reader {
public:
    Reader(const uint8_t* text, uint16_t length) : p_(text), end_(text), line_start_(text) {
        while (end_ != text + length && *end_ != ctrl_z) ++end_;
        // Editors on other systems may put a byte order mark in front.
        if (end_ - p_ >= 3 && p_[0] == 0xEF && p_[1] == 0xBB && p_[2] == 0xBF) line_start_ = p_ += 3;
    }

    uint16_t line() const { return line_; }
    // Counted in bytes from 1; a tab is one column.
    uint16_t column() const { return static_cast<uint16_t>(p_ - line_start_ + 1); }

    // Gives a pending run's keys first, then passes over blanks and reads one item. The column is
    // taken before the item is consumed, so an error points at its start.
    Token next() {
        if (run_end_) {
            if (p_ != run_end_) {
                const uint16_t at = column();
                const uint8_t byte = *p_++;
                // Both refusals must come before typed_code, whose table has entries for 20h to
                // 7Eh alone.
                if (byte < ' ' || byte == 0x7F) return failure(MacroTextError::control_character, at);
                if (byte > 0x7F) return failure(MacroTextError::untyped_character, at);
                return {Item::key, typed_code(byte), false, at, MacroTextError::none};
            }
            // Steps over the closing "> and goes on with ordinary reading, so the end of a run
            // gives no token of its own.
            p_ = run_end_ + 2;
            run_end_ = nullptr;
        }
        skip_blanks();
        const uint16_t at = column();
        if (p_ == end_) return {Item::text_end, 0, false, at, MacroTextError::none};
        const uint8_t byte = *p_;
        if (byte == '\r' || byte == '\n') {
            ++p_;
            // CR LF, a lone CR and a lone LF each make one line end.
            if (byte == '\r' && p_ != end_ && *p_ == '\n') ++p_;
            line_start_ = p_;
            ++line_;
            return {Item::line_end, 0, false, at, MacroTextError::none};
        }
        if (byte < ' ' || byte == 0x7F) return failure(MacroTextError::control_character, at);
        ++p_;
        // A bare character is its own code with scan code 0. This is the one place that can set
        // equals_sign: an "=" inside a run or written <003D> is a key, not the separator.
        if (byte != '<') return {Item::key, byte, byte == '=', at, MacroTextError::none};
        if (p_ != end_ && *p_ == '<') {
            ++p_;
            return {Item::key, '<', false, at, MacroTextError::none};
        }
        return name(at);
    }

    // A decimal number up to the end of the line, into `value`.
    MacroTextResult number(uint32_t& value, MacroTextError error) {
        skip_blanks();
        value = 0;
        uint8_t digits = 0;
        // Beyond 65535 the value stops growing while its digits are still passed over: 70000000
        // stays at 70000. That cannot overflow 32 bits, and make_macros still sees that it is too
        // large.
        for (; p_ != end_ && *p_ >= '0' && *p_ <= '9'; ++p_, ++digits)
            if (value <= 0xFFFF) value = value * 10 + (*p_ - '0');
        skip_blanks();
        // At least one digit is required, and nothing but blanks may follow on the line.
        if (!digits || (p_ != end_ && *p_ != '\r' && *p_ != '\n')) return {error, line_, column()};
        return {MacroTextError::none, line_, column()};
    }

    // The hex pairs of the reserved line, up to its end, into `bytes`.
    MacroTextResult reserved_bytes(uint8_t* bytes, uint8_t room) {
        uint8_t count = 0;
        bool half = false;
        for (;;) {
            skip_blanks();
            if (p_ == end_ || *p_ == '\r' || *p_ == '\n') break;
            const uint8_t value = hex_value(*p_);
            // Room is tested only when a new byte begins, so the second digit of the last byte is
            // still accepted.
            if (value == 0xFF || (!half && count == room)) return {MacroTextError::bad_reserved, line_, column()};
            if (half) {
                // The first digit was stored alone and now moves up: 4, then D, gives 4D. Blanks
                // are skipped before each digit, so "4 D" reads the same.
                bytes[count] = static_cast<uint8_t>(bytes[count] << 4 | value);
                ++count;
            } else {
                bytes[count] = value;
            }
            half = !half;
            ++p_;
        }
        if (half) return {MacroTextError::bad_reserved, line_, column()};
        // Bytes not given become zero, the counterpart of the trailing zeros that list_macros
        // leaves out.
        for (; count < room; ++count) bytes[count] = 0;
        return {MacroTextError::none, line_, column()};
    }

private:
    void skip_blanks() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\t')) ++p_;
    }

    static Token failure(MacroTextError error, uint16_t column) { return {Item::error, 0, false, column, error}; }

    // After '<"': the typed keys up to the first '"' that a '>' follows on
    // the line; next() gives them one by one.
    Token run(uint16_t at) {
        // p_ moves past the opening quote, to the first typed key.
        const uint8_t* close = ++p_;
        while (close != end_ && *close != '\r' && *close != '\n' && !(*close == '"' && close + 1 != end_ && close[1] == '>'))
            ++close;
        // The search also stops at a line end, so a run cannot reach into the next line.
        if (close == end_ || *close != '"') return failure(MacroTextError::unclosed_name, at);
        // An empty run is refused, so the call of next() below finds a byte at once and does not
        // come back here for the same run.
        if (close == p_) return failure(MacroTextError::unknown_name, at);
        run_end_ = close;
        return next();
    }

    // After a '<': the bytes up to the nearest '>' on the line.
    Token name(uint16_t at) {
        if (p_ != end_ && *p_ == '"') return run(at);
        const uint8_t* body = p_;
        const uint8_t* close = p_;
        while (close != end_ && *close != '>' && *close != '\r' && *close != '\n') ++close;
        if (close == end_ || *close != '>') return failure(MacroTextError::unclosed_name, at);
        // The reader moves past the ">" before the word is looked up; errors use the column of the
        // "<", kept in at.
        p_ = close + 1;
        const uint16_t size = static_cast<uint16_t>(close - body);
        // Words are tried as key name, four hex digits, keyword and typed name, in that order. A 0
        // from key_name_code means no name, so the zero word has to be written <0000>, which the
        // hex digits give.
        if (size >= key_name_min_bytes && size <= key_name_max_bytes) {
            if (const uint16_t code = key_name_code(body, static_cast<uint8_t>(size)))
                return {Item::key, code, false, at, MacroTextError::none};
        }
        if (size == hex_word_digits) {
            uint16_t code = 0;
            uint8_t i = 0;
            // Stops at the first byte that is no hex digit; the word counts as a code only if all
            // four passed.
            for (; i < hex_word_digits && hex_value(body[i]) != 0xFF; ++i)
                code = static_cast<uint16_t>(code << 4 | hex_value(body[i]));
            if (i == hex_word_digits) return {Item::key, code, false, at, MacroTextError::none};
        }
        for (uint8_t k = 0; k < static_cast<uint8_t>(Keyword::none); ++k)
            if (is_word(body, size, keywords[k])) return {Item::keyword, k, false, at, MacroTextError::none};
        for (const TypedName& t : typed_names)
            if (is_word(body, size, t.name)) return {Item::key, t.code, false, at, MacroTextError::none};
        return failure(MacroTextError::unknown_name, at);
    }

    static bool is_word(const uint8_t* bytes, uint16_t size, const char* word) {
        // Both must end together, so "ent" does not match "enter". Case matters here, unlike in
        // hex digits.
        uint16_t i = 0;
        while (i < size && word[i] && bytes[i] == static_cast<uint8_t>(word[i])) ++i;
        return i == size && !word[i];
    }

    const uint8_t* p_;
    const uint8_t* end_;
    const uint8_t* line_start_;
    const uint8_t* run_end_ = nullptr;  // the closing '"' while a run is read
    uint16_t line_ = 1;
};

// The separator, then the rest of a line as keys for `body`.
class LineReader {
public:
    LineReader(Reader& reader) : reader_(reader) {}

    // Reads the separator. A blank before it is optional, and a key that merely has the code of
    // "=" is refused.
    MacroTextResult equals_sign() {
        const Token t = reader_.next();
        if (t.item == Item::error) return at(t, t.error);
        if (t.item != Item::key || !t.equals_sign) return at(t, MacroTextError::no_equals_sign);
        return at(t, MacroTextError::none);
    }

    // The keys of a macro. <unplayed> stands for the zero word that ends it;
    // the words behind it are carried as they are, zeros too.
    MacroTextResult keys(MacroBody& body) {
        uint8_t count = 0;
        bool unplayed = false;
        for (;;) {
            const Token t = reader_.next();
            if (t.item == Item::line_end || t.item == Item::text_end) return at(t, MacroTextError::none);
            if (t.item == Item::error) return at(t, t.error);
            if (t.is(Keyword::unplayed)) {
                if (unplayed) return at(t, MacroTextError::unplayed_twice);
                if (count == macro_body_keys) return at(t, MacroTextError::too_many_keys);
                unplayed = true;
                // The zero word takes one of the 15 places but is not stored, as the cleared body
                // holds it already. "ab<unplayed>c" gives 0061, 0062, 0000, 0063.
                ++count;
                continue;
            }
            if (t.item == Item::keyword) return at(t, MacroTextError::unknown_name);
            // Before <unplayed> a zero would silently cut the macro short; behind it, zeros are
            // carried as data.
            if (t.code == 0 && !unplayed) return at(t, MacroTextError::zero_key);
            if (count == macro_body_keys) return at(t, MacroTextError::too_many_keys);
            body.keys[count++] = KeyCode(t.code);
        }
    }

    // The triggers of the free slots, zeros among them, into `triggers`
    // (room for `room`); gives their number in `count`.
    MacroTextResult triggers(KeyCode* triggers, uint8_t room, uint8_t& count) {
        count = 0;
        for (;;) {
            const Token t = reader_.next();
            if (t.item == Item::line_end || t.item == Item::text_end) return at(t, MacroTextError::none);
            if (t.item == Item::error) return at(t, t.error);
            if (t.item == Item::keyword) return at(t, MacroTextError::unknown_name);
            // Tested before storing, so a line with exactly `room` triggers passes and the next
            // key is the error.
            if (count == room) return at(t, MacroTextError::too_many_free);
            triggers[count++] = KeyCode(t.code);
        }
    }

private:
    // A line end moves the reader on; the error stays on the line it ended.
    MacroTextResult at(const Token& t, MacroTextError error) const {
        const uint16_t line = t.item == Item::line_end ? static_cast<uint16_t>(reader_.line() - 1) : reader_.line();
        return {error, line, t.column};
    }

    Reader& reader_;
};

}  // namespace

// Writes the special lines only where the table needs them, around one line per macro in slot
// order. Returns the length of the text, which has no ending zero.
uint16_t list_macros(const MacroTableImage& table, char* text) {
    Writer w{text};
    if (!is_fresh_reserved(table.head)) {
        w.put("<reserved> =");
        uint8_t last = sizeof table.head.reserved;
        while (last && table.head.reserved[last - 1] == 0) --last;
        for (uint8_t i = 0; i < last; ++i) {
            w.put(' ');
            w.hex(table.head.reserved[i], 2);
        }
        w.put("\r\n");
    }
    // A damaged count above 128: the 128 macros follow.
    if (table.head.count > macro_slots) {
        w.put("<count> = ");
        w.decimal(table.head.count);
        w.put("\r\n");
    }
    const uint8_t used = table.in_use();
    for (uint8_t slot = 0; slot < used; ++slot) {
        const KeyCode trigger = table.head.triggers[slot];
        // make_macros refuses a repeated trigger unless its line is marked. Looking at earlier
        // slots alone leaves the first macro with that trigger unmarked.
        for (uint8_t earlier = 0; earlier < slot; ++earlier) {
            if (table.head.triggers[earlier] == trigger) {
                w.put("<again> ");
                break;
            }
        }
        w.key(trigger.word);
        w.put(" =");
        const MacroBody& body = table.bodies[slot];
        const uint8_t length = body.length();
        // Finds the end of the last nonzero word behind the played keys. For 0061, 0000, 0062 and
        // zeros, length is 1 and last becomes 3, which is written as "a <unplayed> b".
        uint8_t last = macro_body_keys;
        while (last > length && body.keys[last - 1].is_zero()) --last;
        if (last) w.put(' ');
        for (uint8_t i = 0; i < length; ++i) w.key(body.keys[i].word);
        if (last > length) {
            if (length) w.put(' ');
            w.put("<unplayed> ");
            // Starts one word further on, because <unplayed> itself stands for the zero at index
            // length.
            for (uint8_t i = length + 1; i < last; ++i) w.key(body.keys[i].word);
        }
        w.put("\r\n");
    }
    // Trailing zero triggers are dropped, as a fresh table is expected to have them; zeros before
    // a nonzero one are written to keep the later triggers in their slots.
    uint8_t last = macro_slots;
    while (last > used && table.head.triggers[last - 1].is_zero()) --last;
    if (last > used) {
        w.put("<free slots> =");
        w.put(' ');
        for (uint8_t slot = used; slot < last; ++slot) w.key(table.head.triggers[slot].word);
        w.put("\r\n");
    }
    w.end_run();
    return static_cast<uint16_t>(w.out - text);
}

// The special lines may stand anywhere among the macros. The count and the free triggers are
// therefore held back until the loop has ended and the number of macros is known. The caller may
// use the table only if the result is ok.
MacroTextResult make_macros(const uint8_t* text, uint16_t length, MacroTableImage& table) {
    table.head = fresh_macro_table_head();
    // Needed before any line is read, since LineReader's keys() stores just the words it is given.
    for (MacroBody& body : table.bodies) body.clear();
    Reader reader(text, length);
    LineReader line(reader);
    bool reserved_given = false;
    MacroTextResult count_line{MacroTextError::none, 0, 0};
    uint32_t stored_count = 0;
    MacroTextResult free_line{MacroTextError::none, 0, 0};
    KeyCode free_triggers[macro_slots];
    uint8_t free_count = 0;
    for (;;) {
        Token first = reader.next();
        if (first.item == Item::text_end) break;
        if (first.item == Item::line_end) continue;
        if (first.item == Item::error) return {first.error, reader.line(), first.column};
        const MacroTextResult here{MacroTextError::none, reader.line(), first.column};
        MacroTextResult r;
        if (first.is(Keyword::reserved)) {
            if (reserved_given) return {MacroTextError::reserved_twice, here.line, here.column};
            reserved_given = true;
            r = line.equals_sign();
            if (!r.ok()) return r;
            r = reader.reserved_bytes(table.head.reserved, sizeof table.head.reserved);
            if (!r.ok()) return r;
            continue;
        }
        if (first.is(Keyword::count)) {
            if (count_line.line) return {MacroTextError::count_twice, here.line, here.column};
            count_line = here;
            r = line.equals_sign();
            if (!r.ok()) return r;
            r = reader.number(stored_count, MacroTextError::bad_count);
            if (!r.ok()) return r;
            // A count of 128 or less needs no line of its own, because the macros themselves are
            // counted. 129 is the lowest value accepted.
            if (stored_count <= macro_slots || stored_count > 0xFFFF) return {MacroTextError::bad_count, here.line, here.column};
            continue;
        }
        if (first.is(Keyword::free_slots)) {
            if (free_line.line) return {MacroTextError::free_twice, here.line, here.column};
            free_line = here;
            r = line.equals_sign();
            if (!r.ok()) return r;
            r = line.triggers(free_triggers, macro_slots, free_count);
            if (!r.ok()) return r;
            continue;
        }
        const bool again = first.is(Keyword::again);
        if (again) {
            // The mark must be followed by the trigger on the same line. From here on, first is
            // that trigger, and the line is read like any other.
            first = reader.next();
            if (first.item == Item::error) return {first.error, reader.line(), first.column};
            if (first.item != Item::key) return {MacroTextError::lone_again, here.line, here.column};
        } else if (first.item == Item::keyword) {
            return {MacroTextError::unknown_name, here.line, here.column};
        }
        const uint16_t count = table.head.count;
        // Tested before count is used as an index into triggers and bodies.
        if (count == macro_slots) return {MacroTextError::too_many_macros, reader.line(), first.column};
        const KeyCode trigger(first.code);
        // The mark skips this search, which is how a table with repeated triggers can be made
        // again.
        for (uint16_t slot = 0; slot < count && !again; ++slot)
            if (table.head.triggers[slot] == trigger) return {MacroTextError::trigger_twice, reader.line(), first.column};
        r = line.equals_sign();
        if (!r.ok()) return r;
        table.head.triggers[count] = trigger;
        table.head.count = static_cast<uint16_t>(count + 1);
        r = line.keys(table.bodies[count]);
        if (!r.ok()) return r;
    }
    if (count_line.line) {
        // A stored count above 128 goes only with a full table; with fewer macros it would claim
        // slots that the text did not fill.
        if (table.head.count != macro_slots) return {MacroTextError::bad_count, count_line.line, count_line.column};
        table.head.count = static_cast<uint16_t>(stored_count);
    }
    if (free_line.line) {
        // With 126 macros two free triggers fit and a third is refused. This must follow the count
        // line: a stored count above 128 leaves no free slots, so even an empty free slots line
        // beside it is an error.
        if (table.head.count + free_count > macro_slots)
            return {MacroTextError::too_many_free, free_line.line, free_line.column};
        for (uint8_t i = 0; i < free_count; ++i) table.head.triggers[table.head.count + i] = free_triggers[i];
    }
    return {MacroTextError::none, reader.line(), 1};
}

namespace {
// Indexed by MacroTextError.
constexpr const char* reasons[] = {
    "",
    "A control character; write it by its name or code, as <^a> or <0001>.",
    "No \">\" closes this \"<\" (the key \"<\" is written <<).",
    "Unknown key name.",
    "\"=\" expected after the trigger.",
    "<0000> ends a macro; it cannot be one of its keys.",
    "More than 15 keys in one macro.",
    "More than 128 macros.",
    "This trigger has a macro already.",
    "The reserved bytes are given twice.",
    "At most 54 reserved bytes expected, each as two hex digits.",
    "The count is given twice.",
    "A count from 129 to 65535 expected, and 128 macros with it.",
    "The triggers of the free slots are given twice.",
    "More triggers than free slots.",
    "<unplayed> stands at most once in a macro.",
    "A trigger expected after <again>.",
    "No key of the US keyboard types this; write it by its code, as <00E9>.",
};
// Checks the number of texts against the last error, untyped_character. A new error must take its
// text at the same position, and if it comes last, its name belongs here.
static_assert(sizeof reasons / sizeof *reasons == static_cast<uint8_t>(MacroTextError::untyped_character) + 1);
}  // namespace

// Ends in "$" as DOS messages do, so no reason may contain that character. The caller's buffer
// must hold the longest reason with two five-digit numbers.
void macro_text_message(const MacroTextResult& result, char* message) {
    Writer w{message};
    w.put("Line ");
    w.decimal(result.line);
    w.put(", column ");
    w.decimal(result.column);
    w.put(": ");
    w.put(reasons[static_cast<uint8_t>(result.error)]);
    w.put("\r\n$");
}

void made_message(uint8_t count, char* message) {
    Writer w{message};
    w.put("Macros in the new file: ");
    w.decimal(count);
    w.put("\r\n$");
}
