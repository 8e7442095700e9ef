// MACTEXT's start-up, its only part: it reads the command line, does what it
// asks and ends with an exit code. Nothing stays in memory.
#include "common/chars.h"
#include "common/command_line.h"
#include "common/console.h"
#include "common/file_name.h"
#include "common/overwrite_question.h"
#include "mactext/run.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/program.h"

const Program this_program = Program::mactext;

extern "C" const char cpu_too_old_message[] = "MACTEXT.EXE needs an 80386 or later.\r\n$";

namespace {

constexpr uint16_t standard_output = 1;
// The command line holds two names and one more to refuse.
constexpr uint8_t names_read = 3;

MactextBuffers buffers;
// The command tail is shorter than one buffer, so every name fits.
char name_buffers[names_read][sizeof(CommandTail::bytes)];

// The overwrite question's reader, as MACPAD's S reads its answer: keys
// until one has a character, that character upper-cased.
uint8_t read_character() {
    uint8_t c;
    while ((c = keyboard::read(0x00).character()) == 0) {
    }
    return upper_case(c);
}

struct DosIo {
    static IoResult result(DosResult r) { return {r.value, r.ok}; }

    IoResult read_file(const char* name, void* bytes, uint16_t count) {
        const DosResult opened = dos::open(name, dos::OpenMode::read);
        if (!opened.ok) return result(opened);
        const DosResult read = dos::read(opened.value, bytes, count);
        dos::close(opened.value);
        return result(read);
    }
    bool may_write(const char* name) {
        ask_before_overwriting(name, read_character);
        return true;
    }
    IoResult write_file(const char* name, const void* bytes, uint16_t count) {
        const DosResult created = dos::create(name);
        if (!created.ok) return result(created);
        const DosResult written = dos::write(created.value, bytes, count);
        dos::close(created.value);
        return result(written);
    }
    void remove(const char* name) { dos::remove(name); }
    bool write_output(const void* bytes, uint16_t count) {
        // A write of no bytes would cut a redirected file at its position.
        if (count == 0) return true;
        const DosResult written = dos::write(standard_output, bytes, count);
        return written.ok && written.value == count;
    }
    void print(const char* message) { print_message(message); }
};

// Copies the names of the command tail, at most names_read of them.
uint8_t read_names(const uint8_t* p, const char* names[]) {
    uint8_t count = 0;
    while ((p = first_non_blank(p)) && count < names_read) {
        char* name = name_buffers[count];
        names[count++] = name;
        p = copy_file_name(p, name, sizeof(name_buffers[0]));
    }
    return count;
}

}  // namespace

extern "C" [[noreturn]] void startup_main() {
    refuse_dos_1();
    CommandTail tail;
    read_command_tail(tail);
    const char* names[names_read];
    const uint8_t count = read_names(tail.bytes, names);
    DosIo io;
    dos::exit(run_mactext(io, buffers, count, names));
}
