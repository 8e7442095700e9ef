#include "pileup/startup/help.h"
#include "common/console.h"
#include "common/text_box.h"

namespace {

constexpr box::Layout<21, 74> help_layout{
    {box::top_left, box::top_right, "PILEUP help list", true},
    {
        "  This is a simple keyboard buffer program designed to change the 15 chr",
        "keyboard buffer into a 511 chrs buffer.  This is designed to work with  ",
        "any other program in this series dated Aug. 1990 and later.             ",
        "PILEUP RUN<ntr>   to run this.  If it does not run correctly, try       ",
        "PILEUP A<ntr>     to run with absolute location of the key interrupt.   ",
        "PILEUP C<ntr>     to run this in conventional memory, not upper memory. ",
        "PILEUP ?<ntr>     for status report.                                    ",
        "PILEUP OFF<ntr>   to turn this OFF (for softwares with macro features). ",
        "PILEUP ON<ntr>    to turn this back ON.                                 ",
        "PILEUP FD:\\SUBDIR\\filenam<ntr>  Fills the 511 chrs buffer with the text ",
        "       in \"filenam\".  If \"filenam\" has the text as typed here, then it  ",
        "wp<nt>        will run WordPerfect \"wp\", type \"hello<ntr>\", moves the   ",
        "hello         cursor up \"<up>\", then right \"<rt>\" and write the letter  ",
        "<up><rt>i       \"i\" so that the screen displays \"hillo\".  The PILEUP.EXE",
        "              command file can be loaded when you shell out with ^F1.   ",
        "              (set cursor speed to normal)                              ",
        "To prematurely abort keys typed, press down on Ctrl and Left Shift keys.",
        "PILEUP U<ntr>     to remove this from memory (keys waiting are lost).   ",
        box::help_manual_row,
    },
    box::help_bottom,
};

// DOS stops printing at the first '$', so no row may contain one.
constexpr box::Style help_style{"\r\n", "$"};
// A reference, so the finished text is not copied into a second object.
constexpr const auto& help_text = box::text<help_layout, help_style>;

}  // namespace

void show_help() { exit_with_message(help_text.bytes); }
