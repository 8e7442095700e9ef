// The numbers that MACPAD's assembly shares with its C++, for nasm: the
// build turns the section below into nasm_constants.inc. Never linked.
#include "common/nasm_constants.h"
#include "macpad/resident/working_state.h"

void nasm_constants() {
    nasm::shared_constants();
    asm(".pushsection .nasm_constants, \"a\"\n"
        ".ascii \"%%define STATE_BYTE %c[state_byte]\\n\"\n"
        ".ascii \"%%define MENU_READING %c[menu_reading]\\n\"\n"
        ".popsection"
        :
        : [state_byte] "i"(nasm::number(offsetof(ResidentHeader, state_byte))),
          [menu_reading] "i"(nasm::number(state_bit::menu_reading)));
}
