// PILEUP's start-up: every run begins here.
#include "common/command_line.h"
#include "common/console.h"
#include "common/resident_header.h"
#include "pileup/startup/help.h"
#include "platform/program.h"

const Program this_program = Program::pileup;

extern "C" const char cpu_too_old_message[] = "PILEUP.EXE needs an 80386 or later.\r\n$";

namespace {
constexpr char unknown_parameter[] = "Unknown parameter on the command line\r\n$";
}  // namespace

extern "C" [[noreturn]] void startup_main() {
    resident_header.option_byte = 0;
    CommandTail tail;
    read_command_tail(tail);
    if (!first_non_blank(tail.bytes)) show_help();
    exit_with_error(unknown_parameter);
}
