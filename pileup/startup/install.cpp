#include "pileup/startup/install.h"
#include "common/console.h"
#include "common/resident_header.h"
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

FarPtr ours(void (*handler)()) { return {dos::near_offset(reinterpret_cast<const void*>(handler)), own_segment()}; }

constexpr char install_macpad_later[] = "MACPAD.EXE must be installed after PILEUP.EXE for its macros to work.\r\n$";

// A resident MACPAD, and where it keeps the INT 16h vector that its
// interception reads through (0 when it is not a copy of this version).
struct MacpadCopy {
    Segment segment;
    uint16_t previous_int16_cell = 0;
    bool resident() const { return segment.value != 0; }
};

MacpadCopy resident_macpad() {
    const Segment s(resident_service::presence(series_signature::macpad, 0));
    if (s.value == 0 || far_memory::read<uint16_t>(s, presence_answer_position) != 0) return {s};
    return {s, far_memory::read<uint16_t>(s, offsetof(MacpadHeader, previous_int16_position))};
}

// Hooks INT 16h; interrupts are off. In front of MACPAD the keyboard
// service would answer every read itself and MACPAD would never see a key,
// so when MACPAD's interception is what the vector holds, the service goes
// in behind it, into the cell it reads through, and the vector stays. Gives
// false when MACPAD is resident but something else holds the vector.
bool hook_keyboard_service(const MacpadCopy& macpad) {
    const FarPtr current = vector_table::read(0x16);
    if (macpad.previous_int16_cell != 0 && current.segment == macpad.segment) {
        previous_int16 = far_memory::read_far_ptr(macpad.segment, macpad.previous_int16_cell);
        far_memory::write_far_ptr(macpad.segment, macpad.previous_int16_cell, ours(keyboard_service));
        return true;
    }
    previous_int16 = current;
    vector_table::write(0x16, ours(keyboard_service));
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

    const MacpadCopy macpad = resident_macpad();
    previous_int9 = rom_keyboard_handler;
    // No keystroke and no key read may see one hook set without the other.
    interrupts::disable();
    if (resident_header.option_byte & option_absolute_vector) previous_int9 = vector_table::read(0x09);
    const bool macpad_sees_keys = hook_keyboard_service(macpad);
    vector_table::write(0x09, ours(keystroke_capture));
    interrupts::enable();
    if (!macpad_sees_keys) print_message(install_macpad_later);

    previous_int11 = dos::get_vector(0x11);
    dos::set_vector(0x11, control_entry);

    resident_header.resident_segment = 0;
    resident_header.option_byte = 0;
    dos::stay_resident(psp, static_cast<uint16_t>(sizeof(Psp) + dos::near_offset(resident_end) + int27_room), startup_entry);
}
