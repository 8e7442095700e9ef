/*
 * Copies the command tail out of the PSP, at start-up only.
 */
#include "platform/program.h"
#include <stddef.h>

void read_command_tail(CommandTail& tail) {
    // 127 bytes, ending exactly at the PSP's end.
    far_memory::copy_from(tail.bytes, psp_segment(), offsetof(Psp, tail), sizeof tail.bytes - 1);
    tail.bytes[sizeof tail.bytes - 1] = '\r';
}
