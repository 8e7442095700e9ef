#include "common/going_resident.h"
#include "common/resident_header.h"

namespace going_resident {

uint8_t prepare() {
    dos::free_block(Segment(far_memory::read<uint16_t>(psp_segment(), offsetof(Psp, environment_segment))));
    const uint8_t options = resident_header.option_byte;
    resident_header.resident_segment = 0;
    resident_header.option_byte = 0;
    return options;
}

namespace {

// Function 48h from upper memory alone, the link state and the strategy put
// back as they were. 0 when there is none or not enough.
Segment allocate_upper(uint16_t paragraphs) {
    // Before DOS 5 there is no upper memory to link, and an older DOS need
    // not refuse the functions it lacks with the carry flag.
    if (dos::version().major < 5) return {};
    const DosResult linked = dos::upper_memory_linked();
    if (!linked.ok || !dos::link_upper_memory(true)) return {};
    const uint16_t strategy = dos::allocation_strategy();
    dos::set_allocation_strategy(dos::strategy::upper_only_first_fit);
    const DosResult block = dos::allocate(paragraphs);
    dos::set_allocation_strategy(strategy);
    dos::link_upper_memory(linked.value != 0);
    if (!block.ok) return {};
    // A DOS that took the strategy for first fit anywhere gave a low block:
    // the image itself is as good there, and costs nothing more.
    if (block.value < upper_memory_start.value) {
        dos::free_block(Segment(block.value));
        return {};
    }
    return Segment(block.value);
}

}  // namespace

ResidentHome find_home(const char* name, uint16_t copied_bytes, uint16_t resident_bytes, bool keep_low) {
    const Segment block = keep_low ? Segment() : allocate_upper(static_cast<uint16_t>((resident_bytes + 15u) / 16u));
    if (block.value != 0) {
        far_memory::copy_to(block, 0, &resident_header, copied_bytes);
        dos::own_block(block, name);
        return {block, true};
    }
    // The copy lies 0A0h bytes below this image and overlaps it: the
    // ascending copy reads every byte before it is overwritten.
    const Segment low = psp_segment() + low_copy_paragraphs;
    far_memory::copy_to(low, 0, &resident_header, copied_bytes);
    return {low, false};
}

Segment owner_of(Segment copy) {
    // In front of a low copy lies no block header but the PSP's far call
    // into DOS (INT 21h, RETF at 50h), which matches neither type.
    const Segment mcb(uint16_t(copy.value - 1));
    const uint8_t type = far_memory::read<uint8_t>(mcb, offsetof(MemoryControlBlock, type));
    if ((type == memory_block_type::more || type == memory_block_type::last) &&
        far_memory::read<uint16_t>(mcb, offsetof(MemoryControlBlock, owner)) == copy.value)
        return copy;
    return Segment(uint16_t(copy.value - low_copy_paragraphs));
}

}  // namespace going_resident
