// MACTEXT's help screen: a box like those of MACPAD and PILEUP, printed
// through DOS so that it can be redirected, ending with a line break.
#pragma once
#include "common/text_box.h"

namespace mactext_help {

// The 19 is the 17 rows listed here plus the top and bottom borders. The sample lines follow the
// grammar of macro_text.cpp, so a change there must be repeated here: <"ver"><enter> is read as
// the four words 2F76, 1265, 1372 and 1C0D.
inline constexpr box::Layout<19, 74> layout{
    {box::top_left, box::top_right, "MACTEXT help list", true},
    {
        "  Turns MACPAD.EXE macro files into text that any editor can change,",
        "and such text back into macro files.",
        "MACTEXT file.MAC<ntr>          lists the macros of file.MAC as text.",
        "MACTEXT file.MAC >file.TXT<ntr>  keeps that text in the file file.TXT.",
        "MACTEXT file.TXT file.MAC<ntr> makes file.MAC from the text in file.TXT",
        "                               (it asks before overwriting file.MAC;",
        "                               /Y at the end overwrites without asking).",
        "  One line per macro: the trigger key, \"=\", then up to 15 keys, named",
        "as in PILEUP.EXE key scripts:",
        "<&a> = Dear<sp>Sir,<nt>        Alt-A types \"Dear Sir,\" and Enter.",
        "<f5> = dir<sp>/w<nt>           F5 types \"dir /w\" and Enter.",
        "<f8> = <\"ver\"><enter>          F8 types ver and Enter as MACPAD learns",
        "                               them: keys with scan codes (US keyboard).",
        "Blanks only serve the eye, so a blank is <sp>, and a \"<\" is <<.  Other",
        "keys are four hex digits: <1E00> is scan code 1E, character 00.",
        "  Errors give the line and column; then no file is written.",
        box::help_manual_row,
    },
    box::help_bottom,
};

// A "$" ends a message for DOS, so no row of the layout may contain one.
inline constexpr box::Style style{"\r\n", "\r\n$"};
// Layout and style are template arguments, so both must stay compile-time constants. The name is a
// reference to that one text, not a copy.
inline constexpr const auto& text = box::text<layout, style>;

}  // namespace mactext_help
