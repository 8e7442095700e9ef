#pragma once
// The help screen: one DOS message, no line break after its last line.
[[noreturn]] void show_help();
