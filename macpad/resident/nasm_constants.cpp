// The numbers that MACPAD's assembly shares with its C++, for nasm: the
// build turns the section below into nasm_constants.inc. Never linked.
#include "common/nasm_constants.h"

void nasm_constants() { nasm::shared_constants(); }
