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

// Every word of the tail is at least one byte and a blank.
constexpr uint8_t words_most = sizeof(CommandTail::bytes) / 2 + 1;

MactextBuffers buffers;
// The words of the tail, each ended by a zero: never more than the tail and
// a zero for each.
char word_bytes[sizeof(CommandTail::bytes) + words_most];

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
    IoResult write_output(const void* bytes, uint16_t count) {
        // A write of no bytes would cut a redirected file at its position.
        if (count == 0) return {0, true};
        return result(dos::write(dos::standard_handle::output, bytes, count));
    }
    void print(const char* message) { print_message(message); }
    void print_error(const char* message) { print_on_console(message); }
};

// Copies the words of the command tail into word_bytes.
uint8_t read_words(const uint8_t* p, const char* words[]) {
    uint8_t count = 0;
    char* next = word_bytes;
    while ((p = first_non_blank(p))) {
        words[count++] = next;
        p = copy_file_name(p, next, static_cast<uint16_t>(word_bytes + sizeof word_bytes - next));
        while (*next++) {
        }
    }
    return count;
}

}  // namespace

extern "C" [[noreturn]] void startup_main() {
    refuse_dos_1();
    CommandTail tail;
    read_command_tail(tail);
    const char* words[words_most];
    const uint8_t count = read_words(tail.bytes, words);
    DosIo io;
    dos::exit(run_mactext(io, buffers, count, words));
}
