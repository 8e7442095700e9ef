// The BIOS: ROM stubs in segment F000 and the services they trap to.
// Each stub is real code the vectors point at; the host does the work during
// an OUT to a private port and the stub returns with IRET, so a handler that
// chains to a saved BIOS vector gets the BIOS's own behaviour.
#include "machine.h"

#include <algorithm>

namespace emupc {

namespace {

// Writes stub code upwards from ip and leaves ip behind the last byte, so stubs written in a row
// lie back to back. Setting ip starts a new place, and the caller has to keep the places apart.
struct RomWriter {
    Machine& m;
    uint16_t ip;
    RomWriter& bytes(std::initializer_list<uint8_t> bs) {
        for (uint8_t b : bs) m.wr8(Machine::lin(layout::rom_seg, ip++), b);
        return *this;
    }
    // OUT port, AL; IRET: a service done entirely by the host.
    uint16_t service(uint8_t port) {
        uint16_t at = ip;
        bytes({0xE6, port, 0xCF});
        return at;
    }
};

// A standard-function (00h/01h) view of a stored key, or nothing when the key
// exists only for the enhanced functions and the BIOS drops it (unless
// `keeps`, the BIOS that hands them on). The order of the tests is the AT
// BIOS's as Ralf Brown's list and DOSBox's BIOS describe it.
std::optional<uint16_t> for_function(uint16_t code, bool enhanced, bool keeps) {
    uint8_t scan = uint8_t(code >> 8), ch = uint8_t(code);
    if (enhanced || keeps) {
        if (!enhanced && scan == 0xE0) {
            scan = (ch == 0x0D || ch == 0x0A) ? 0x1C : 0x35;
        } else if (!enhanced && ch == 0xE0 && scan != 0) {
            ch = 0;
        } else if (ch == 0xF0 && scan != 0) {
            ch = 0;
        }
        return uint16_t(scan << 8 | ch);
    }
    if (scan == 0xE0) {  // keypad Enter and slash
        scan = (ch == 0x0D || ch == 0x0A) ? 0x1C : 0x35;
    } else if (scan > 0x84 || (ch == 0xF0 && scan != 0)) {
        return std::nullopt;
    } else if (ch == 0xE0 && scan != 0) {  // separate cursor block
        ch = 0;
    }
    return uint16_t(scan << 8 | ch);
}

}  // namespace

void Machine::build_rom() {
    auto set_vector = [&](uint8_t n, uint16_t ip) {
        wr16(n * 4u, ip);
        wr16(n * 4u + 2, layout::rom_seg);
    };
    RomWriter rom{*this, layout::dummy_iret};
    rom.bytes({0xCF});
    for (int n = 0; n < 256; ++n) set_vector(uint8_t(n), layout::dummy_iret);

    // The standard keyboard interrupt entry: read the scancode, let the host
    // apply the event, acknowledge the interrupt controller.
    rom.ip = layout::int9_entry;
    rom.bytes({0x50, 0xE4, 0x60, 0xE6, trap_int9, 0xB0, 0x20, 0xE6, 0x20, 0x58, 0xCF});
    set_vector(0x09, layout::int9_entry);

    rom.ip = 0x1000;
    set_vector(0x10, rom.service(trap_int10));
    set_vector(0x11, rom.service(trap_int11));
    set_vector(0x12, rom.service(trap_int12));
    set_vector(0x15, rom.service(trap_int15));
    set_vector(0x1A, rom.service(trap_int1a));
    set_vector(0x20, rom.service(trap_int20));
    set_vector(0x21, rom.service(trap_int21));
    set_vector(0x27, rom.service(trap_int27));
    // INT 24h: fail the call.
    set_vector(0x24, rom.ip);
    rom.bytes({0xB0, 0x03, 0xCF});

    // INT 16h. Functions 00h and 10h wait until the host hands over a key
    // (BX = 1). Finding none at first, they tell a multitasker (INT 15h AX =
    // 9002h: the keyboard is busy) and then sleep between their looks:
    // interrupts off from the look to the HLT, which STI's one-instruction
    // shadow joins to it, so that the key's interrupt ends the HLT and
    // cannot come before it.
    rom.ip = 0x1100;
    set_vector(0x16, rom.ip);
    rom.bytes({0x80, 0xFC, 0x00, 0x74, 0x08,   // cmp ah,0 ; je wait
               0x80, 0xFC, 0x10, 0x74, 0x03,   // cmp ah,10h ; je wait
               0xE6, trap_int16, 0xCF,         // out ; iret
               0x53, 0xFA,                     // wait: push bx ; cli
               0xE6, trap_int16_wait,          // out
               0x85, 0xDB, 0x75, 0x12,         // test bx,bx ; jnz got
               0x50, 0xB8, 0x02, 0x90,         // push ax ; mov ax,9002h
               0xCD, 0x15, 0x58,               // int 15h ; pop ax
               0xFA,                           // round: cli
               0xE6, trap_int16_wait,          // out
               0x85, 0xDB, 0x75, 0x04,         // test bx,bx ; jnz got
               0xFB, 0xF4, 0xEB, 0xF5,         // sti ; hlt ; jmp round
               0x5B, 0xCF});                   // got: pop bx ; iret

    // INT 8, which only wakes a halted processor here: the timer interrupt
    // as an AT BIOS serves it, in the guest, so that a wait pays for it.
    // The tick count, with its wrap at midnight (1800B0h ticks), then the
    // user's hook INT 1Ch and the end of interrupt.
    rom.ip = 0x1180;
    set_vector(0x08, rom.ip);
    static_assert(bda::ticks_low < 0x80 && bda::ticks_high < 0x80 && bda::midnight < 0x80);
    rom.bytes({0x1E, 0x50,                                 // push ds ; push ax
               0xB8, uint8_t(bda::segment), uint8_t(bda::segment >> 8), 0x8E, 0xD8,  // mov ax,40h ; mov ds,ax
               0xFF, 0x06, uint8_t(bda::ticks_low), 0x00,  // inc word [ticks_low]
               0x75, 0x04,                                 // jnz check
               0xFF, 0x06, uint8_t(bda::ticks_high), 0x00, // inc word [ticks_high]
               0x83, 0x3E, uint8_t(bda::ticks_high), 0x00, 0x18,  // check: cmp word [ticks_high],18h
               0x75, 0x15,                                 // jne user
               0x81, 0x3E, uint8_t(bda::ticks_low), 0x00, 0xB0, 0x00,  // cmp word [ticks_low],0B0h
               0x75, 0x0D,                                 // jne user
               0x31, 0xC0,                                 // xor ax,ax
               0xA3, uint8_t(bda::ticks_low), 0x00,        // mov [ticks_low],ax
               0xA3, uint8_t(bda::ticks_high), 0x00,       // mov [ticks_high],ax
               0xC6, 0x06, uint8_t(bda::midnight), 0x00, 0x01,  // mov byte [midnight],1
               0xCD, 0x1C,                                 // user: int 1Ch
               0xB0, 0x20, 0xE6, 0x20,                     // mov al,20h ; out 20h,al
               0x58, 0x1F, 0xCF});                         // pop ax ; pop ds ; iret

    // Where foreground calls return to, and the prompt's idle loop.
    rom.ip = 0x1200;
    rom_done_ip = rom.ip;
    rom.bytes({0xE6, trap_done, 0xEB, 0xFE});
    rom_idle_ip = rom.ip;
    rom.bytes({0xFB, 0xE6, trap_idle, 0xEB, 0xFC});

    wr8(0xFFFFE, 0xFC);  // model byte: AT
}

void Machine::init_bios_data() {
    set_bda16(bda::equipment, 0x0021);
    set_bda16(bda::memory_kib, 640);
    set_bda16(bda::buffer_head, bda::buffer_slots);
    set_bda16(bda::buffer_tail, bda::buffer_slots);
    if (cfg.buffer_end_words) {
        set_bda16(bda::buffer_start, bda::buffer_slots);
        set_bda16(bda::buffer_end, bda::buffer_slots_end);
    }
    set_bda8(bda::keyboard_type, 0x10);  // enhanced keyboard
    // This has to follow the equipment word, whose display bits it rewrites: 0x0021 stays as it is
    // for mode 3 and becomes 0x0031 for mode 7.
    set_mode(cfg.video_mode, cfg.rows, true);
}

// Changes a flag in the copy the INT pushed, since the stub's IRET would undo a change to the live
// flags. IP and CS lie below that word, hence the 4; extra skips whatever else is on top of them.
void Machine::set_stacked_flag(uint32_t mask, bool on, int extra) {
    uint32_t a = lin(reg16(UC_X86_REG_SS), uint16_t(reg16(UC_X86_REG_SP) + 4 + extra));
    uint16_t f = rd16(a);
    wr16(a, on ? uint16_t(f | mask) : uint16_t(f & ~mask));
}

// --- keyboard -----------------------------------------------------------------

uint16_t Machine::buffer_next(uint16_t at) const {
    uint16_t next = uint16_t(at + 2);
    // Without the buffer's start and end words in the data area the ring has fixed bounds; with
    // them a program may move the buffer by changing the words.
    if (!cfg.buffer_end_words) return next == bda::buffer_slots_end ? bda::buffer_slots : next;
    return next >= bda16(bda::buffer_end) ? bda16(bda::buffer_start) : next;
}

bool Machine::store_key(uint16_t code) {
    uint16_t head = bda16(bda::buffer_head), tail = bda16(bda::buffer_tail);
    uint16_t next = buffer_next(tail);
    // One slot stays free, because head equal to tail already means empty. A full buffer is left
    // unchanged.
    if (next == head) return false;
    set_bda16(tail, code);
    set_bda16(bda::buffer_tail, next);
    return true;
}

void Machine::bios_int9() {
    if (!current_event) return;
    KeyEvent e = *current_event;
    current_event.reset();
    uint8_t f = bda8(bda::shift_flags);
    f = uint8_t(((f | e.set_flags) & ~e.clear_flags) ^ e.toggle_flags);
    set_bda8(bda::shift_flags, f);
    set_bda8(bda::keys_held, uint8_t((bda8(bda::keys_held) | e.set_held) & ~e.clear_held));
    if (e.ctrl_break) {
        const uint16_t start = cfg.buffer_end_words ? bda16(bda::buffer_start) : bda::buffer_slots;
        set_bda16(bda::buffer_head, start);
        set_bda16(bda::buffer_tail, start);
        store_key(0x0000);
    }
    if (e.store && !store_key(e.stored)) ++dropped;  // a BIOS beeps and drops it
}

std::optional<uint16_t> Machine::bios_next_key(bool enhanced, bool remove) {
    for (;;) {
        uint16_t head = bda16(bda::buffer_head);
        if (head == bda16(bda::buffer_tail)) return std::nullopt;
        uint16_t next = buffer_next(head);
        auto k = for_function(bda16(head), enhanced, cfg.standard_reads_keep_enhanced_keys);
        if (!k || remove) set_bda16(bda::buffer_head, next);
        if (k) return k;
    }
}

void Machine::bios_int16(bool waiting) {
    uint16_t ax = reg16(UC_X86_REG_AX);
    uint8_t fn = uint8_t(ax >> 8);
    bool enhanced = fn >= 0x10;
    if (waiting) {
        auto k = bios_next_key(enhanced, true);
        // AX is left alone until a key is there, because the stub's next round takes the function
        // number from AH again.
        if (k) set_reg(UC_X86_REG_AX, *k);
        set_reg(UC_X86_REG_BX, (reg32(UC_X86_REG_EBX) & ~0xFFFFu) | (k ? 1 : 0));
        // With no key stored and no event to come, the stub would go round until the instruction
        // limit.
        if (!k && events.empty()) stop(Stop::blocked);
        return;
    }
    switch (fn) {
    case 0x01: case 0x11: {
        auto k = bios_next_key(enhanced, false);
        if (k) set_reg(UC_X86_REG_AX, *k);
        return set_stacked_flag(Regs::zero_flag, !k);
    }
    case 0x02:
        return set_reg(UC_X86_REG_AX, (ax & 0xFF00) | bda8(bda::shift_flags));
    case 0x12: {
        uint8_t f = bda8(bda::shift_flags), held = bda8(bda::keys_held);
        // Ctrl and Alt move from bits 2 and 3 to bits 0 and 1, and held bit 2 moves to bit 7.
        // Flags 0x0C with held 0x04 give 0x83, so AX is 0x830C.
        uint8_t ext = uint8_t((f & 0x04 ? 0x01 : 0) | (f & 0x08 ? 0x02 : 0) | (held & 0x70) |
                              (held & 0x04 ? 0x80 : 0));
        return set_reg(UC_X86_REG_AX, uint16_t(ext << 8 | f));
    }
    case 0x05:
        return set_reg(UC_X86_REG_AX, (ax & 0xFF00) | (store_key(reg16(UC_X86_REG_CX)) ? 0 : 1));
    default:
        return;  // not a BIOS function: nothing changes
    }
}

// --- system services ------------------------------------------------------------

// INT 15h: of its functions only the multitasker's hooks, answered as a BIOS
// without one answers them (CF = 0, AH = 0: no wait of its own done); the
// rest as unsupported (CF = 1, AH = 86h).
void Machine::bios_int15() {
    const uint16_t ax = reg16(UC_X86_REG_AX);
    const uint8_t fn = uint8_t(ax >> 8);
    if (fn == device_busy || fn == interrupt_complete) {
        if (ax == 0x9002) ++waits_announced;
        set_reg(UC_X86_REG_AX, ax & 0x00FF);
        return set_stacked_flag(Regs::carry_flag, false);
    }
    set_reg(UC_X86_REG_AX, (ax & 0x00FF) | 0x8600);
    set_stacked_flag(Regs::carry_flag, true);
}

// --- timer ----------------------------------------------------------------------

void Machine::tick() {
    uint32_t t = uint32_t(bda16(bda::ticks_low)) | uint32_t(bda16(bda::ticks_high)) << 16;
    // The count runs from 0 to 0x1800AF, one day of ticks, and then starts over.
    if (++t >= 0x1800B0) {
        t = 0;
        set_bda8(bda::midnight, 1);
    }
    set_bda16(bda::ticks_low, uint16_t(t));
    set_bda16(bda::ticks_high, uint16_t(t >> 16));
}

void Machine::bios_int1a() {
    switch (reg16(UC_X86_REG_AX) >> 8) {
    case 0x00:
        set_reg(UC_X86_REG_CX, bda16(bda::ticks_high));
        set_reg(UC_X86_REG_DX, bda16(bda::ticks_low));
        set_reg(UC_X86_REG_AX, (reg16(UC_X86_REG_AX) & 0xFF00) | bda8(bda::midnight));
        // Reading the time clears the midnight flag, so one caller alone gets to see it.
        set_bda8(bda::midnight, 0);
        return;
    case 0x01:
        set_bda16(bda::ticks_high, reg16(UC_X86_REG_CX));
        set_bda16(bda::ticks_low, reg16(UC_X86_REG_DX));
        set_bda8(bda::midnight, 0);
        return;
    default:
        return set_stacked_flag(Regs::carry_flag, true);
    }
}

// --- video ----------------------------------------------------------------------

uint32_t Machine::page_base(int page) const {
    // Mode and page size come from the data area, so set_mode has to store both before anything is
    // drawn.
    return (bda8(bda::video_mode) == 7 ? 0xB0000u : 0xB8000u) + uint32_t(page & 7) * bda16(bda::page_bytes);
}

uint32_t Machine::cell(int page, int row, int col) const {
    return page_base(page) + uint32_t(row * cols() + col) * 2;
}

void Machine::set_mode(uint8_t mode, int rows_, bool clear) {
    if (mode != 7) mode = 3;
    rows_ = std::clamp(rows_, 1, 50);
    set_bda8(bda::video_mode, mode);
    set_bda16(bda::screen_columns, 80);
    // Pages are rounded up to 4 KiB: 25 rows need 4000 bytes and get 4096, 50 rows need 8000 and
    // get 8192.
    set_bda16(bda::page_bytes, uint16_t((rows_ * 160 + 0xFFF) & ~0xFFF));
    set_bda16(bda::page_start, 0);
    for (int p = 0; p < 8; ++p) set_bda16(bda::cursor_position(p), 0);
    set_bda16(bda::cursor_shape, mode == 7 ? 0x0B0C : 0x0607);
    set_bda8(bda::active_page, 0);
    set_bda16(bda::crtc_port, mode == 7 ? 0x3B4 : 0x3D4);
    set_bda8(bda::last_row, uint8_t(rows_ - 1));
    set_bda16(bda::character_height, rows_ > 25 ? 8 : 16);
    set_bda16(bda::equipment, uint16_t((bda16(bda::equipment) & ~0x30) | (mode == 7 ? 0x30 : 0x20)));
    // Clearing fills all eight pages with blanks of attribute 07; without it the old contents
    // stay.
    if (clear)
        for (int p = 0; p < 8; ++p)
            for (int i = 0; i < rows_ * 80; ++i) wr16(page_base(p) + 2u * i, 0x0720);
}

void Machine::select_page(int page) {
    set_bda8(bda::active_page, uint8_t(page & 7));
    set_bda16(bda::page_start, uint16_t((page & 7) * bda16(bda::page_bytes)));
}

void Machine::scroll(int page, int top, int left, int bottom, int right, int lines, uint8_t attr, bool up) {
    bottom = std::min(bottom, rows() - 1);
    right = std::min(right, cols() - 1);
    if (top > bottom || left > right) return;
    int height = bottom - top + 1;
    // A count of 0, or one above the height, clears the window: with lines equal to height every
    // source row falls outside it.
    if (lines <= 0 || lines > height) lines = height;
    for (int i = 0; i < height; ++i) {
        // Rows are done in the direction of the scroll, so a source row is read before it is
        // overwritten. Scrolling rows 0 to 24 up by one copies row 1 to 0 first and blanks row 24
        // last.
        int row = up ? top + i : bottom - i;
        int from = up ? row + lines : row - lines;
        bool inside = up ? from <= bottom : from >= top;
        for (int c = left; c <= right; ++c)
            wr16(cell(page, row, c), inside ? rd16(cell(page, from, c)) : uint16_t(attr << 8 | 0x20));
    }
}

void Machine::teletype(uint8_t ch, int page) {
    page &= 7;
    uint16_t pos = bda16(bda::cursor_position(page));
    int row = pos >> 8, col = pos & 0xFF;
    switch (ch) {
    case 0x07: break;
    case 0x08: if (col > 0) --col; break;
    case 0x0A: ++row; break;
    case 0x0D: col = 0; break;
    default:
        // The character alone is written; the cell keeps its attribute.
        wr8(cell(page, row, col), ch);
        if (++col >= cols()) {
            col = 0;
            ++row;
        }
    }
    if (row >= rows()) {
        row = rows() - 1;
        // The new bottom row takes the attribute of the cell under the cursor there, read before
        // the rows move.
        scroll(page, 0, 0, row, cols() - 1, 1, rd8(cell(page, row, col) + 1), true);
    }
    set_bda16(bda::cursor_position(page), uint16_t(row << 8 | col));
}

void Machine::bios_int10() {
    Regs r = regs();
    uint8_t ah = r.ah(), al = r.al(), bh = uint8_t(r.ebx >> 8), bl = uint8_t(r.ebx);
    auto cursor_of = [&](int page) { return bda16(bda::cursor_position(page)); };
    // Characters from the cursor on, the cursor staying where it is.
    auto write_run = [&](bool with_attr) {
        uint16_t pos = cursor_of(bh);
        uint32_t a = cell(bh, pos >> 8, pos & 0xFF);
        // The cell one row past the last marks the end of the page. A run goes on into the next
        // row but stops here, however large CX is.
        uint32_t end = cell(bh, rows(), 0);
        for (uint16_t i = 0; i < r.cx() && a < end; ++i, a += 2) {
            wr8(a, al);
            if (with_attr) wr8(a + 1, bl);
        }
    };
    switch (ah) {
    // Bit 7 of AL asks to keep the screen: 0x83 sets mode 3 without clearing.
    case 0x00: return set_mode(al & 0x7F, 25, !(al & 0x80));
    case 0x01: return set_bda16(bda::cursor_shape, r.cx());
    case 0x02: return set_bda16(bda::cursor_position(bh), r.dx());
    case 0x03:
        set_reg(UC_X86_REG_DX, cursor_of(bh));
        return set_reg(UC_X86_REG_CX, bda16(bda::cursor_shape));
    case 0x05: return select_page(al);
    case 0x06: case 0x07:
        // BH is the attribute for the blank rows here, not a page, so the active page is scrolled.
        return scroll(bda8(bda::active_page), r.cx() >> 8, r.cx() & 0xFF, r.dx() >> 8, r.dx() & 0xFF, al, bh, ah == 0x06);
    case 0x08: {
        uint16_t pos = cursor_of(bh);
        return set_reg(UC_X86_REG_AX, rd16(cell(bh, pos >> 8, pos & 0xFF)));
    }
    case 0x09: return write_run(true);
    case 0x0A: return write_run(false);
    case 0x0E: return teletype(al, bh);
    case 0x0F:
        // 80 columns in mode 3 give 0x5003.
        set_reg(UC_X86_REG_AX, uint16_t(cols() << 8 | bda8(bda::video_mode)));
        return set_reg(UC_X86_REG_BX, uint16_t(bda8(bda::active_page) << 8 | bl));
    case 0x11:
        if (al == 0x30) {
            set_reg(UC_X86_REG_CX, bda16(bda::character_height));
            set_reg(UC_X86_REG_DX, (r.dx() & 0xFF00) | uint8_t(rows() - 1));
        }
        return;
    case 0x12:
        if (bl == 0x10) {
            set_reg(UC_X86_REG_BX, uint16_t((bda8(bda::video_mode) == 7 ? 0x0100 : 0) | 0x03));
            set_reg(UC_X86_REG_CX, 0x0009);
        }
        return;
    case 0x1A:
        if (al == 0x00) {
            // AL = 1Ah tells the caller that the function exists.
            set_reg(UC_X86_REG_AX, (r.ax() & 0xFF00) | 0x1A);
            set_reg(UC_X86_REG_BX, bda8(bda::video_mode) == 7 ? 0x0007 : 0x0008);
        }
        return;
    default:
        // The call is noted for the host and the registers stay as they were.
        unsupported.push_back("INT 10h AH=" + std::to_string(ah));
    }
}

}  // namespace emupc
