#include "platform/dos.h"
#include "platform/psp.h"

namespace dos {

void terminate_from_psp(Segment psp) {
    FarPtr int20{0, psp};  // DOS puts INT 20h at offset 0 of every PSP
    asm volatile("ljmpw *%0" : : "m"(int20));
    __builtin_unreachable();
}

void stay_resident(Segment psp, uint16_t kept_bytes, void* scratch) {
    for (uint16_t handle = 0; handle < sizeof(Psp::job_file_table); ++handle) {
        if (far_memory::read<uint8_t>(psp, uint16_t(offsetof(Psp, job_file_table) + handle)) != closed_handle)
            close(handle);
    }
    auto* code = static_cast<uint8_t*>(scratch);
    code[0] = 0xCD;
    code[1] = 0x27;
    FarPtr there{static_cast<uint16_t>(near_offset(scratch) + 0x100), psp};
    asm volatile("ljmpw *%0" : : "m"(there), "d"(kept_bytes));
    __builtin_unreachable();
}

}  // namespace dos
