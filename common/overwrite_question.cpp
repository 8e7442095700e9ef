/*
 * Tests for an existing file by opening it, then lets the user stop the run.
 */
#include "common/overwrite_question.h"

#include "common/console.h"
#include "platform/dos.h"

void ask_before_overwriting(const char* name, uint8_t (*read_character)()) {
    // Opening, unlike creating, leaves the file's contents intact.
    const DosResult existing = dos::open(name, dos::OpenMode::write);
    if (!existing.ok) return;
    dos::close(existing.value);
    print_message(overwrite_question);
    if (!overwrite_allowed(read_character)) exit_success();
}
