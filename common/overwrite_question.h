// The question a program asks before it writes a file over an existing one:
// MACPAD's S option and MACTEXT's making of a macro file ask it alike.
#pragma once
#include <stdint.h>

inline constexpr char overwrite_question[] =
    "This file exists.  Do you want to save by overwriting this?\r\n"
    "Type \"Y\" or \"y\" to overwrite.  \"N\" or \"n\" to abort.\r\n$";

// Waits for the answer: characters from `read_character` (upper-cased) until
// Y or N; every other one is ignored without asking again. True for Y.
template <class ReadCharacter>
bool overwrite_allowed(ReadCharacter read_character) {
    for (;;) {
        const uint8_t answer = read_character();
        if (answer == 'N') return false;
        if (answer == 'Y') return true;
    }
}

// When the named file can be opened for writing, asks the question and reads
// the answer: N ends the program with exit code 0, Y returns. The question
// is shown on the console even when standard output goes to a file; the
// answer comes from standard input when that is redirected (its end answers
// N), otherwise from `read_character`, the keyboard. When the file cannot be
// opened, for whatever reason, returns without asking: creating the file
// then says why it cannot be written.
void ask_before_overwriting(const char* name, uint8_t (*read_character)());
