#include "macpad/startup/install.h"

#include "common/console.h"
#include "common/resident_header.h"
#include "macpad/resident/handlers.h"
#include "macpad/resident/menu.h"
#include "macpad/resident/resident_stack.h"
#include "macpad/resident/settings.h"
#include "platform/dos.h"
#include "platform/program.h"

uint8_t load_area[load_area_size];

// The end of the resident part, the end of the macro table (linker script).
extern "C" char resident_end[];

namespace {

// The last steps run from behind the table, since the copy overwrites the
// start-up code in the bodies' area; dos::stay_resident is in the
// same section.
[[gnu::section(".startup.behind_table"), gnu::noinline, noreturn]] void place_table_and_stay_resident(
    bool load_area_filled, Segment psp) {
    if (load_area_filled) __builtin_memcpy(&macro_table, load_area, sizeof macro_table);
    const uint16_t kept = static_cast<uint16_t>(sizeof(Psp) + dos::near_offset(resident_end));
    // The saved row is not in use before the menu first opens.
    dos::stay_resident(psp, kept, saved_row.cells);
}

}  // namespace

void go_resident(bool load_area_filled) {
    print_message(resident_stack.bytes);
    const Segment psp = psp_segment();
    dos::free_block(Segment(far_memory::read<uint16_t>(psp, offsetof(Psp, environment_segment))));
    previous_int11 = dos::get_vector(0x11);
    dos::set_vector(0x11, macpad_int11_entry);
    previous_int16 = dos::get_vector(0x16);
    dos::set_vector(0x16, macpad_int16_entry);
    resident_header.resident_segment = 0;
    resident_header.option_byte = 0;
    place_table_and_stay_resident(load_area_filled, psp);
}
