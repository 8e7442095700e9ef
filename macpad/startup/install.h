// Going resident: the end of a command line when no resident copy exists.
#pragma once
#include <stdint.h>

#include "common/macro_file.h"

// Where the L option reads a macro file; it lies behind the image, so a
// file read there overwrites nothing of the start-up part.
extern uint8_t load_area[load_area_size];

// Prints the banner, gives back the environment block, finds the resident
// part's home (upper memory unless C or DOS says otherwise), takes over
// INT 11h and INT 16h there, puts the loaded table in place when
// `load_area_filled` and stays resident. Does not look for a resident copy:
// the caller has.
[[noreturn]] void go_resident(bool load_area_filled);
