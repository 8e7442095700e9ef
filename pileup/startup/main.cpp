// PILEUP's start-up: every run begins here. It finds the resident copy, if
// any, reads the options from left to right and ends the run the way the
// line asks: with an exit code, or by going resident.
#include "common/command_line.h"
#include "common/console.h"
#include "common/removal.h"
#include "common/resident_header.h"
#include "common/series_copy.h"
#include "common/series_service.h"
#include "pileup/resident/resident.h"
#include "pileup/startup/help.h"
#include "pileup/startup/install.h"
#include "pileup/startup/key_script.h"
#include "pileup/startup/options.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/program.h"

const Program this_program = Program::pileup;

// Written by the F option before it is read (see resident.h).
char key_script_name[key_script_name_bytes];

extern "C" const char cpu_too_old_message[] = "PILEUP.EXE needs an 80386 or later.\r\n$";

namespace {

constexpr char program_name[] = "PILEUP.EXE$";
constexpr char turned_off[] = "PILEUP.EXE is now turned OFF\r\n$";
constexpr char turned_on[] = "PILEUP.EXE is now turned ON.  Working.\r\n$";
constexpr char status_inactive[] = "This is IN memory.\r\nThis is NOT active.\r\n$";
constexpr char status_active[] = "This is IN memory.\r\nThis is active, 511 chrs but no beeping.\r\n$";
constexpr char handed_over[] = "Macro running.\r\n$";
constexpr char already_resident[] = "You don't have to do it, PILEUP.EXE is already in memory\r\n$";
constexpr char removed[] = "PILEUP.EXE is removed from memory; the keys in its buffer are dropped.\r\n$";

constexpr uint8_t status_absent_code = 2;

// The read asks for one byte more than a script may have.
uint8_t script_bytes[key_script_read_count];

Segment resident() { return Segment(resident_header.resident_segment); }

// Fills this run's ring from the script of that name.
void load_script(const char* name) {
    DosResult opened = dos::open(name, dos::OpenMode::read);
    if (!opened.ok) report_file_error(opened.value);
    DosResult read = dos::read(opened.value, script_bytes, key_script_read_count);
    if (!read.ok) report_file_error(read.value);
    dos::close(opened.value);
    KeyScriptResult loaded = load_key_script(script_bytes, read.value, key_ring.slots);
    if (!loaded.ok()) exit_with_error(key_script_message(loaded.error));
    key_ring.head = 0;
    key_ring.tail = loaded.keys;
}

void write_resident_word(uint16_t position, uint16_t value) { far_memory::write<uint16_t>(resident(), position, value); }

// Both switch words, the capture's first; interrupts are off in the caller.
void write_resident_switches(uint16_t capture, uint16_t service) {
    write_resident_word(dos::near_offset(&capture_switch), capture);
    write_resident_word(dos::near_offset(&service_switch), service);
}

// ON and OFF reach these only with a copy resident. Off drops the keys
// waiting in the copy's ring.
[[noreturn]] void switch_off() {
    interrupts::disable();
    write_resident_word(dos::near_offset(&key_ring.head), 0);
    write_resident_word(dos::near_offset(&key_ring.tail), 0);
    write_resident_switches(switch_word::off, switch_word::off);
    interrupts::enable();
    exit_with_message(turned_off);
}

[[noreturn]] void switch_on() {
    interrupts::disable();
    write_resident_switches(switch_word::capture_on, switch_word::service_on);
    interrupts::enable();
    exit_with_message(turned_on);
}

[[noreturn]] void report_status() {
    if (resident().value == 0) {
        print_message(pileup_options::message::absent);
        dos::exit(status_absent_code);
    }
    if (far_memory::read<uint16_t>(resident(), dos::near_offset(&capture_switch)) == switch_word::off)
        exit_with_error(status_inactive);
    exit_with_message(status_active);
}

// The copy's hooks and what each puts back: its capture may pass on to the
// ROM's entry rather than to the INT 9 vector it found, so that vector is
// kept in the header. The ring's keys go with the copy. U reaches this only
// with a copy resident.
[[noreturn]] void remove_resident() {
    // A copy from before U existed kept no INT 9 vector: it cannot go.
    if (far_memory::read_far_ptr(resident(), pileup_int9_found_offset) == FarPtr{}) exit_other_version(program_name);
    const removal::Hook hooks[] = {
        {0x09, dos::near_offset(keystroke_capture), pileup_int9_found_offset},
        {0x16, dos::near_offset(keyboard_service), dos::near_offset(&previous_int16)},
        {0x11, dos::near_offset(control_entry), dos::near_offset(&previous_int11)},
    };
    removal::remove({resident(), program_name, find_series_copy(series_signature::macpad), "MACPAD.EXE$"}, hooks,
                    removed);
}

// The end of the line: a script read while a copy is resident goes to its
// ring; without a copy this run stays resident (with its script, if any);
// a copy and no script: the line asked for nothing.
[[noreturn]] void hand_over_or_go_resident(bool hand_over) {
    if (hand_over) {
        interrupts::disable();
        far_memory::copy_to(resident(), dos::near_offset(&key_ring.head), &key_ring.head, ring_block_bytes);
        interrupts::enable();
        exit_with_message(handed_over);
    }
    if (resident().value == 0) go_resident();
    exit_with_error(already_resident);
}

// The options that act as they are read: A marks the header's option byte,
// F fills this run's ring.
struct OptionHandler {
    void set_absolute_vector() { resident_header.option_byte |= option_absolute_vector; }
    void keep_low() { resident_header.option_byte |= option_keep_low; }
    void load_script(const char* name) { ::load_script(name); }
};

}  // namespace

extern "C" [[noreturn]] void startup_main() {
    refuse_dos_1();
    resident_header.option_byte = 0;
    resident_header.resident_segment = resident_service::presence(series_signature::pileup, resident_service::function::presence);
    refuse_other_version(resident(), program_name);

    CommandTail tail;
    read_command_tail(tail);
    const uint8_t* p = first_non_blank(tail.bytes);
    if (!p) show_help();

    using pileup_options::LineEnd;
    const bool is_resident = resident().value != 0;
    OptionHandler handler;
    const pileup_options::LineResult line = pileup_options::read_options(p, is_resident, key_script_name, handler);
    switch (line.end) {
        case LineEnd::end_of_line: hand_over_or_go_resident(line.script_loaded && is_resident);
        case LineEnd::error: exit_with_error(line.message);
        case LineEnd::switch_off: switch_off();
        case LineEnd::switch_on: switch_on();
        case LineEnd::status: report_status();
        case LineEnd::removal: remove_resident();
        case LineEnd::help: break;
    }
    show_help();
}
