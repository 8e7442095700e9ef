#pragma once
// The help screen, printed through DOS so that it scrolls, redirects and
// pipes like any program's.
[[noreturn]] void show_help();
