#include "common/console.h"
#include "platform/dos.h"

void print_message(const char* message) { dos::print(message); }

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
