// MACPAD's start-up: every run begins here.
#include "common/command_line.h"
#include "common/console.h"
#include "common/resident_header.h"
#include "macpad/startup/help.h"
#include "platform/dos.h"
#include "platform/program.h"

const Program this_program = Program::macpad;

extern "C" const char cpu_too_old_message[] = "MACPAD.EXE needs an 80386 or later.\r\n$";

namespace {
constexpr char dos_too_old[] = "DOS 2 or above needed.\r\n$";
constexpr char unknown_parameter[] = "Unknown parameter on the command line\r\n$";
}  // namespace

extern "C" [[noreturn]] void startup_main() {
    resident_header.resident_segment = 0;
    resident_header.option_byte = 0;
    if (dos::version().major == 0) {
        print_message(dos_too_old);
        dos::terminate_from_psp(psp_segment());
    }
    CommandTail tail;
    read_command_tail(tail);
    if (!first_non_blank(tail.bytes)) show_help();
    exit_with_error(unknown_parameter);
}
