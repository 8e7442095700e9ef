#include "macpad/resident/screen.h"
#include "platform/bios.h"

uint8_t menu_row = 0;
uint8_t noted_page = 0;

void place_cursor_in_menu(uint8_t row, uint8_t column) {
    video::set_cursor(noted_page, {static_cast<uint8_t>(menu_row + row), column});
}

void write_text(const char* text, uint8_t row, uint8_t column) {
    place_cursor_in_menu(row, column);
    for (; *text; ++text) {
        if (*text == prompt_line_break) {
            place_cursor_in_menu(++row, column);
        } else {
            video::teletype(noted_page, static_cast<uint8_t>(*text));
        }
    }
}
