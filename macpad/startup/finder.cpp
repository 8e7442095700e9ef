/*
 * Reads keys until one can serve as a hot key, prints the number to type after M and ends the
 * program. The space bar and refused characters only set the read function and ask again.
 */
#include "macpad/startup/finder.h"

#include "common/console.h"
#include "macpad/startup/hot_key.h"
#include "platform/bios.h"

namespace {

constexpr char prompt[] =
    "\r\nType any key combination and I will tell you\r\n"
    "what code you need as the menu hot key:\r\n"
    "(If your hardware/software combination can use the\r\n"
    "101 key keyboard's extra keys, type the space bar now.)\r\n$";
constexpr char enhanced_keyboard[] = "\r\nNow a key combination specific to your keyboard\r\n$";
constexpr char one_character[] = "\r\nThis is one character, it is not acceptable.\r\n$";

constexpr uint8_t standard_read = 0x00;
// Function 10h also returns the extra keys of a 101-key keyboard, which function 00h leaves out.
constexpr uint8_t enhanced_read = 0x10;

}  // namespace

void find_hot_key() {
    print_message(prompt);
    uint8_t function = standard_read;
    for (;;) {
        // Straight from INT 16h: a resident copy's interception sees these
        // reads like any program's.
        const KeyCode key = keyboard::read(function);
        switch (classify_finder_key(key)) {
        case FinderKey::space_bar:
            print_message(enhanced_keyboard);
            function = enhanced_read;
            break;
        case FinderKey::refused:
            print_message(one_character);
            print_message(prompt);
            // Back to the standard read, to match the repeated prompt, which offers the space bar
            // again.
            function = standard_read;
            break;
        default:
            // Alt-M arrives as 3200h: character 0, scan code 32h = 50, so the answer reads "M
            // 50,000".
            exit_with_message(finder_answer(key).text);
        }
    }
}
