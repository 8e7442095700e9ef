// The BIOS keyboard buffer, between the ends that the words at 0040:0080
// and 0040:0082 give or, where they hold no head and tail, at the place
// that BIOSes before the AT keep it (keyboard_buffer.inc has the rule, the
// same as PILEUP's capture's).
#pragma once
#include <stdint.h>

#include "platform/bios_data.h"

namespace keyboard_buffer {

// The standard buffer's slots: the least room that a buffer may have.
inline constexpr unsigned standard_slots = sizeof(BiosData::buffer_slots) / sizeof(uint16_t);

}  // namespace keyboard_buffer

// Puts `count` keys (in the data segment) at the buffer's head, ahead of
// the keys that wait, so that the next reads take them in order, when the
// buffer has room for all of them, and answers true; otherwise leaves it as
// it is. Interrupts are off when it returns, either way: the keyboard
// interrupt must not come between the room's last test and the head word,
// and what the caller does next with the keys may need them off too.
// MACPAD's handlers.asm holds it.
extern "C" bool keyboard_buffer_put_at_head(const uint16_t* keys, unsigned count);
