#include "macpad/startup/install.h"

#include "common/console.h"
#include "common/going_resident.h"
#include "common/resident_header.h"
#include "common/text_box.h"
#include "macpad/resident/handlers.h"
#include "macpad/resident/menu.h"
#include "macpad/resident/settings.h"
#include "macpad/startup/settings_text.h"
#include "platform/dos.h"
#include "platform/interrupts.h"

uint8_t load_area[load_area_size];

// The end of the resident part, the end of the macro table (linker script).
extern "C" char resident_end[];

namespace {

// The box that installing prints, a "$"-ended message, in the start-up
// part: DOS gets its bytes back with the rest of it.
constexpr size_t banner_rows = 11, banner_width = 62;

// The small frame in the lower part of the box: its top on the last inner
// row, its sides meeting the bottom border.
constexpr box::Layout<banner_rows, banner_width> banner_layout{
    {box::top_left, box::top_right, "            MACPAD is in memory.", false, "\xB5 the team \xC6"},
    {
        "  Now, typing just one key sends as much as 15 to your soft-",
        // The lock and the hot key in force go here.
        "",
        "",
        "  MACPAD is free to copy and to share.  If it saves you",
        "time, tell the MACPAD and PILEUP team; reports of trouble",
        "and ideas for the next version are just as welcome to:",
        "        The MACPAD and PILEUP team",
        "        (see MACPAD.TXT, the manual that came with it)",
        "       \xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
        "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB",
    },
    {box::bottom_left, box::bottom_right,
     "v. 1.0 \xCA                                            \xCA", false, "(c)"},
};

constexpr box::Style banner_style{"\r\n", "\r\n\r\n$"};
constexpr size_t banner_size = box::size<banner_rows, banner_width>(banner_style);

constexpr uint8_t lock_row = 1, hot_key_row = 2;
static_assert(settings_text::banner_inner_width == banner_width - 2);

box::Text<banner_size> banner;

void print_banner() {
    const settings_text::BannerRows rows = settings_text::banner_rows(hot_key, activation_lock);
    box::Layout<banner_rows, banner_width> layout = banner_layout;
    layout.inner[lock_row] = rows.lock.bytes;
    layout.inner[hot_key_row] = rows.hot_key.bytes;
    banner = box::make<banner_rows, banner_width, banner_size>(layout, banner_style);
    print_message(banner.bytes);
}

// The last steps run from behind the table, since a loaded table copied
// into a copy kept low overwrites the start-up code in this image's bodies'
// area; dos::stay_resident is in the same section, and what both call is
// inlined. The vectors already lead to the interception, so no interrupt's
// key read may find the table half copied.
[[gnu::section(".startup.behind_table"), gnu::noinline, noreturn]] void place_table_and_stay_resident(
    bool load_area_filled, const ResidentHome& home) {
    if (load_area_filled) {
        interrupts::disable();
        far_memory::copy_to(home.segment, dos::near_offset(&macro_table), load_area, sizeof macro_table);
        interrupts::enable();
    }
    // The saved row is not in use before the menu first opens.
    going_resident::stay(home, going_resident::low_bytes(resident_end), saved_row.cells);
}

}  // namespace

void go_resident(bool load_area_filled) {
    print_banner();
    const uint8_t options = going_resident::prepare();
    // The copy takes the table's head and leaves the bodies' area behind:
    // it holds the start-up code, which is running.
    const ResidentHome home = going_resident::find_home("MACPAD", dos::near_offset(macro_table.bodies),
                                                        dos::near_offset(resident_end), options & option_keep_low);
    // Through DOS: each of these hooks works without the other, so they
    // need not change together with interrupts off as PILEUP's do.
    home.keep(&previous_int11, dos::get_vector(0x11));
    dos::set_vector(0x11, home.at(macpad_int11_entry));
    home.keep(&previous_int16, dos::get_vector(0x16));
    dos::set_vector(0x16, home.at(macpad_int16_entry));
    place_table_and_stay_resident(load_area_filled, home);
}
