// The one-row pop-up menu: choose a trigger, then overwrite, keep or delete
// it, or learn a new one. It runs inside a key read, on the resident stack.
#include "macpad/resident/menu.h"

#include "macpad/resident/screen.h"
#include "macpad/resident/settings.h"
#include "macpad/resident/working_state.h"
#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/interrupts.h"

namespace {

// DX of the cursor position service: row in the high byte.
[[gnu::section(".resident.data")]] uint16_t saved_cursor;

constexpr uint8_t status_mark_column = 58;
// The last cell is the status mark: a blank when the menu opens, then the
// last character typed at the exists question.
[[gnu::section(".resident.data")]] char first_prompt[] = "MACPAD: Type macro key, ending with ^@, or hot key itself. ";
[[gnu::section(".resident.rodata")]]
constexpr char exists_prompt[] = "This exists.  Type O to overwrite, K keeps it, D deletes.";
[[gnu::section(".resident.rodata")]]
constexpr char full_prompt[] = "128 defined.  Retype existing macro to delete or ^@ abort";
static_assert(sizeof first_prompt == status_mark_column + 2);
static_assert(sizeof exists_prompt == 58 && sizeof full_prompt == 58);

// The monochrome text mode gets a cursor of lines 12 and 13, which the menu
// does not put back.
constexpr uint8_t monochrome_mode = 7;
constexpr uint16_t monochrome_cursor = 0x0C0D;

[[gnu::section(".resident.text"), gnu::noinline]] void show(const char* prompt) { write_text(prompt, 0, 0); }

// The two functions of the row differ in one bit, which writing has set:
// testing it takes fewer bytes than comparing the whole function.
constexpr unsigned writing_bit = video::write_cell_function ^ video::read_cell_function;
static_assert((video::write_cell_function & writing_bit) && !(video::read_cell_function & writing_bit));

// Saves the menu row's 80 cells (function read_cell_function), or puts them
// back (write_cell_function). Reading takes no notice of AL and BL.
[[gnu::section(".resident.text")]] void sweep_row(unsigned function) {
    uint16_t* cell = saved_row.cells;
    // A pointer in a register is addressed in fewer bytes than the row's
    // address plus an index.
    asm("" : "+r"(cell));
    for (uint8_t column = 0; column < menu_columns; ++column, ++cell) {
        place_cursor_in_menu(0, column);
        const uint16_t got = video_on_noted_page(function, 0, *cell);
        if (!(function & writing_bit)) *cell = got;
    }
}

[[gnu::section(".resident.text")]] void start_learning(uint8_t slot) {
    MacroBody& body = macro_table.bodies[slot];
    body = MacroBody{};
    learn_position = dos::near_offset(body.keys);
    learn_room = macro_body_keys;
    resident_state() |= state_bit::learning;
}

// Until ^@ (no_slot) or a trigger to learn (its slot). Every key read goes
// through the whole INT 16h chain, so the lock and running macros apply to
// it as to any. Inlined into run_menu, its one caller, and so resident with
// it; with a section of its own GCC inlines it otherwise, in 11 bytes more.
uint8_t choose() {
    for (;;) {
        // A new key is refused only when the table is full, and then the
        // full prompt comes again.
        show(macro_table.is_full() ? full_prompt : first_prompt);
        const KeyCode key = read_key();
        if (key == key_abort) return no_slot;
        uint8_t slot = macro_table.lookup(key);
        if (slot == no_slot) {
            slot = macro_table.add(key);
            if (slot != no_slot) return slot;
            continue;
        }
        show(exists_prompt);
        uint8_t answer;
        do {
            answer = read_character();
            first_prompt[status_mark_column] = static_cast<char>(answer);
        } while (answer != 'O' && answer != 'K' && answer != 'D');
        // Overwriting writes the same key code into the slot again: the
        // slot is kept as it is and only its body is learned anew.
        if (answer == 'O') return slot;
        if (answer == 'D') macro_table.remove(slot);
    }
}

}  // namespace

// Left with interrupts off, however entered (the steps run with them on,
// MACPAD busy); while it is open they are on.
[[gnu::section(".resident.text")]] void run_menu() {
    uint8_t& state = resident_state();
    state = static_cast<uint8_t>((state | state_bit::menu_open) & ~state_bit::learning);
    interrupts::enable();
    first_prompt[status_mark_column] = ' ';

    const video::Mode mode = video::mode();
    noted_page = mode.page;
    if (mode.mode == monochrome_mode) video::set_cursor_shape<monochrome_cursor>();
    saved_cursor = video::cursor_word(noted_page);
    sweep_row(video::read_cell_function);
    const uint8_t slot = choose();
    if (slot != no_slot) start_learning(slot);
    sweep_row(video::write_cell_function);
    video::set_cursor_word(noted_page, saved_cursor);
    interrupts::disable();
    // The mark of the menu's read goes too: a program hooked in front of
    // MACPAD that answered that read itself left it standing, and a read
    // from inside an interrupt would be taken for the menu's.
    resident_state() &= static_cast<uint8_t>(~(state_bit::menu_open | state_bit::menu_reading));
}
