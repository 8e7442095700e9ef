/*
 * Lays out the help screen as one boxed text from constant data, then prints it and ends the
 * program.
 */
#include "macpad/startup/help.h"
#include "common/console.h"
#include "common/text_box.h"

namespace {

// The 21 rows are 19 inner ones plus the top and bottom borders; the 74 columns include both
// sides, which leaves 72 for text. The wording repeats values kept elsewhere and must change with
// them: M49000 is scan code 49 (31h) times 1000, and row 5 is stored as 4.
constexpr box::Layout<21, 74> help_layout{
    {box::top_left, box::top_right, "MACPAD help list", true},
    {
        "  Bothered by having to type many keys to do anything with WordPerfect",
        "and other softwares?  When NUM LoCK is ON, up to 15 keys are sent to the",
        "software when you type any key or key combo.",
        "MACPAD RUN<ntr> to run with defaults.",
        "MACPAD M49000<ntr> to run with altN as hot key (default altM) for menu.",
        "MACPAD M<ntr>      to tell you what value you need for another hot key.",
        "MACPAD KS<ntr>, KC<ntr> for SCROLL LoCK, CAPS LoCK instead of NUM LoCK.",
        "MACPAD Sfilename<ntr> saves macros to a file, Lfilename<ntr> loads them.",
        "MACPAD DEL<ntr>    to delete macros in memory (you must type all 3 chrs)",
        "MACPAD -5<ntr>     pop up menu on row 5 (default row 1).",
        "MACPAD ?<ntr>      for status report.",
        "  In the menu, type ^@ combo to abort (not <esc>) or anything else to",
        "learn a macro up to 15 keys long, ended by ^@ or the hot key.  If you",
        "type keys which were already learned, Overwrite, Keep or Delete them.",
        "  With WP, set cursor speed to NORMAL.  Does not work with old Xywrite3.",
        "  Do not type keys while a macro is playing back!!!",
        "MACPAD U<ntr>      to remove it from memory (S first keeps the macros).",
        "MACPAD C<ntr>      to run it in conventional memory, not upper memory.",
        box::help_manual_row,
    },
    box::help_bottom,
};

// A reference, so the finished text is named here and not copied.
constexpr const auto& help_text = box::text<help_layout, box::help_style>;

}  // namespace

// Declared noreturn, so this relies on exit_with_message() not coming back.
void show_help() { exit_with_message(help_text.bytes); }
