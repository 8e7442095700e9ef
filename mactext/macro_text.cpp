#include "mactext/macro_text.h"

#include "common/key_names.h"

namespace {

constexpr char reserved_keyword[] = "reserved";
constexpr uint8_t reserved_keyword_bytes = sizeof reserved_keyword - 1;
constexpr uint8_t hex_word_digits = 4;
constexpr uint8_t ctrl_z = 0x1A;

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

struct Writer {
    char* out;

    void put(char c) { *out++ = c; }
    void put(const char* s) {
        while (*s) put(*s++);
    }
    void hex(uint16_t value, uint8_t digits) {
        while (digits--) put(hex_digits[(value >> (4 * digits)) & 0xF]);
    }
    void key(uint16_t code) {
        char name[key_name_max_bytes];
        if (const uint8_t size = key_code_name(code, name)) {
            put('<');
            for (uint8_t i = 0; i < size; ++i) put(name[i]);
            put('>');
        } else if (is_plain(code)) {
            put(static_cast<char>(code));
        } else {
            put('<');
            hex(code, hex_word_digits);
            put('>');
        }
    }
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

bool is_fresh_reserved(const MacroTableHead& head) {
    constexpr MacroTableHead fresh = fresh_macro_table_head();
    for (uint8_t i = 0; i < sizeof head.reserved; ++i)
        if (head.reserved[i] != fresh.reserved[i]) return false;
    return true;
}

// What a line is read as, one item at a time. Blanks and tabs are passed
// over before each item.
enum class Item : uint8_t { key, line_end, text_end, reserved, error };

struct Token {
    Item item;
    uint16_t code;        // for a key
    bool equals_sign;     // a plain '=', the separator after a trigger
    uint16_t column;
    MacroTextError error;
};

class Reader {
public:
    Reader(const uint8_t* text, uint16_t length) : p_(text), end_(text), line_start_(text) {
        while (end_ != text + length && *end_ != ctrl_z) ++end_;
        // Editors on other systems may put a byte order mark in front.
        if (end_ - p_ >= 3 && p_[0] == 0xEF && p_[1] == 0xBB && p_[2] == 0xBF) line_start_ = p_ += 3;
    }

    uint16_t line() const { return line_; }
    uint16_t column() const { return static_cast<uint16_t>(p_ - line_start_ + 1); }

    Token next() {
        skip_blanks();
        const uint16_t at = column();
        if (p_ == end_) return {Item::text_end, 0, false, at, MacroTextError::none};
        const uint8_t byte = *p_;
        if (byte == '\r' || byte == '\n') {
            ++p_;
            if (byte == '\r' && p_ != end_ && *p_ == '\n') ++p_;
            line_start_ = p_;
            ++line_;
            return {Item::line_end, 0, false, at, MacroTextError::none};
        }
        if (byte < ' ' || byte == 0x7F) return failure(MacroTextError::control_character, at);
        ++p_;
        if (byte != '<') return {Item::key, byte, byte == '=', at, MacroTextError::none};
        if (p_ != end_ && *p_ == '<') {
            ++p_;
            return {Item::key, '<', false, at, MacroTextError::none};
        }
        return name(at);
    }

    // The hex pairs of the reserved line, up to its end, into `bytes`.
    MacroTextResult reserved_bytes(uint8_t* bytes, uint8_t room) {
        uint8_t count = 0;
        bool half = false;
        for (;;) {
            skip_blanks();
            if (p_ == end_ || *p_ == '\r' || *p_ == '\n') break;
            const uint8_t value = hex_value(*p_);
            if (value == 0xFF || (!half && count == room)) return {MacroTextError::bad_reserved, line_, column()};
            if (half) {
                bytes[count] = static_cast<uint8_t>(bytes[count] << 4 | value);
                ++count;
            } else {
                bytes[count] = value;
            }
            half = !half;
            ++p_;
        }
        if (half) return {MacroTextError::bad_reserved, line_, column()};
        for (; count < room; ++count) bytes[count] = 0;
        return {MacroTextError::none, line_, column()};
    }

private:
    void skip_blanks() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\t')) ++p_;
    }

    static Token failure(MacroTextError error, uint16_t column) { return {Item::error, 0, false, column, error}; }

    // After a '<': the bytes up to the nearest '>' on the line.
    Token name(uint16_t at) {
        const uint8_t* body = p_;
        const uint8_t* close = p_;
        while (close != end_ && *close != '>' && *close != '\r' && *close != '\n') ++close;
        if (close == end_ || *close != '>') return failure(MacroTextError::unclosed_name, at);
        p_ = close + 1;
        const uint16_t size = static_cast<uint16_t>(close - body);
        if (size >= key_name_min_bytes && size <= key_name_max_bytes) {
            if (const uint16_t code = key_name_code(body, static_cast<uint8_t>(size)))
                return {Item::key, code, false, at, MacroTextError::none};
        }
        if (size == hex_word_digits) {
            uint16_t code = 0;
            uint8_t i = 0;
            for (; i < hex_word_digits && hex_value(body[i]) != 0xFF; ++i)
                code = static_cast<uint16_t>(code << 4 | hex_value(body[i]));
            if (i == hex_word_digits) return {Item::key, code, false, at, MacroTextError::none};
        }
        if (size == reserved_keyword_bytes) {
            uint8_t i = 0;
            while (i < reserved_keyword_bytes && body[i] == reserved_keyword[i]) ++i;
            if (i == reserved_keyword_bytes) return {Item::reserved, 0, false, at, MacroTextError::none};
        }
        return failure(MacroTextError::unknown_name, at);
    }

    const uint8_t* p_;
    const uint8_t* end_;
    const uint8_t* line_start_;
    uint16_t line_ = 1;
};

// The separator, then the rest of a line as keys for `body`.
class LineReader {
public:
    LineReader(Reader& reader) : reader_(reader) {}

    MacroTextResult equals_sign() {
        const Token t = reader_.next();
        if (t.item == Item::error) return at(t, t.error);
        if (t.item != Item::key || !t.equals_sign) return at(t, MacroTextError::no_equals_sign);
        return at(t, MacroTextError::none);
    }

    MacroTextResult keys(MacroBody& body) {
        uint8_t count = 0;
        for (;;) {
            const Token t = reader_.next();
            if (t.item == Item::line_end || t.item == Item::text_end) return at(t, MacroTextError::none);
            if (t.item == Item::error) return at(t, t.error);
            if (t.item == Item::reserved) return at(t, MacroTextError::unknown_name);
            if (t.code == 0) return at(t, MacroTextError::zero_key);
            if (count == macro_body_keys) return at(t, MacroTextError::too_many_keys);
            body.keys[count++] = KeyCode(t.code);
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
    for (uint8_t slot = 0; slot < table.in_use(); ++slot) {
        w.key(table.head.triggers[slot].word);
        w.put(" =");
        const MacroBody& body = table.bodies[slot];
        const uint8_t length = body.length();
        if (length) w.put(' ');
        for (uint8_t i = 0; i < length; ++i) w.key(body.keys[i].word);
        w.put("\r\n");
    }
    return static_cast<uint16_t>(w.out - text);
}

MacroTextResult make_macros(const uint8_t* text, uint16_t length, MacroTableImage& table) {
    table.head = fresh_macro_table_head();
    for (MacroBody& body : table.bodies) body.clear();
    Reader reader(text, length);
    LineReader line(reader);
    bool reserved_given = false;
    for (;;) {
        const Token first = reader.next();
        if (first.item == Item::text_end) return {MacroTextError::none, reader.line(), first.column};
        if (first.item == Item::line_end) continue;
        if (first.item == Item::error) return {first.error, reader.line(), first.column};
        MacroTextResult r;
        if (first.item == Item::reserved) {
            if (reserved_given) return {MacroTextError::reserved_twice, reader.line(), first.column};
            reserved_given = true;
            r = line.equals_sign();
            if (!r.ok()) return r;
            r = reader.reserved_bytes(table.head.reserved, sizeof table.head.reserved);
            if (!r.ok()) return r;
            continue;
        }
        const uint16_t count = table.head.count;
        if (count == macro_slots) return {MacroTextError::too_many_macros, reader.line(), first.column};
        const KeyCode trigger(first.code);
        for (uint16_t slot = 0; slot < count; ++slot)
            if (table.head.triggers[slot] == trigger) return {MacroTextError::trigger_twice, reader.line(), first.column};
        r = line.equals_sign();
        if (!r.ok()) return r;
        table.head.triggers[count] = trigger;
        table.head.count = static_cast<uint16_t>(count + 1);
        r = line.keys(table.bodies[count]);
        if (!r.ok()) return r;
    }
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
};
static_assert(sizeof reasons / sizeof *reasons == static_cast<uint8_t>(MacroTextError::bad_reserved) + 1);
}  // namespace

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
