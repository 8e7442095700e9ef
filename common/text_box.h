// Boxes of code page 437 double lines, assembled at compile time from their
// rows, for help screens and banners.
#pragma once
#include <stddef.h>

namespace box {

inline constexpr char top_left = '\xC9', top_right = '\xBB';
inline constexpr char bottom_left = '\xC8', bottom_right = '\xBC';
inline constexpr char across = '\xCD', down = '\xBA';

constexpr size_t length(const char* s) {
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}

// How a box's rows are joined and how the whole text ends.
struct Style {
    const char* row_break;  // between rows
    const char* ending;     // after the last row
};

// A border row: a title, centred or at the left, whose blanks are drawn as
// bars, and an optional lettering near the right end, kept as it is.
struct Border {
    char left, right;
    const char* title;
    bool centred;
    const char* lettering = "";
};
inline constexpr size_t bars_after_lettering = 3;

template <size_t Rows, size_t Width>
struct Layout {
    static constexpr size_t rows = Rows, width = Width;
    Border top;
    const char* inner[Rows - 2];  // text between the side bars, padded with blanks
    Border bottom;
};

template <size_t Capacity>
struct Text {
    char bytes[Capacity]{};
    size_t size = 0;
    constexpr void put(char c) { bytes[size++] = c; }
    constexpr void put(const char* s) {
        while (*s) put(*s++);
    }
};

template <size_t Width>
constexpr void put_border(auto& text, const Border& b) {
    size_t lettering = length(b.lettering);
    size_t tail = lettering ? lettering + bars_after_lettering : 0;
    size_t bars = Width - 2 - length(b.title) - tail;
    size_t before = b.centred ? bars / 2 : 0;
    text.put(b.left);
    for (size_t i = 0; i < before; ++i) text.put(across);
    for (const char* s = b.title; *s; ++s) text.put(*s == ' ' ? across : *s);
    for (size_t i = 0; i < bars - before; ++i) text.put(across);
    if (lettering) {
        text.put(b.lettering);
        for (size_t i = 0; i < bars_after_lettering; ++i) text.put(across);
    }
    text.put(b.right);
}

// Reached only for an inner row wider than its box. It is not constexpr, so
// a box assembled at compile time fails to compile there, whatever room the
// text has left.
inline void inner_row_too_wide() {}

// The whole box as one text; Capacity must be at least the size it needs
// (checked at compile time by the array bound).
template <size_t Rows, size_t Width, size_t Capacity>
constexpr Text<Capacity> make(const Layout<Rows, Width>& layout, Style style) {
    Text<Capacity> text;
    put_border<Width>(text, layout.top);
    for (size_t r = 0; r < Rows - 2; ++r) {
        text.put(style.row_break);
        text.put(down);
        size_t n = length(layout.inner[r]);
        if (n > Width - 2) inner_row_too_wide();
        text.put(layout.inner[r]);
        for (size_t i = n; i < Width - 2; ++i) text.put(' ');
        text.put(down);
    }
    text.put(style.row_break);
    put_border<Width>(text, layout.bottom);
    text.put(style.ending);
    return text;
}

// The exact size of a box's text, to size its storage.
template <size_t Rows, size_t Width>
constexpr size_t size(Style style) {
    return Rows * Width + (Rows - 1) * length(style.row_break) + length(style.ending);
}

// A box kept in a constant, its size taken from its layout: the text in
// exactly the room it needs and a zero behind it.
template <const auto& layout, const Style& style>
inline constexpr auto text =
    make<layout.rows, layout.width, size<layout.rows, layout.width>(style) + 1>(layout, style);

// Help screens printed through DOS, ending with a line break, so that the
// prompt comes back on a line of its own.
inline constexpr Style help_style{"\r\n", "\r\n$"};

// What every help screen of the series ends with: the pointer to the manual
// and the signed bottom border.
inline constexpr char help_manual_row[] = "                      Please read the accompanying document for detail.";
inline constexpr Border help_bottom{bottom_left, bottom_right, "v. 1.0", false, "\xB9 the MACPAD and PILEUP team \xCC"};

}  // namespace box
