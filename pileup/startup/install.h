#pragma once
#include <stdint.h>
// Going resident: banner, the resident part's home (upper memory unless C
// or DOS says otherwise), hooks, and the end that keeps it. This run's key
// ring goes resident as it stands.
[[noreturn]] void go_resident();

// The option byte's bit for "A": the keystroke hook goes on to the keyboard
// vector as found, not to the ROM's own entry.
inline constexpr uint8_t option_absolute_vector = 0x01;
