#include "common/removal.h"
#include "common/console.h"
#include "common/going_resident.h"
#include "platform/bios_data.h"
#include "platform/dos.h"
#include "platform/interrupts.h"
#include "platform/psp.h"

namespace removal {
namespace {

// Where a far pointer to a hook's entry lies: the vector table, or a cell.
struct Link {
    Segment segment;
    uint16_t offset;
};

// False when the chain of hook.vector does not lead to the copy at a place
// it can be unlinked from; interrupts are off.
bool find_link(const Copy& copy, const Hook& hook, Link& link) {
    const FarPtr entry{hook.entry, copy.segment};
    const FarPtr top = vector_table::read(hook.vector);
    if (top == entry) {
        link = {vector_table_segment, vector_offset(hook.vector)};
        return true;
    }
    const uint16_t cell = copy.other.cell_for(hook.vector);
    if (!copy.other.resident() || top.segment != copy.other.segment || cell == 0) return false;
    if (far_memory::read_far_ptr(copy.other.segment, cell) != entry) return false;
    link = {copy.other.segment, cell};
    return true;
}

constexpr char hex_digits[] = "0123456789ABCDEF";
constexpr char another_program[] = "another program$";

[[noreturn]] void refuse(const Copy& copy, uint8_t vector, Segment holder) {
    char name[] = "INT 00h$";
    name[4] = hex_digits[vector >> 4];
    name[5] = hex_digits[vector & 0x0F];
    print_message(name);
    print_message(" was hooked after $");
    print_message(copy.name);
    print_message(" by $");
    print_message(copy.other.resident() && holder == copy.other.segment ? copy.other_name : another_program);
    print_message(".\r\nRemove that one first; $");
    print_message(copy.name);
    exit_with_error(" stays in memory.\r\n$");
}

}  // namespace

void remove(const Copy& copy, const Hook* hooks, uint8_t count, const char* removed) {
    Link links[most_hooks];
    // No hook may change between the test and the unlinking, and no
    // interrupt may find a chain half unlinked.
    interrupts::disable();
    for (uint8_t i = 0; i < count; ++i) {
        if (!find_link(copy, hooks[i], links[i])) {
            const Segment holder = vector_table::read(hooks[i].vector).segment;
            interrupts::enable();
            refuse(copy, hooks[i].vector, holder);
        }
    }
    for (uint8_t i = 0; i < count; ++i)
        far_memory::write_far_ptr(links[i].segment, links[i].offset,
                                  far_memory::read_far_ptr(copy.segment, hooks[i].previous_cell));
    interrupts::enable();

    // The environment went at installation. The copy's own block is freed
    // directly: the walk of the arena may not reach upper memory, where
    // LH or the copy itself can have put it.
    const Segment owner = going_resident::owner_of(copy.segment);
    dos::free_block(owner);
    dos::free_blocks_of(owner);
    exit_with_message(removed);
}

}  // namespace removal
