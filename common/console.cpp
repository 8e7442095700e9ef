#include "common/console.h"
#include "platform/dos.h"
#include "platform/program.h"

void print_message(const char* message) { dos::print(message); }

void print_on_console(const char* message) {
    uint16_t length = 0;
    while (message[length] != '$') ++length;
    dos::write(dos::standard_handle::error, message, length);
}

void exit_success() { dos::exit(0); }

void exit_with_message(const char* message) {
    print_message(message);
    dos::exit(0);
}

void exit_with_error(const char* message) {
    print_message(message);
    dos::exit(1);
}

void report_file_error(uint16_t dos_error) { exit_with_error(file_error_message(this_program, dos_error)); }

void report_write_error(uint16_t dos_error) { exit_with_error(write_error_message(dos_error)); }

namespace {
constexpr char dos_too_old[] = "DOS 2 or above needed.\r\n$";
}  // namespace

void refuse_dos_1() {
    if (dos::version().major >= 2) return;
    print_message(dos_too_old);
    dos::terminate_from_psp(psp_segment());
}
