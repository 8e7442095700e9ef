#include "platform/dos.h"
#include <stddef.h>
#include "platform/psp.h"

namespace dos {

void terminate_from_psp(Segment psp) {
    FarPtr int20{0, psp};  // DOS puts INT 20h at offset 0 of every PSP
    asm volatile("ljmpw *%0" : : "m"(int20));
    __builtin_unreachable();
}

// MACPAD runs it after a loaded macro table has been copied over its
// start-up code: its linker script puts this section behind the table.
[[gnu::section(".startup.behind_table")]] void stay_resident(Segment psp, uint16_t kept_bytes, FarPtr scratch) {
    for (uint16_t handle = 0; handle < sizeof(Psp::job_file_table); ++handle) {
        if (far_memory::read<uint8_t>(psp, uint16_t(offsetof(Psp, job_file_table) + handle)) != closed_handle)
            close(handle);
    }
    far_memory::write<uint16_t>(scratch.segment, scratch.offset, 0x27CD);
    FarPtr there{static_cast<uint16_t>(scratch.offset + (scratch.segment.value - psp.value) * 16u), psp};
    asm volatile("ljmpw *%0" : : "m"(there), "d"(kept_bytes));
    __builtin_unreachable();
}

void own_block(Segment block, const char* name) {
    const Segment mcb(uint16_t(block.value - 1));
    for (uint16_t i = 0; i < sizeof(MemoryControlBlock::name); ++i) {
        far_memory::write<uint8_t>(mcb, uint16_t(offsetof(MemoryControlBlock, name) + i), uint8_t(*name));
        if (*name) ++name;
    }
    far_memory::write<uint16_t>(mcb, offsetof(MemoryControlBlock, owner), block.value);
}

// Freeing may merge the block with its free neighbours, so each block found
// starts the walk again from the first one. A chain that does not end in
// 'Z' within the guard's count is damaged: the walk stops.
void free_blocks_of(Segment owner) {
    for (;;) {
        Segment block = first_memory_block();
        Segment found;
        for (uint16_t guard = 0; guard < 0x8000 && found.value == 0; ++guard) {
            const uint8_t type = far_memory::read<uint8_t>(block, offsetof(MemoryControlBlock, type));
            if (type != memory_block_type::more && type != memory_block_type::last) return;
            if (far_memory::read<uint16_t>(block, offsetof(MemoryControlBlock, owner)) == owner.value) {
                found = block + 1;
            } else {
                if (type == memory_block_type::last) return;
                const uint16_t size = far_memory::read<uint16_t>(block, offsetof(MemoryControlBlock, paragraphs));
                block = block + uint16_t(1 + size);
            }
        }
        if (found.value == 0 || !free_block(found)) return;
    }
}

}  // namespace dos
