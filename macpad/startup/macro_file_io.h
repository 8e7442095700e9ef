// Saving the resident copy's macros to a file and reading a file into the
// load area, each at the moment its option is read. Both end the program
// themselves on any failure.
#pragma once
#include <stdint.h>

#include "platform/far.h"

// Writes the table of the copy at `resident` to the named file, asking first
// whether an existing file may be overwritten.
void save_macros(Segment resident, const char* name);

// Reads and tests the named file; afterwards the load area holds the file
// and zeros behind it.
void load_macros(const char* name);
