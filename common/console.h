// Console messages and the ways a start-up part ends.
#pragma once
#include <stdint.h>
#include "common/file_error.h"

// Which program this is; each program defines it once.
extern const Program this_program;

// A message is a byte string ending at the first "$".
void print_message(const char* message);
// The same on standard error, which COMMAND.COM never redirects: the
// console, for what the user must see even when standard output goes to a
// file.
void print_on_console(const char* message);
[[noreturn]] void exit_success();
[[noreturn]] void exit_with_message(const char* message);
[[noreturn]] void exit_with_error(const char* message);
[[noreturn]] void report_file_error(uint16_t dos_error);
// For a failed create or write.
[[noreturn]] void report_write_error(uint16_t dos_error);

// The first step of every run: under DOS 1, which has neither the handle
// calls nor an exit code, the program says that it needs DOS 2 and ends
// the DOS 1 way; so it does under any DOS that reports a version below 2,
// which is all that a program can know of it. Otherwise it returns.
void refuse_dos_1();
