// MACPAD's start-up: every run begins here. It reads the command line once
// from left to right; deleting and saving act on a resident copy at once,
// everything else reaches it only when the whole line has been read, so an
// error anywhere leaves the copy's settings and table as they were.
#include "common/command_line.h"
#include "common/console.h"
#include "common/removal.h"
#include "common/resident_header.h"
#include "common/series_copy.h"
#include "common/series_service.h"
#include "macpad/resident/handlers.h"
#include "macpad/resident/identity.h"
#include "macpad/resident/screen.h"
#include "macpad/resident/settings.h"
#include "macpad/resident/working_state.h"
#include "macpad/startup/finder.h"
#include "macpad/startup/help.h"
#include "macpad/startup/install.h"
#include "macpad/startup/macro_file_io.h"
#include "macpad/startup/options.h"
#include "macpad/startup/resident_copy.h"
#include "macpad/startup/settings_text.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/program.h"
#include "platform/psp.h"

const Program this_program = Program::macpad;

extern "C" const char cpu_too_old_message[] = "MACPAD.EXE needs an 80386 or later.\r\n$";

// Written by each S or L option before it is read (see identity.h).
char file_name_buffer[file_name_buffer_size];

namespace {

constexpr char program_name[] = "MACPAD.EXE$";

// The hint to save first is for a line that saved nothing before its U.
constexpr char removed_saved[] = "MACPAD.EXE is removed from memory, and its macros with it.\r\n$";
constexpr char removed_unsaved[] =
    "MACPAD.EXE is removed from memory, and its macros with it.\r\n"
    "To keep them, save them first: MACPAD Sfilename U<ntr>\r\n$";

// A table that is replaced or emptied under a learning session would go on
// taking its keys into a body of another table: learning ends first. The
// state byte is shared with the copy's key reads, so no interrupt may split
// the update.
void end_learning(Segment resident) {
    interrupts::disable();
    const uint8_t state = read_from_resident(resident, resident_header.state_byte);
    write_to_resident(resident, resident_header.state_byte, static_cast<uint8_t>(state & ~state_bit::learning));
    interrupts::enable();
}

// What each option does, for read_options. The settings go into this
// program's own image as they are read; a resident copy holds them at the
// same offsets and gets them when the line has ended.
struct OptionActions {
    Segment resident;

    void set_hot_key(KeyCode key) { hot_key = key; }
    void set_menu_row(uint8_t row) { menu_row = row; }
    void set_activation_lock(uint8_t lock) { activation_lock = lock; }

    // The copy's table lies in another segment: its count and triggers are
    // cleared word by word, the bodies left as they are.
    void delete_macros() {
        end_learning(resident);
        write_to_resident(resident, macro_table.head.count, 0);
        for (const KeyCode& trigger : macro_table.head.triggers) write_to_resident(resident, trigger.word, 0);
        print_message(option_message::deleted);
    }
    void save(const char* name) { save_macros(resident, name); }
    void load(const char* name) { load_macros(name); }
    void keep_low() { resident_header.option_byte |= option_keep_low; }
};

// The changes reach the resident copy in this order, whatever their order
// on the line.
[[noreturn]] void apply_to_resident(Segment resident, uint16_t changes) {
    if (changes & change::table_loaded) {
        end_learning(resident);
        far_memory::copy_to(resident, dos::near_offset(&macro_table), load_area, sizeof(MacroTable));
    }
    if (changes & change::hot_key) {
        copy_to_resident(resident, hot_key.word);
        print_message(option_message::hot_key_copied);
    }
    if (changes & change::menu_row) {
        copy_to_resident(resident, menu_row);
        print_message(option_message::row_copied);
    }
    if (changes & change::activation_lock) {
        copy_to_resident(resident, activation_lock);
        print_message(option_message::lock_copied);
    }
    exit_success();
}

// Both hooks put back what they replaced. PILEUP, installed before or after
// MACPAD, lies below it on both of these vectors, so MACPAD can go first,
// unless a third program hooked INT 16h between them when PILEUP came; any
// program hooked above MACPAD stops it.
[[noreturn]] void remove_resident(Segment resident, bool saved) {
    const removal::Hook hooks[] = {
        {0x16, dos::near_offset(macpad_int16_entry), dos::near_offset(&previous_int16)},
        {0x11, dos::near_offset(macpad_int11_entry), dos::near_offset(&previous_int11)},
    };
    removal::remove({resident, program_name, find_series_copy(series_signature::pileup), "PILEUP.EXE$"}, hooks,
                    saved ? removed_saved : removed_unsaved);
}

// As PILEUP's status report: exit code 2 tells a batch file that no copy is
// in memory. PILEUP carries the macros while it is resident and On, which
// is what the copy asks it before each macro.
[[noreturn]] void report_status(Segment resident) {
    constexpr uint8_t absent_code = 2;
    if (resident.value == 0) {
        print_message(settings_text::not_in_memory);
        dos::exit(absent_code);
    }
    using settings_text::Pileup;
    Pileup pileup = Pileup::absent;
    if (find_series_copy(series_signature::pileup).resident()) {
        const bool on = resident_service::buffer_status<series_signature::pileup>() ==
                        resident_service::buffer_taking_keys;
        pileup = on ? Pileup::on : Pileup::off;
    }
    const settings_text::StatusText text = settings_text::status_lines({
        resident.value >= upper_memory_start.value,
        read_from_resident(resident, hot_key),
        read_from_resident(resident, activation_lock),
        read_from_resident(resident, macro_table.head.count),
        read_from_resident(resident, menu_row),
        pileup,
    });
    exit_with_message(text.bytes);
}

}  // namespace

extern "C" [[noreturn]] void startup_main() {
    resident_header.resident_segment = 0;
    resident_header.option_byte = 0;
    refuse_dos_1();
    CommandTail tail;
    read_command_tail(tail);
    const uint8_t* options = first_non_blank(tail.bytes);
    if (!options) show_help();

    const Segment resident(resident_service::presence(series_signature::macpad, resident_service::function::presence));
    refuse_other_version(resident, program_name);
    resident_header.resident_segment = resident.value;
    const bool is_resident = resident.value != 0;
    OptionActions actions{resident};
    const LineResult line = read_options(options, is_resident, file_name_buffer, actions);
    if (line.end == LineEnd::error) exit_with_error(line.message);
    if (line.end == LineEnd::finder) find_hot_key();
    if (line.end == LineEnd::removal) remove_resident(resident, line.changes & change::save);
    if (line.end == LineEnd::status) report_status(resident);
    if (line.end == LineEnd::help) show_help();

    if (!is_resident) go_resident(line.changes & change::table_loaded);
    if (!line.changes) exit_with_error(option_message::already_resident);
    apply_to_resident(resident, line.changes);
}
