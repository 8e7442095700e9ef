/*
 * Builds the installation message while compiling: the layout supplies the text, the style the
 * line breaks and the end, and other files reach the finished bytes through one pointer.
 */
#include "macpad/startup/banner.h"

#include "common/text_box.h"

namespace {

// Both counts include the border: nine inner rows plus top and bottom make 11, and a full text row
// of 60 characters plus two sides makes 62.
constexpr size_t banner_rows = 11, banner_width = 62;

// The small frame in the lower part of the box: its top on the last inner
// row, its sides meeting the bottom border.
constexpr box::Layout<banner_rows, banner_width> banner_layout{
    {box::top_left, box::top_right, "            MACPAD is in memory.", false, "\xB5 the team \xC6"},
    {
        "  Now, typing just one key sends as much as 15 to your soft-",
        "ware when the NUM LoCK key is ON.  Alt-M lets you teach new",
        "codes on the pop up menu.",
        "  MACPAD is free to copy and to share.  If it saves you",
        "time, tell the MACPAD and PILEUP team; reports of trouble",
        "and ideas for the next version are just as welcome to:",
        "        The MACPAD and PILEUP team",
        "        (see the README that came with the program)",
        "       \xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
        "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB",
    },
    {box::bottom_left, box::bottom_right,
     "v. 1.0 \xCA                                            \xCA", false, "(c)"},
};

// The dollar sign ends a DOS message, so none may stand earlier in the box.
constexpr box::Style banner_style{"\r\n", "\r\n\r\n$"};
constexpr size_t banner_size = box::size<banner_rows, banner_width>(banner_style);

constexpr auto banner = box::make<banner_rows, banner_width, banner_size>(banner_layout, banner_style);

}  // namespace

// The header's extern declaration gives this const pointer external linkage; without that include
// it would be local to this file.
const char* const installation_banner = banner.bytes;
