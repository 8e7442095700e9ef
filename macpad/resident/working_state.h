// The state that the key-read interception and the menu share.
#pragma once
#include <stdint.h>

#include "common/resident_header.h"
#include "platform/key_code.h"

// Ctrl-2, shown to users as "^@": the abort and end-of-learning key.
inline constexpr KeyCode key_abort{0x0300};

// Bits of the resident header's state byte.
namespace state_bit {
inline constexpr uint8_t menu_open = 0x01;
inline constexpr uint8_t learning = 0x02;
// Set by the menu just before its own INT 16h read, with interrupts off;
// the entry takes it back as it serves that read in place, and the menu as
// it closes, should a handler in front of MACPAD have answered the read.
inline constexpr uint8_t menu_reading = 0x04;
}  // namespace state_bit

inline uint8_t& resident_state() { return resident_header.state_byte; }

extern uint16_t learn_position;  // the offset where the next recorded key goes
extern uint8_t learn_room;       // keys the body being learned can still take
extern uint8_t served_function;  // INT 16h read function of the read that opened the menu

// Opens the pop-up menu; comes back when it has closed.
void run_menu();
