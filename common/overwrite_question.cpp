#include "common/overwrite_question.h"

#include "common/chars.h"
#include "common/console.h"
#include "platform/dos.h"

namespace {

// Standard input that is not the console's keyboard side: a file, a pipe
// (a file to DOS) or another device. A batch file gives the answers there.
bool input_redirected() {
    using namespace dos::device_information;
    const DosResult info = dos::device_information_of(dos::standard_handle::input);
    return info.ok && (info.value & (is_device | console_input)) != (is_device | console_input);
}

// One character of standard input, upper-cased. Its end answers N: no one
// said the file may go.
uint8_t read_redirected_character() {
    uint8_t c;
    const DosResult read = dos::read(dos::standard_handle::input, &c, 1);
    if (!read.ok || read.value == 0) return 'N';
    return upper_case(c);
}

}  // namespace

void ask_before_overwriting(const char* name, uint8_t (*read_character)()) {
    const DosResult existing = dos::open(name, dos::OpenMode::write);
    if (!existing.ok) return;
    dos::close(existing.value);
    print_on_console(overwrite_question);
    if (!overwrite_allowed(input_redirected() ? read_redirected_character : read_character)) exit_success();
}
