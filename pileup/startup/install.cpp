#include "pileup/startup/install.h"
#include "common/console.h"
#include "common/resident_header.h"
#include "common/text_box.h"
#include "pileup/resident/resident.h"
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

}  // namespace

void go_resident() {
    Segment psp = psp_segment();
    dos::free_block(Segment(far_memory::read<uint16_t>(psp, offsetof(Psp, environment_segment))));
    print_message(banner.bytes);

    // The name buffer becomes the hooks' stack and cells, and the entries
    // write only the lower half of the routine address there: no byte of
    // the key script's name may stay behind.
    for (char& c : key_script_name) c = 0;

    previous_int9 = rom_keyboard_handler;
    // No keystroke and no key read may see one hook set without the other.
    interrupts::disable();
    if (resident_header.option_byte & option_absolute_vector) previous_int9 = vector_table::read(0x09);
    previous_int16 = vector_table::read(0x16);
    vector_table::write(0x09, ours(keystroke_capture));
    vector_table::write(0x16, ours(keyboard_service));
    interrupts::enable();

    previous_int11 = dos::get_vector(0x11);
    dos::set_vector(0x11, control_entry);

    resident_header.resident_segment = 0;
    resident_header.option_byte = 0;
    dos::stay_resident(psp, static_cast<uint16_t>(sizeof(Psp) + dos::near_offset(resident_end) + int27_room), startup_entry);
}
