#include "pileup/startup/install.h"
#include "common/console.h"
#include "common/going_resident.h"
#include "common/resident_header.h"
#include "common/series_copy.h"
#include "common/text_box.h"
#include "pileup/resident/resident.h"
#include "platform/bios.h"
#include "platform/bios_data.h"
#include "platform/bios_peek_probe.h"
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

// The kept part ends two bytes behind the copy's resident part: the INT 27h
// instruction (CD 27) that dos::stay_resident writes there, where this
// image's start-up code lies.
constexpr uint16_t int27_room = 2;

constexpr char install_macpad_later[] = "MACPAD.EXE must be installed after PILEUP.EXE for its macros to work.\r\n$";

// Hooks `vector` with `entry`; interrupts are off. In front of MACPAD the
// keyboard service would answer every read itself and MACPAD would never
// see a key, so when MACPAD's handler is what the vector holds and MACPAD
// names the cell it passes calls on through, the entry goes in there,
// below MACPAD, and the vector stays. INT 11h goes the same way, so that
// MACPAD is above PILEUP on both of its vectors whatever the order, and
// either can be removed first. The handler passed over is kept in the
// home's `previous` cell. Gives false when MACPAD is resident but the entry
// had to go in front of it.
bool hook(uint8_t vector, void (*entry)(), const FarPtr& previous, const ResidentHome& home,
          const SeriesCopy& macpad) {
    const FarPtr current = vector_table::read(vector);
    const uint16_t cell = macpad.cell_for(vector);
    if (cell != 0 && current.segment == macpad.segment) {
        home.keep(&previous, far_memory::read_far_ptr(macpad.segment, cell));
        far_memory::write_far_ptr(macpad.segment, cell, home.at(entry));
        return true;
    }
    home.keep(&previous, current);
    vector_table::write(vector, home.at(entry));
    return !macpad.resident();
}

// Whether the BIOS's standard functions give F11 (8500h) and an Alt key
// marked F0h (Alt-Esc, 01F0h) or drop them: the resident service then does
// the same (key_ring.h, enhanced_key). A BIOS that drops them shows no key.
uint8_t bios_keeps_found() {
    uint8_t keeps = 0;
    if (bios_peek_probe::peek_of(0x8500).shown) keeps |= enhanced_key::keeps_high_scans;
    if (bios_peek_probe::peek_of(0x01F0).shown) keeps |= enhanced_key::keeps_alt_characters;
    return keeps;
}

}  // namespace

void go_resident() {
    const uint8_t options = going_resident::prepare();
    bios_keeps = bios_keeps_found();  // copied into the home with the rest
    print_message(banner.bytes);

    const ResidentHome home =
        going_resident::find_home("PILEUP", dos::near_offset(resident_end), dos::near_offset(resident_end),
                                  options & option_keep_low);

    const SeriesCopy macpad = find_series_copy(series_signature::macpad);
    // No keystroke and no key read may see one hook set without the other:
    // the vectors are written in place, not through DOS, whose calls may
    // let interrupts in.
    interrupts::disable();
    const FarPtr int9_found = vector_table::read(0x09);
    home.keep(&resident_header.own.pileup_int9_found, int9_found);
    home.keep(&previous_int9, options & option_absolute_vector ? int9_found : rom_keyboard_handler);
    const bool macpad_sees_keys = hook(0x16, keyboard_service, previous_int16, home, macpad);
    vector_table::write(0x09, home.at(keystroke_capture));
    hook(0x11, control_entry, previous_int11, home, macpad);
    interrupts::enable();
    if (!macpad_sees_keys) print_message(install_macpad_later);

    going_resident::stay(home, uint16_t(going_resident::low_bytes(resident_end) + int27_room), startup_entry);
}
