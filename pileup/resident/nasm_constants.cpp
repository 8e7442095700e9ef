// The numbers that PILEUP's assembly shares with its C++, for nasm: the
// build turns the section below into nasm_constants.inc. Never linked.
#include "common/nasm_constants.h"
#include "pileup/resident/resident.h"

void nasm_constants() {
    using nasm::number;
    nasm::shared_constants();
    asm(".pushsection .nasm_constants, \"a\"\n"
        ".ascii \"%%define KEY_SCRIPT_NAME_BYTES %c[name_bytes]\\n\"\n"
        ".ascii \"%%define RING_HEAD %c[ring_head]\\n\"\n"
        ".ascii \"%%define RING_TAIL %c[ring_tail]\\n\"\n"
        ".ascii \"%%define RING_SLOTS %c[ring_slots]\\n\"\n"
        ".ascii \"%%define RING_TYPED %c[ring_typed]\\n\"\n"
        ".popsection"
        :
        : [name_bytes] "i"(number(key_script_name_bytes)), [ring_head] "i"(number(offsetof(KeyRing, head))),
          [ring_tail] "i"(number(offsetof(KeyRing, tail))), [ring_slots] "i"(number(offsetof(KeyRing, slots))),
          [ring_typed] "i"(number(offsetof(KeyRing, typed))));
}
