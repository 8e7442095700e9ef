#pragma once
// The help screen, written over the screen from row 0, column 0.
[[noreturn]] void show_help();
