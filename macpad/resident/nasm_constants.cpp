// The numbers that MACPAD's assembly shares with its C++, for nasm: the
// build turns the section below into nasm_constants.inc. Never linked.
#include "common/nasm_constants.h"
#include "macpad/resident/macro_table.h"
#include "macpad/resident/working_state.h"
#include "platform/bios_data.h"

void nasm_constants() {
    using nasm::number;
    nasm::shared_constants();
    asm(".pushsection .nasm_constants, \"a\"\n"
        ".ascii \"%%define STATE_BYTE %c[state_byte]\\n\"\n"
        ".ascii \"%%define MENU_READING %c[menu_reading]\\n\"\n"
        ".ascii \"%%define MENU_OPEN %c[menu_open]\\n\"\n"
        ".ascii \"%%define LEARNING %c[learning]\\n\"\n"
        ".ascii \"%%define TABLE_COUNT %c[count]\\n\"\n"
        ".ascii \"%%define TABLE_TRIGGERS %c[triggers]\\n\"\n"
        ".ascii \"%%define MACRO_SLOTS %c[slots]\\n\"\n"
        ".ascii \"%%define TABLE_BODIES %c[bodies]\\n\"\n"
        ".ascii \"%%define MACRO_BODY_BYTES %c[body_bytes]\\n\"\n"
        ".ascii \"%%define LOCK_MASK %c[lock_mask]\\n\"\n"
        ".popsection"
        :
        : [state_byte] "i"(number(offsetof(ResidentHeader, state_byte))),
          [menu_reading] "i"(number(state_bit::menu_reading)), [menu_open] "i"(number(state_bit::menu_open)),
          [learning] "i"(number(state_bit::learning)),
          [count] "i"(number(offsetof(MacroTable, head.count))),
          [triggers] "i"(number(offsetof(MacroTable, head.triggers))), [slots] "i"(number(macro_slots)),
          [bodies] "i"(number(offsetof(MacroTable, bodies))), [body_bytes] "i"(number(sizeof(MacroBody))),
          [lock_mask] "i"(number(shift_flag::lock_mask)));
}
