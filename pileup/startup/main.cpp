// PILEUP's start-up: every run begins here. It finds the resident copy, if
// any, reads the options from left to right and ends the run: with an exit
// code, or by going resident.
#include "common/chars.h"
#include "common/command_line.h"
#include "common/console.h"
#include "common/removal.h"
#include "common/resident_header.h"
#include "pileup/resident/resident.h"
#include "pileup/startup/help.h"
#include "pileup/startup/install.h"
#include "pileup/startup/key_script.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/program.h"

const Program this_program = Program::pileup;

extern "C" const char cpu_too_old_message[] = "PILEUP.EXE needs an 80386 or later.\r\n$";

namespace {

constexpr char other_version[] = "The PILEUP.EXE in memory is not the same version as this.\r\n$";
constexpr char unknown_parameter[] = "Unknown parameter on the command line\r\n$";
constexpr char name_not_next[] =
    "The file name must be immediately after the F parameter as in\r\n"
    "PILEUP FD:\\BRANCH\\filenam<ntr>    the follow is not allowed\r\n"
    "PILEUP F D:\\BRANCH\\filenam<ntr>\r\n$";
constexpr char not_in_memory[] = "PILEUP.EXE is not in memory.  To run this, type\r\nPILEUP RUN<ntr>\r\n$";
constexpr char turned_off[] = "PILEUP.EXE is now turned OFF\r\n$";
constexpr char turned_on[] = "PILEUP.EXE is now turned ON.  Working.\r\n$";
constexpr char on_or_off[] = "I was expecting either the parameter \"ON\" or \"OFF\"\r\nThis is not either of them.\r\n$";
constexpr char status_absent[] = "This is NOT in memory.\r\n$";
constexpr char status_inactive[] = "This is IN memory.\r\nThis is NOT active.\r\n$";
constexpr char status_active[] = "This is IN memory.\r\nThis is active, 511 chrs but no beeping.\r\n$";
constexpr char handed_over[] = "Macro running.\r\n$";
constexpr char already_resident[] = "You don't have to do it, PILEUP.EXE is already in memory\r\n$";
constexpr char removed[] = "PILEUP.EXE is removed from memory; the keys in its buffer are dropped.\r\n$";

constexpr uint8_t status_absent_code = 2;

// The read asks for one byte more than a script may have.
uint8_t script_bytes[key_script_read_count];

Segment resident() { return Segment(resident_header.resident_segment); }

// Names end at the first byte of 20h or less, read unsigned. A name longer
// than the buffer's 89 characters is refused, not cut: a cut name could
// open some other file. No DOS path is that long, so the refusal is the
// answer DOS gives for such a path.
const uint8_t* read_file_name(const uint8_t* p) {
    uint8_t length = 0;
    for (; *p > 0x20; ++p) {
        if (length == key_script_name_bytes - 1) report_file_error(dos::error::path_not_found);
        key_script_name[length++] = static_cast<char>(*p);
    }
    key_script_name[length] = 0;
    return p;
}

// Fills this run's ring from the script named in key_script_name.
void load_script() {
    DosResult opened = dos::open(key_script_name, dos::OpenMode::read);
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
// A scripted key read before the switch is no longer the last key read.
void write_resident_switches(uint16_t capture, uint16_t service) {
    write_resident_word(dos::near_offset(&capture_switch), capture);
    write_resident_word(dos::near_offset(&service_switch), service);
    write_resident_word(dos::near_offset(&scripted_shift), 0);
}

[[noreturn]] void switch_resident(const uint8_t*& p) {
    if (resident().value == 0) exit_with_error(not_in_memory);
    uint8_t letter = to_upper(*p++).character;
    if (letter == 'F') {
        if (to_upper(*p).character == 'F') ++p;
        interrupts::disable();
        write_resident_word(dos::near_offset(&key_ring.head), 0);
        write_resident_word(dos::near_offset(&key_ring.tail), 0);
        write_resident_switches(switch_word::off, switch_word::off);
        interrupts::enable();
        exit_with_message(turned_off);
    }
    if (letter == 'N') {
        interrupts::disable();
        write_resident_switches(switch_word::capture_on, switch_word::service_on);
        interrupts::enable();
        exit_with_message(turned_on);
    }
    exit_with_error(on_or_off);
}

[[noreturn]] void report_status() {
    if (resident().value == 0) {
        print_message(status_absent);
        dos::exit(status_absent_code);
    }
    if (far_memory::read<uint16_t>(resident(), dos::near_offset(&capture_switch)) == switch_word::off)
        exit_with_error(status_inactive);
    exit_with_message(status_active);
}

// The copy's hooks and what each puts back: its capture may pass on to the
// ROM's entry rather than to the INT 9 vector it found, so that vector is
// kept in the header. The ring's keys go with the copy.
[[noreturn]] void remove_resident() {
    if (resident().value == 0) exit_with_error(status_absent);
    // A copy from before U existed kept no INT 9 vector: it cannot go.
    if (far_memory::read_far_ptr(resident(), pileup_int9_found_offset) == FarPtr{}) exit_with_error(other_version);
    const removal::Hook hooks[] = {
        {0x09, dos::near_offset(keystroke_capture), pileup_int9_found_offset},
        {0x16, dos::near_offset(keyboard_service), dos::near_offset(&previous_int16)},
        {0x11, dos::near_offset(control_entry), dos::near_offset(&previous_int11)},
    };
    removal::remove({resident(), "PILEUP.EXE$", find_series_copy(series_signature::macpad), "MACPAD.EXE$"}, hooks,
                    removed);
}

[[noreturn]] void final_step(bool hand_over) {
    if (hand_over) {
        interrupts::disable();
        far_memory::copy_to(resident(), dos::near_offset(&key_ring.head), &key_ring.head, ring_block_bytes);
        interrupts::enable();
        exit_with_message(handed_over);
    }
    if (resident().value == 0) go_resident();
    exit_with_error(already_resident);
}

}  // namespace

extern "C" [[noreturn]] void startup_main() {
    refuse_dos_1();
    resident_header.option_byte = 0;
    bool hand_over = false;
    resident_header.resident_segment = resident_service::presence(series_signature::pileup, 0);
    if (resident().value != 0 && far_memory::read<uint16_t>(resident(), presence_answer_position) != 0)
        exit_with_error(other_version);

    CommandTail tail;
    read_command_tail(tail);
    const uint8_t* p = first_non_blank(tail.bytes);
    if (!p) show_help();

    for (;;) {
        uint8_t byte = *p++;
        if (byte == carriage_return) final_step(hand_over);
        if (is_separator(byte)) continue;
        switch (to_upper(byte).character) {
            case 'R':
                final_step(hand_over);
            case 'F':
                if (*p <= 0x20) exit_with_error(name_not_next);
                p = read_file_name(p);
                load_script();
                hand_over = resident().value != 0;
                break;
            case 'A':
                resident_header.option_byte |= option_absolute_vector;
                break;
            case 'C':
                resident_header.option_byte |= option_keep_low;
                break;
            case 'O':
                switch_resident(p);
            case '?':
                report_status();
            case 'U':
                remove_resident();
            case '/':
                if (asks_for_help(p - 1)) show_help();
                exit_with_error(unknown_parameter);
            default:
                exit_with_error(unknown_parameter);
        }
    }
}
