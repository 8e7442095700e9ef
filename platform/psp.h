// The program segment prefix that DOS builds in front of the program.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include "platform/far.h"

struct Psp {
    uint8_t int20[2];              // 0x00
    uint8_t other_02[0x18 - 0x02];
    uint8_t job_file_table[20];    // 0x18, DOS's file of each handle; closed_handle if none
    uint16_t environment_segment;  // 0x2C
    uint8_t other_2e[0x5C - 0x2E];
    uint8_t fcbs[0x80 - 0x5C];     // 0x5C, the two FCBs DOS fills from the command line
    uint8_t tail_length;           // 0x80, not used: the carriage return ends the tail
    uint8_t tail[127];             // 0x81, ended by a carriage return
};
static_assert(offsetof(Psp, job_file_table) == 0x18);
static_assert(offsetof(Psp, environment_segment) == 0x2C);
static_assert(offsetof(Psp, fcbs) == 0x5C);
static_assert(offsetof(Psp, tail) == 0x81);
static_assert(sizeof(Psp) == 0x100);

inline constexpr uint8_t closed_handle = 0xFF;

// The image lies 10h paragraphs above its PSP (one segment, image at offset 0).
inline constexpr uint16_t psp_paragraphs = sizeof(Psp) / 16;

// A program that stays in conventional memory moves its resident part down
// to the first paragraph at or after the FCBs: from there on, FCBs, command
// tail and default DTA are dead once the program is resident. What lies
// in front of it (INT 20h, memory top, the parent, the vectors DOS puts back
// at the end, the handle table, the environment) stays as DOS made it.
inline constexpr uint16_t low_copy_paragraphs = (offsetof(Psp, fcbs) + 15) / 16;
static_assert(low_copy_paragraphs == 6);

// The paragraph that DOS puts in front of every memory block: the arena is
// a chain of these, each followed by its block.
struct [[gnu::packed]] MemoryControlBlock {
    uint8_t type;         // 'M', or 'Z' for the last block of the chain
    uint16_t owner;       // PSP of the owning program, 0 for a free block
    uint16_t paragraphs;  // the block's size, without this paragraph
    uint8_t other_05[8 - 5];
    char name[8];         // DOS 4 and later: the owning program's name, zero-padded
};
static_assert(offsetof(MemoryControlBlock, owner) == 1);
static_assert(offsetof(MemoryControlBlock, paragraphs) == 3);
static_assert(offsetof(MemoryControlBlock, name) == 8);
static_assert(sizeof(MemoryControlBlock) == 16);

namespace memory_block_type {
inline constexpr uint8_t more = 'M';
inline constexpr uint8_t last = 'Z';
}  // namespace memory_block_type

// Memory from here up is upper memory: above conventional memory's 640 KiB.
inline constexpr Segment upper_memory_start{0xA000};
