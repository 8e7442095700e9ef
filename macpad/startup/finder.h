// The hot-key code finder: tells which M option selects the key pressed.
#pragma once

[[noreturn]] void find_hot_key();
