#include "macpad/resident/resident_stack.h"

#include "common/text_box.h"
#include "macpad/resident/menu.h"

namespace {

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

constexpr box::Style banner_style{"\r\n", "\r\n\r\n$"};
constexpr size_t banner_size = box::size<banner_rows, banner_width>(banner_style);
static_assert(banner_size <= resident_stack_bytes + sizeof saved_row, "the banner lies in the stack and the row");

constexpr auto banner = box::make<banner_rows, banner_width, banner_size>(banner_layout, banner_style);

constexpr uint8_t banner_byte(size_t i) { return i < banner.size ? static_cast<uint8_t>(banner.bytes[i]) : 0; }

constexpr ResidentStack banner_head() {
    ResidentStack stack{};
    for (size_t i = 0; i < resident_stack_bytes; ++i) stack.bytes[i] = static_cast<char>(banner_byte(i));
    return stack;
}

constexpr SavedRow banner_tail() {
    SavedRow row{};
    for (size_t i = 0; i < menu_columns; ++i) {
        const size_t at = resident_stack_bytes + 2 * i;
        row.cells[i] = static_cast<uint16_t>(banner_byte(at) | banner_byte(at + 1) << 8);
    }
    return row;
}

}  // namespace

extern "C" {
[[gnu::section(".resident.stack"), gnu::used]] alignas(4) ResidentStack resident_stack = banner_head();
}
[[gnu::section(".resident.stack.row"), gnu::used]] SavedRow saved_row = banner_tail();
