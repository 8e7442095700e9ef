#include "pileup/startup/install.h"
#include "common/console.h"
#include "common/resident_header.h"
#include "common/series_copy.h"
#include "common/text_box.h"
#include "pileup/resident/resident.h"
#include "platform/bios.h"
#include "platform/bios_data.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/program.h"

extern "C" char resident_end[];
extern "C" char startup_entry[];

namespace {

constexpr box::Layout<11, 62> banner_layout{
    {box::top_left, box::top_right, "PILEUP is in memory.", true},
    {
        "  Now the keyboard buffer is 511 keys long.  You can also   ",
        "run softwares with keys already typed in a file.            ",
        "",
        "  Ctrl and Left Shift together empty the buffer at once.    ",
        "  PILEUP ?    tells whether it is active,                   ",
        "  PILEUP OFF  turns it off,  PILEUP ON  turns it back on.   ",
        "",
        "  Made by the MACPAD and PILEUP team.  Free to copy.        ",
        "",
    },
    {box::bottom_left, box::bottom_right, "v. 1.0", false, "\xB9 keyboard buffer \xCC"},
};
constexpr box::Style banner_style{"\r\n", "\r\n\r\n$"};
constexpr auto banner = box::make<11, 62, box::size<11, 62>(banner_style) + 1>(banner_layout, banner_style);

// The kept part ends two bytes into the start-up code: the INT 27h
// instruction (CD 27) that dos::stay_resident writes there.
constexpr uint16_t int27_room = 2;

// The far address of one of this copy's interrupt entries.
FarPtr own_entry(void (*handler)()) { return {dos::near_offset(handler), own_segment()}; }

constexpr char install_macpad_later[] = "MACPAD.EXE must be installed after PILEUP.EXE for its macros to work.\r\n$";

// Hooks `vector` with `entry`; interrupts are off. In front of MACPAD the
// keyboard service would answer every read itself and MACPAD would never
// see a key, so when MACPAD's handler is what the vector holds and MACPAD
// names the cell it passes calls on through, the entry goes in there,
// below MACPAD, and the vector stays. INT 11h goes the same way, so that
// MACPAD is above PILEUP on both of its vectors whatever the order, and
// either can be removed first. Gives false when MACPAD is resident but the
// entry had to go in front of it.
bool hook(uint8_t vector, FarPtr entry, FarPtr& previous, const SeriesCopy& macpad) {
    const FarPtr current = vector_table::read(vector);
    const uint16_t cell = macpad.cell_for(vector);
    if (cell != 0 && current.segment == macpad.segment) {
        previous = far_memory::read_far_ptr(macpad.segment, cell);
        far_memory::write_far_ptr(macpad.segment, cell, entry);
        return true;
    }
    previous = current;
    vector_table::write(vector, entry);
    return !macpad.resident();
}

}  // namespace

void go_resident() {
    Segment psp = psp_segment();
    dos::free_block(Segment(far_memory::read<uint16_t>(psp, offsetof(Psp, environment_segment))));
    print_message(banner.bytes);

    // The name buffer becomes the hooks' stack and cells, and the entries
    // write only the lower half of the routine address there: no byte of
    // the key script's name may stay behind.
    for (char& c : key_script_name) c = 0;

    const SeriesCopy macpad = find_series_copy(series_signature::macpad);
    // No keystroke and no key read may see one hook set without the other.
    interrupts::disable();
    const FarPtr int9_found = vector_table::read(0x09);
    resident_header.own.pileup_int9_found = int9_found;
    previous_int9 = resident_header.option_byte & option_absolute_vector ? int9_found : rom_keyboard_handler;
    const bool macpad_sees_keys = hook(0x16, own_entry(keyboard_service), previous_int16, macpad);
    vector_table::write(0x09, own_entry(keystroke_capture));
    hook(0x11, own_entry(control_entry), previous_int11, macpad);
    interrupts::enable();
    if (!macpad_sees_keys) print_message(install_macpad_later);

    resident_header.resident_segment = 0;
    resident_header.option_byte = 0;
    dos::stay_resident(psp, static_cast<uint16_t>(sizeof(Psp) + dos::near_offset(resident_end) + int27_room), startup_entry);
}
