// Screen, key and beep routines of the pop-up menu: positions are relative
// to the menu row, all output goes through the video BIOS on the noted page,
// all key reads through INT 16h.
#pragma once
#include <stdint.h>

#include "macpad/resident/working_state.h"
#include "platform/bios.h"
#include "platform/key_code.h"

extern uint8_t menu_row;    // screen row of the menu, 0-49
extern uint8_t noted_page;  // video page active when the menu opened; 0 outside it

// A prompt text ends with a 0 byte; a byte 01h starts a new line at the
// column where the text began.
inline constexpr char prompt_line_break = '\x01';

// video::call_on_page() on the noted page. Every screen call of the menu
// goes through it: one call site of the BIOS costs fewer resident bytes
// than one for each service.
uint16_t video_on_noted_page(unsigned function, unsigned dx, unsigned cell);

void place_cursor_in_menu(uint8_t row, uint8_t column);
// Writes the text with the teletype service; the cursor stays behind the
// last character written. Nothing is cleared or padded.
void write_text(const char* text, uint8_t row, uint8_t column);

// A key read through the whole INT 16h chain (MACPAD's own interception
// included) with the function of the call being served. The menu calls it
// with interrupts on; the mark and the INT go with them off, so that no
// read from inside an interrupt can come in between and be taken for the
// menu's own.
uint16_t read_key_word();
// Called through this wrapper: a word comes back in a register, a KeyCode
// returned by a call in memory.
inline KeyCode read_key() { return KeyCode(read_key_word()); }
// The next key that has a character, a to z made upper case.
uint8_t read_character();
// A tone until the next timer tick.
void beep();
