// The numbers that PILEUP's assembly shares with its C++, for nasm: the
// build turns the section below into nasm_constants.inc. Never linked.
#include "common/nasm_constants.h"
#include "pileup/resident/resident.h"
#include "platform/bios.h"

void nasm_constants() {
    using nasm::number;
    nasm::shared_constants();
    asm(".pushsection .nasm_constants, \"a\"\n"
        ".ascii \"%%define RING_HEAD %c[ring_head]\\n\"\n"
        ".ascii \"%%define RING_SLOTS %c[ring_slots]\\n\"\n"
        ".ascii \"%%define RING_TAIL %c[ring_tail]\\n\"\n"
        ".ascii \"%%define RING_TYPED %c[ring_typed]\\n\"\n"
        ".ascii \"%%define RING_SLOT_COUNT %c[slot_count]\\n\"\n"
        ".ascii \"%%define FIRST_SPECIAL_WORD %c[first_special]\\n\"\n"
        ".ascii \"%%define FUNCTION_APPEND %c[append]\\n\"\n"
        ".ascii \"%%define OFF_SPECIAL_SCAN %c[off_scan]\\n\"\n"
        ".ascii \"%%define SWITCH_OFF %c[switch_off]\\n\"\n"
        ".ascii \"%%define SWITCH_CAPTURE_ON %c[capture_on]\\n\"\n"
        ".ascii \"%%define SWITCH_SERVICE_ON %c[service_on]\\n\"\n"
        ".ascii \"%%define FUNCTION_ON %c[on]\\n\"\n"
        ".ascii \"%%define FUNCTION_STATUS %c[status]\\n\"\n"
        ".ascii \"%%define FUNCTION_FLUSH %c[flush]\\n\"\n"
        ".popsection"
        :
        : [ring_head] "i"(number(offsetof(KeyRing, head))),
          [ring_slots] "i"(number(offsetof(KeyRing, slots))), [ring_tail] "i"(number(offsetof(KeyRing, tail))),
          [ring_typed] "i"(number(offsetof(KeyRing, typed))), [slot_count] "i"(number(ring_slot_count)),
          [first_special] "i"(number(first_special_word)),
          [append] "i"(number(resident_service::function::append)), [off_scan] "i"(number(off_special_scan)),
          [switch_off] "i"(number(switch_word::off)), [capture_on] "i"(number(switch_word::capture_on)),
          [service_on] "i"(number(switch_word::service_on)), [on] "i"(number(resident_service::function::on)),
          [status] "i"(number(resident_service::function::status)),
          [flush] "i"(number(resident_service::function::flush)));
    asm(".pushsection .nasm_constants, \"a\"\n"
        ".ascii \"%%define BIOS_DATA_SEGMENT %c[segment]\\n\"\n"
        ".ascii \"%%define BIOS_SHIFT_FLAGS %c[shift_flags]\\n\"\n"
        ".ascii \"%%define BIOS_BUFFER_HEAD %c[head]\\n\"\n"
        ".ascii \"%%define BIOS_BUFFER_TAIL %c[tail]\\n\"\n"
        ".ascii \"%%define BIOS_BUFFER_START %c[start]\\n\"\n"
        ".ascii \"%%define BIOS_BUFFER_END %c[end]\\n\"\n"
        ".ascii \"%%define STANDARD_BUFFER_START %c[standard_start]\\n\"\n"
        ".ascii \"%%define STANDARD_BUFFER_END %c[standard_end]\\n\"\n"
        ".ascii \"%%define FLUSH_CHORD_MASK %c[chord_mask]\\n\"\n"
        ".ascii \"%%define FLUSH_CHORD %c[chord]\\n\"\n"
        ".popsection"
        :
        : [segment] "i"(number(bios_data_segment.value)),
          [shift_flags] "i"(number(offsetof(BiosData, shift_flags))),
          [head] "i"(number(offsetof(BiosData, buffer_head))), [tail] "i"(number(offsetof(BiosData, buffer_tail))),
          [start] "i"(number(offsetof(BiosData, buffer_start))), [end] "i"(number(offsetof(BiosData, buffer_end))),
          [standard_start] "i"(number(standard_buffer_start)), [standard_end] "i"(number(standard_buffer_end)),
          [chord_mask] "i"(number(flush_chord_mask)), [chord] "i"(number(flush_chord)));
    asm(".pushsection .nasm_constants, \"a\"\n"
        ".ascii \"%%define SYSTEM_SERVICES %c[services]\\n\"\n"
        ".ascii \"%%define KEYBOARD_BUSY %c[keyboard_busy]\\n\"\n"
        ".popsection"
        :
        : [services] "i"(number(system_services::interrupt)),
          [keyboard_busy] "i"(number(system_services::keyboard_busy)));
}
