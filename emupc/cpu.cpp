// The CPU side of the machine: Unicorn set-up, the per-instruction hook that
// drives the clock, keyboard interrupts and instruction bounds, and the
// vectoring of interrupts through the interrupt vector table.
//
// Unicorn facts this relies on (Unicorn 2.0.1, 16-bit mode):
// - uc_emu_start's begin is the linear address CS * 16 + IP (it derives IP
//   from CS), not IP.
// - uc_emu_stop from a code hook stops before that instruction executes, with
//   every register exact, so an interrupt can be entered there and the run
//   resumed; writing IP from a code hook does not redirect execution.
// - The interrupt hook sees IP after the INT instruction and may load CS:IP.
// - HLT ends uc_emu_start.
// - Reading IP inside a code or memory hook, or after uc_emu_stop from a code
//   hook, gives the linear address (truncated) rather than IP; subtracting
//   CS * 16 gives IP. In the interrupt hook IP is right.
#include "machine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <unistd.h>

namespace emupc {

namespace {

void code_hook(uc_engine*, uint64_t addr, uint32_t, void* m) { static_cast<Machine*>(m)->on_code(addr); }
void intr_hook(uc_engine*, uint32_t intno, void* m) { static_cast<Machine*>(m)->on_interrupt(intno); }
void out_hook(uc_engine*, uint32_t port, int, uint32_t value, void* m) { static_cast<Machine*>(m)->on_out(port, value); }
uint32_t in_hook(uc_engine*, uint32_t port, int, void* m) { return static_cast<Machine*>(m)->on_in(port); }
bool write_hook_fn(uc_engine*, uc_mem_type, uint64_t addr, int size, int64_t, void* m) {
    static_cast<Machine*>(m)->on_write(addr, size);
    return true;
}

void read_hook_fn(uc_engine*, uc_mem_type, uint64_t addr, int size, int64_t, void* m) {
    static_cast<Machine*>(m)->on_read(addr, size);
}

std::string hex4(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "%04X", v & 0xFFFF);
    return b;
}

constexpr uint32_t flag_tf = 0x0100, flag_if = 0x0200;

}  // namespace

Machine::Machine(const Config& c) : cfg(c), dos_major(c.dos_major), dos_minor(c.dos_minor) {
    mem = static_cast<uint8_t*>(std::aligned_alloc(4096, layout::memory_size));
    std::memset(mem, 0, layout::memory_size);
    if (uc_open(UC_ARCH_X86, UC_MODE_16, &uc) != UC_ERR_OK)
        throw std::runtime_error("emupc: cannot open Unicorn");
    uc_mem_map_ptr(uc, 0, layout::memory_size, UC_PROT_ALL, mem);
    uc_hook_add(uc, &hooks_[0], UC_HOOK_CODE, reinterpret_cast<void*>(code_hook), this, 1, 0);
    uc_hook_add(uc, &hooks_[1], UC_HOOK_INTR, reinterpret_cast<void*>(intr_hook), this, 1, 0);
    uc_hook_add(uc, &hooks_[2], UC_HOOK_INSN, reinterpret_cast<void*>(out_hook), this, 1, 0, UC_X86_INS_OUT);
    uc_hook_add(uc, &hooks_[3], UC_HOOK_INSN, reinterpret_cast<void*>(in_hook), this, 1, 0, UC_X86_INS_IN);
    next_tick = cfg.instructions_per_tick;
    // EMUPC_TRACE=n prints the first n instructions executed (for debugging).
    if (const char* t = std::getenv("EMUPC_TRACE")) trace_left = std::strtoull(t, nullptr, 10);
    build_rom();
    init_bios_data();
    init_dos();
    set_watch(cfg.watch_writes);
}

Machine::~Machine() {
    for (auto& [h, f] : handles) ::close(f.fd);
    uc_close(uc);
    std::free(mem);
    std::error_code ignored;
    std::filesystem::remove_all(files.folder(), ignored);
}

void Machine::host_wrote(uint32_t a, uint32_t n) {
    if (n) uc_ctl_remove_cache(uc, uint64_t(a), uint64_t(a) + n);
}

uint16_t Machine::reg16(int r) const { return uint16_t(reg32(r)); }

uint32_t Machine::reg32(int r) const {
    uint64_t v = 0;  // wide enough for any register Unicorn writes back
    uc_reg_read(uc, r, &v);
    return uint32_t(v);
}

void Machine::set_reg(int r, uint32_t v) {
    uint64_t w = v;
    uc_reg_write(uc, r, &w);
}

Regs Machine::regs() const {
    Regs r;
    r.eax = reg32(UC_X86_REG_EAX); r.ebx = reg32(UC_X86_REG_EBX);
    r.ecx = reg32(UC_X86_REG_ECX); r.edx = reg32(UC_X86_REG_EDX);
    r.esi = reg32(UC_X86_REG_ESI); r.edi = reg32(UC_X86_REG_EDI);
    r.ebp = reg32(UC_X86_REG_EBP); r.esp = reg32(UC_X86_REG_ESP);
    r.cs = reg16(UC_X86_REG_CS); r.ip = reg16(UC_X86_REG_IP); r.ss = reg16(UC_X86_REG_SS);
    r.ds = reg16(UC_X86_REG_DS); r.es = reg16(UC_X86_REG_ES);
    r.fs = reg16(UC_X86_REG_FS); r.gs = reg16(UC_X86_REG_GS);
    r.eflags = reg32(UC_X86_REG_EFLAGS);
    return r;
}

void Machine::set_regs(const Regs& r) {
    set_reg(UC_X86_REG_EAX, r.eax); set_reg(UC_X86_REG_EBX, r.ebx);
    set_reg(UC_X86_REG_ECX, r.ecx); set_reg(UC_X86_REG_EDX, r.edx);
    set_reg(UC_X86_REG_ESI, r.esi); set_reg(UC_X86_REG_EDI, r.edi);
    set_reg(UC_X86_REG_EBP, r.ebp); set_reg(UC_X86_REG_ESP, r.esp);
    set_reg(UC_X86_REG_SS, r.ss); set_reg(UC_X86_REG_DS, r.ds);
    set_reg(UC_X86_REG_ES, r.es); set_reg(UC_X86_REG_FS, r.fs);
    set_reg(UC_X86_REG_GS, r.gs); set_reg(UC_X86_REG_CS, r.cs);
    set_reg(UC_X86_REG_IP, r.ip); set_reg(UC_X86_REG_EFLAGS, r.eflags | 0x2);
}

void Machine::push16(uint16_t v) {
    uint16_t sp = uint16_t(reg16(UC_X86_REG_SP) - 2);
    set_reg(UC_X86_REG_ESP, (reg32(UC_X86_REG_ESP) & 0xFFFF0000u) | sp);
    wr16(lin(reg16(UC_X86_REG_SS), sp), v);
}

void Machine::vector_to(uint8_t n) {
    uint32_t flags = reg32(UC_X86_REG_EFLAGS);
    push16(uint16_t(flags));
    push16(reg16(UC_X86_REG_CS));
    push16(reg16(UC_X86_REG_IP));
    set_reg(UC_X86_REG_EFLAGS, flags & ~(flag_if | flag_tf));
    set_reg(UC_X86_REG_CS, rd16(n * 4u + 2));
    set_reg(UC_X86_REG_IP, rd16(n * 4u));
    if_known_dirty = true;
}

void Machine::stop(Stop why) {
    stop_reason = why;
    uc_emu_stop(uc);
}

bool Machine::irq_due() const { return !events.empty() && events.front().second <= now(); }

void Machine::recompute_next_check() {
    // The instruction count at which emulated time reaches t.
    auto at = [this](uint64_t t) { return std::max(t, now()) - slept; };
    uint64_t n = bound;
    if (cfg.instructions_per_tick) n = std::min(n, at(next_tick));
    if (!events.empty()) n = std::min(n, at(events.front().second));
    next_check = n;
}

// Called before every instruction; kept to a counter, one memory read and a
// compare except when something is due.
void Machine::on_code(uint64_t addr) {
    if (stop_reason != Stop::none) return;
    if (pushed_flags_at) {
        wr16(pushed_flags_at, uint16_t(rd16(pushed_flags_at) | 0xF000));
        pushed_flags_at = 0;
    }
    if (if_known_dirty) {
        if_on = reg32(UC_X86_REG_EFLAGS) & flag_if;
        if_known_dirty = false;
    }
    bool shadow = shadow_next;
    if (icount >= next_check) {
        // Should the CPU stop here, this is where it resumes.
        resume_ip = uint16_t(addr - (uint32_t(reg16(UC_X86_REG_CS)) << 4));
        if (icount >= bound) return stop(Stop::limit);
        while (cfg.instructions_per_tick && now() >= next_tick) {
            tick();
            next_tick += cfg.instructions_per_tick;
        }
        // Interrupts are taken at a boundary with IF set, but not right
        // after an STI that set it, nor after a load of SS.
        if (irq_due() && if_on && !shadow) {
            cli_run = 0;  // IF was set at this boundary, whatever the handler does next
            cli_own_run = 0;
            return stop(Stop::irq);
        }
        recompute_next_check();
    }
    ++icount;
    if (trace_left) {
        --trace_left;
        uint16_t cs = reg16(UC_X86_REG_CS);
        std::fprintf(stderr, "emupc %llu: %04X:%04X if=%d\n", (unsigned long long)icount, cs,
                     unsigned(addr - (uint32_t(cs) << 4)) & 0xFFFF, int(if_on));
    }
    const bool own = addr >= own_first && addr < own_end;
    measure.own_instructions += own;
    if (if_on) {
        cli_run = 0;
        cli_own_run = 0;
    } else {
        if (++cli_run > measure.longest_interrupts_off) measure.longest_interrupts_off = cli_run;
        cli_own_run += own;
        if (cli_own_run > measure.own_interrupts_off) measure.own_interrupts_off = cli_own_run;
    }
    // Instructions that may change IF: read the flags again before the next.
    uint8_t op = rd8(uint32_t(addr));
    shadow_next = false;
    switch (op) {
    case 0xFB: shadow_next = !if_on; if_known_dirty = true; break;           // STI
    case 0xFA: case 0x9D: case 0xCF: case 0xCC: case 0xCD: case 0xCE:          // CLI POPF IRET INT
        if_known_dirty = true; break;
    case 0x66: {
        uint8_t next = rd8(uint32_t(addr) + 1);
        if (next == 0x9D || next == 0xCF) if_known_dirty = true;
        break;
    }
    case 0x9C:                                                                 // PUSHF
        if (cfg.flags_of_8086) pushed_flags_at = lin(reg16(UC_X86_REG_SS), uint16_t(reg16(UC_X86_REG_SP) - 2));
        break;
    case 0x17: shadow_next = true; break;                                      // POP SS
    case 0x8E: shadow_next = (rd8(uint32_t(addr) + 1) & 0x38) == 0x10; break;  // MOV SS
    default: break;
    }
}

void Machine::on_interrupt(uint32_t intno) {
    uint16_t cs = reg16(UC_X86_REG_CS), ip = reg16(UC_X86_REG_IP);
    uint32_t at = lin(cs, ip);
    bool software = (rd8(at - 2) == 0xCD && rd8(at - 1) == intno) ||
                    (intno == 3 && rd8(at - 1) == 0xCC) || (intno == 4 && rd8(at - 1) == 0xCE);
    if (!software) {
        fault = "CPU exception " + std::to_string(intno) + " at " + hex4(cs) + ":" + hex4(ip);
        return stop(Stop::fault);
    }
    vector_to(uint8_t(intno));
}

void Machine::on_out(uint32_t port, uint32_t value) {
    uint8_t v = uint8_t(value);
    switch (port) {
    case 0x42:
        port_log.push_back({uint16_t(port), v, icount});
        pit2_divisor = pit2_high_next ? uint16_t((pit2_divisor & 0x00FF) | v << 8)
                                      : uint16_t((pit2_divisor & 0xFF00) | v);
        pit2_high_next = !pit2_high_next;
        return;
    case 0x43:
        port_log.push_back({uint16_t(port), v, icount});
        if ((v & 0xC0) == 0x80) pit2_high_next = false;
        return;
    case 0x61: {
        port_log.push_back({uint16_t(port), v, icount});
        bool was_on = (port61 & 3) == 3, on = (v & 3) == 3;
        if (on && !was_on) beeps.push_back({pit2_divisor, icount, 0, port61, 0});
        if (!on && was_on && !beeps.empty() && !beeps.back().off_at) {
            beeps.back().off_at = icount;
            beeps.back().after = v;
        }
        port61 = v;
        return;
    }
    case trap_int9: return bios_int9();
    case trap_int10: return bios_int10();
    case trap_int11: return set_reg(UC_X86_REG_AX, bda16(bda::equipment));
    case trap_int12: return set_reg(UC_X86_REG_AX, bda16(bda::memory_kib));
    case trap_int15: return bios_int15();
    case trap_int16: return bios_int16(false);
    case trap_int16_wait: return bios_int16(true);
    case trap_int1a: return bios_int1a();
    case trap_int20: return dos_terminate(0, Ending::terminated, 0);
    case trap_int21: return dos_int21();
    case trap_int27: {
        uint32_t keep = (uint32_t(reg16(UC_X86_REG_DX)) + 15) >> 4;
        return dos_terminate(0, Ending::stayed_resident, uint16_t(std::max<uint32_t>(keep, 6)));
    }
    case trap_done: return stop(Stop::done);
    case trap_idle:
        if (events.empty()) return stop(Stop::done);
        // Nothing runs at the prompt: let time pass up to the next event.
        slept += std::max(events.front().second, now()) - now();
        next_check = icount;
        return;
    default: return;
    }
}

uint32_t Machine::on_in(uint32_t port) {
    switch (port) {
    case 0x60: return last_scancode;
    case 0x61: return port61;
    case 0x64: return 0x1C;
    case 0x21: return 0x00;
    default: return 0xFF;
    }
}

void Machine::on_write(uint64_t addr, int size) {
    uint32_t a = uint32_t(addr);
    uint32_t last = a + uint32_t(size > 0 ? size - 1 : 0);
    if (a < layout::memory_size && last < layout::memory_size && allowed[a >> 4] && allowed[last >> 4]) return;
    if (strays.size() < 10000) {
        uint16_t cs = reg16(UC_X86_REG_CS);  // IP reads back as the linear address here
        strays.push_back({a, size, cs, uint16_t(reg16(UC_X86_REG_IP) - (cs << 4))});
    }
}

void Machine::set_watch(bool on) {
    if (on == watching) return;
    watching = on;
    if (on) {
        rebuild_allowed();
        uc_hook_add(uc, &write_hook, UC_HOOK_MEM_WRITE, reinterpret_cast<void*>(write_hook_fn), this, 1, 0);
    } else {
        uc_hook_del(uc, write_hook);
    }
}

void Machine::watch_reads(uint32_t first, uint32_t last) {
    if (read_hook) uc_hook_del(uc, read_hook);
    read_hook = 0;
    read_log.clear();
    if (last >= first)
        uc_hook_add(uc, &read_hook, UC_HOOK_MEM_READ, reinterpret_cast<void*>(read_hook_fn), this, first, last);
}

void Machine::on_read(uint64_t addr, int size) {
    if (read_log.size() >= 100000) return;
    uint16_t cs = reg16(UC_X86_REG_CS);  // IP reads back as the linear address here
    read_log.push_back({uint32_t(addr), size, cs, uint16_t(reg16(UC_X86_REG_IP) - (cs << 4))});
}

void Machine::rebuild_allowed() {
    allowed.assign(layout::memory_size >> 4, 0);
    auto mark = [&](uint32_t first_para, uint32_t paras) {
        for (uint32_t p = first_para; p < first_para + paras && p < allowed.size(); ++p) allowed[p] = 1;
    };
    mark(0, 0x50);  // vector table and BIOS data area
    mark(layout::fore_stack_seg, layout::fore_stack_top >> 4);
    mark(layout::scratch_seg, layout::scratch_paragraphs);
    mark(0xB000, 0x1800);  // video memory of every page in modes 3 and 7
    for (const Block& b : blocks()) {
        bool resident = std::any_of(residents.begin(), residents.end(),
                                    [&](const ResidentProgram& r) { return r.psp == b.owner; });
        if (b.owner != 0 && (b.owner == cur_psp || resident)) mark(b.seg, b.size);
        // A program may name its own blocks and give them away (to
        // themselves, as a resident part in upper memory does).
        if (b.owner != 0 && b.owner == cur_psp) mark(b.mcb, 1);
    }
}

Stop Machine::execute(uint64_t max_instructions) {
    uint64_t start = icount, start_time = now();
    bound = icount + max_instructions;
    measure = {};
    cli_run = 0;
    cli_own_run = 0;
    if_known_dirty = true;
    shadow_next = false;
    for (;;) {
        stop_reason = Stop::none;
        recompute_next_check();
        uc_err e = uc_emu_start(uc, lin(reg16(UC_X86_REG_CS), reg16(UC_X86_REG_IP)), layout::memory_size, 0, 0);
        if (stop_reason == Stop::irq || stop_reason == Stop::limit) set_reg(UC_X86_REG_IP, resume_ip);
        if (stop_reason == Stop::none) {
            uint16_t cs = reg16(UC_X86_REG_CS), ip = reg16(UC_X86_REG_IP);
            if (e != UC_ERR_OK) {
                fault = std::string(uc_strerror(e)) + " at " + hex4(cs) + ":" + hex4(ip);
                stop_reason = Stop::fault;
            } else if (rd8(lin(cs, ip) - 1) == 0xF4) {
                // HLT: the processor sleeps, executing nothing, until the
                // next interrupt: the next timer tick's or key event's,
                // whichever falls due first. With no key event left to
                // come, or interrupts off, nothing the machine waits for can
                // come: a tick would only wake it to sleep again.
                if_on = reg32(UC_X86_REG_EFLAGS) & flag_if;
                if (events.empty() || !if_on) {
                    stop_reason = Stop::blocked;
                } else {
                    const bool timer = cfg.instructions_per_tick && next_tick < events.front().second;
                    const uint64_t wake = timer ? next_tick : events.front().second;
                    slept += std::max(wake, now()) - now();
                    if (icount >= bound) {
                        stop_reason = Stop::limit;
                    } else if (timer) {
                        // This tick is the timer interrupt's to count.
                        next_tick += cfg.instructions_per_tick;
                        vector_to(8);
                        continue;
                    } else {
                        stop_reason = Stop::irq;
                    }
                }
            } else {
                fault = "emulation stopped at " + hex4(cs) + ":" + hex4(ip);
                stop_reason = Stop::fault;
            }
        }
        if (stop_reason == Stop::irq) {
            current_event = events.front().first;
            last_scancode = current_event->scancode;
            events.pop_front();
            vector_to(9);
            continue;
        }
        break;
    }
    measure.instructions = icount - start;
    measure.elapsed = now() - start_time;
    switch (stop_reason) {
    case Stop::limit: failure = "instruction limit reached"; break;
    case Stop::blocked: failure = "waiting for a key that cannot come"; break;
    case Stop::fault: failure = fault; break;
    case Stop::program_end: failure = "the program ended"; break;
    default: failure.clear(); break;
    }
    return stop_reason;
}

Stop Machine::foreground_call(uint8_t n, const Regs& in, uint64_t max_instructions, Regs* out) {
    Regs r = in;
    r.ss = layout::fore_stack_seg;
    // A real-mode stack is SS:SP alone; ESP's upper half is the caller's.
    r.esp = (in.esp & 0xFFFF0000u) | layout::fore_stack_top;
    set_regs(r);
    // As if the foreground had executed INT n from the return stub.
    set_reg(UC_X86_REG_CS, layout::rom_seg);
    set_reg(UC_X86_REG_IP, rom_done_ip);
    vector_to(n);
    Stop s = execute(max_instructions);
    if (s == Stop::done && out) *out = regs();
    return s;
}

}  // namespace emupc
