// The machine behind emupc::Pc: CPU, memory, the BIOS and DOS services the
// ROM stubs trap to. Split over cpu.cpp (run loop, vectoring, hooks),
// bios.cpp (ROM, keyboard, video, timer) and dos.cpp (loader, arena, files).
#pragma once

#include "pc.h"

#include <unicorn/unicorn.h>

#include <deque>
#include <map>

namespace emupc {

// Memory map of the emulated PC.
namespace layout {
inline constexpr uint32_t memory_size = 0x110000;      // 1 MiB + the 64 KiB above
inline constexpr uint16_t fore_stack_seg = 0x0050;     // foreground stack 0500..0FFF
inline constexpr uint16_t fore_stack_top = 0x0B00;
inline constexpr uint16_t scratch_seg = 0x0100;        // 1000..1FFF
inline constexpr uint16_t scratch_paragraphs = 0x100;
inline constexpr uint16_t first_mcb = 0x0200;          // arena 2000..9FFFF
inline constexpr uint16_t arena_end = 0xA000;
// With upper memory: the last paragraph of conventional memory holds the
// control block that links the upper memory arena into the chain (DOS's
// own, owner 8, over the video memory and the ROMs up to it), and the upper
// memory arena starts at D000h.
inline constexpr uint16_t upper_link_mcb = 0x9FFF;
inline constexpr uint16_t upper_mcb = 0xD000;
inline constexpr uint16_t upper_end = 0xF000;
inline constexpr uint16_t dos_owner = 0x0008;
inline constexpr uint16_t rom_seg = 0xF000;
inline constexpr uint16_t int9_entry = 0xE987;
inline constexpr uint16_t dummy_iret = 0xFF53;
// DOS's list of lists (INT 21h 52h) in the ROM segment: only the word in
// front of it, the first memory control block's segment, is modelled.
inline constexpr uint16_t dos_lists = 0x1302;
}  // namespace layout

// Private I/O ports through which the ROM stubs reach the host.
enum TrapPort : uint8_t {
    trap_int10 = 0xE0, trap_int11, trap_int12, trap_int15, trap_int16, trap_int16_wait,
    trap_int1a, trap_int20, trap_int21, trap_int27, trap_int9, trap_done, trap_idle,
};

// INT 15h AH = 90h and 91h: the hooks through which a BIOS tells a
// multitasker that it waits for a device and that the device's interrupt
// came.
inline constexpr uint8_t device_busy = 0x90, interrupt_complete = 0x91;

// Why the CPU stopped.
enum class Stop { none, done, irq, program_end, limit, blocked, fault };

struct OpenFile {
    int fd = -1;
    uint16_t owner = 0;
    bool writable = false, readable = false;
};

class Machine {
public:
    explicit Machine(const Config& c);
    ~Machine();

    // --- memory ---
    uint8_t* mem = nullptr;
    static uint32_t lin(uint16_t seg, uint16_t off) { return (uint32_t(seg) << 4) + off; }
    uint8_t rd8(uint32_t a) const { return mem[a % layout::memory_size]; }
    uint16_t rd16(uint32_t a) const { return uint16_t(rd8(a) | rd8(a + 1) << 8); }
    void wr8(uint32_t a, uint8_t v) { mem[a % layout::memory_size] = v; }
    void wr16(uint32_t a, uint16_t v) { wr8(a, uint8_t(v)); wr8(a + 1, uint8_t(v >> 8)); }
    // A field of the BIOS data area (fields.h).
    uint8_t bda8(uint16_t off) const { return rd8(lin(bda::segment, off)); }
    uint16_t bda16(uint16_t off) const { return rd16(lin(bda::segment, off)); }
    void set_bda8(uint16_t off, uint8_t v) { wr8(lin(bda::segment, off), v); }
    void set_bda16(uint16_t off, uint16_t v) { wr16(lin(bda::segment, off), v); }
    // Host writes into guest memory that may hold translated code.
    void host_wrote(uint32_t a, uint32_t n);

    // --- CPU (cpu.cpp) ---
    uc_engine* uc = nullptr;
    uint16_t reg16(int r) const;
    uint32_t reg32(int r) const;
    void set_reg(int r, uint32_t v);
    Regs regs() const;
    void set_regs(const Regs& r);
    void push16(uint16_t v);
    // Enter interrupt n as the CPU does: flags, CS, IP pushed, IF and TF cleared.
    void vector_to(uint8_t n);
    // Run from the current CS:IP until something stops the CPU.
    Stop execute(uint64_t max_instructions);
    // Call INT n from the foreground context (its own stack below 1000h).
    Stop foreground_call(uint8_t n, const Regs& in, uint64_t max_instructions, Regs* out);
    void stop(Stop why);

    uint64_t icount = 0;          // executed instructions since power-on
    // Emulated time, in instruction times: every instruction takes one, and
    // a HLT sleeps through the time up to the interrupt that ends it. Key
    // events and timer ticks fall due by this clock.
    uint64_t slept = 0;
    uint64_t now() const { return icount + slept; }
    uint64_t bound = 0;           // stop when icount reaches it
    uint64_t next_check = 0;      // earliest icount at which on_code must look around
    uint64_t next_tick = 0;       // by now()
    uint64_t waits_announced = 0; // INT 15h AX = 9002h calls
    bool if_known_dirty = true, if_on = false, shadow_next = false;
    uint32_t pushed_flags_at = 0;  // flags_of_8086: the word the last PUSHF stored, 0 for none
    uint64_t cli_run = 0;
    uint64_t cli_own_run = 0;     // own instructions in the current run with IF = 0
    uint32_t own_first = 0, own_end = 0;  // linear range of own code
    uint64_t trace_left = 0;
    uint16_t resume_ip = 0;
    Measure measure;
    Stop stop_reason = Stop::none;
    std::string fault;
    std::string failure;          // why the latest execute did not finish
    void on_code(uint64_t addr);
    void on_interrupt(uint32_t intno);
    void on_out(uint32_t port, uint32_t value);
    uint32_t on_in(uint32_t port);
    void on_write(uint64_t addr, int size);
    void recompute_next_check();
    bool irq_due() const;

    // --- write watching ---
    bool watching = false;
    uc_hook write_hook = 0;
    std::vector<uint8_t> allowed;   // per paragraph
    std::vector<StrayWrite> strays;
    void rebuild_allowed();
    void set_watch(bool on);
    // --- read watching ---
    uc_hook read_hook = 0;
    std::vector<MemoryRead> read_log;
    void watch_reads(uint32_t first, uint32_t last);
    void on_read(uint64_t addr, int size);

    // --- BIOS (bios.cpp) ---
    Config cfg;
    void build_rom();
    uint16_t rom_done_ip = 0, rom_idle_ip = 0;
    void init_bios_data();
    void bios_int9();
    void bios_int10();
    void bios_int16(bool waiting);
    void bios_int1a();
    void bios_int15();
    void set_stacked_flag(uint32_t mask, bool on, int extra = 0);
    std::deque<std::pair<KeyEvent, uint64_t>> events;  // with not-before now()
    std::optional<KeyEvent> current_event;              // the one INT 9 is serving
    uint8_t last_scancode = 0;
    uint64_t dropped = 0;
    uint16_t buffer_next(uint16_t at) const;  // the keyboard buffer's slot after `at`
    bool store_key(uint16_t code);
    std::optional<uint16_t> bios_next_key(bool enhanced, bool remove);
    void tick();
    // video
    uint32_t page_base(int page) const;
    uint32_t cell(int page, int row, int col) const;
    void select_page(int page);
    int rows() const { return bda8(bda::last_row) + 1; }
    int cols() const { return bda16(bda::screen_columns); }
    void set_mode(uint8_t mode, int rows, bool clear);
    void teletype(uint8_t ch, int page);
    void scroll(int page, int top, int left, int bottom, int right, int lines, uint8_t attr, bool up);
    // ports
    std::vector<PortWrite> port_log;
    std::vector<Beep> beeps;
    uint8_t port61 = 0x30;
    uint16_t pit2_divisor = 0;
    bool pit2_high_next = false;

    // --- DOS (dos.cpp) ---
    uint8_t dos_major, dos_minor;
    Files files;
    uint16_t cur_psp = 0;              // 0 while the test is the foreground
    uint16_t strategy = 0;             // INT 21h 5801h: allocation strategy
    std::string out_text;              // what reached the console in the current run
    std::string output_file;           // standard output's file, "" for the console
    std::string output_bytes;          // what went into it in the current run
    RunResult result;                  // of the current run
    std::vector<ResidentProgram> residents;
    std::map<int, OpenFile> handles;
    std::vector<std::string> unsupported;
    void init_dos();
    void dos_int21();
    void dos_terminate(int code, Ending how, uint16_t keep_paragraphs);
    RunResult run(const std::filesystem::path& program, std::string_view tail, uint64_t max);
    void write_stdout(std::string_view s);
    // Handle 1: the console or the file it is redirected to; the bytes taken.
    uint16_t write_standard_output(std::string_view s);
    bool standard_handle_open(uint16_t handle) const;
    // arena
    struct Block { uint16_t mcb; uint16_t seg; uint16_t size; uint16_t owner; bool last; };
    // Every block, the upper memory arena's too, whether it is linked or not.
    std::vector<Block> blocks() const;
    bool has_upper_memory() const { return cfg.upper_memory_paragraphs != 0; }
    bool upper_memory_linked() const;
    // Where function 48h may look: conventional memory only (the loader's
    // way), the chain in its order, or upper memory first or alone. Upper
    // memory only while it is linked.
    enum class Area { low, chain, upper_first, upper_only };
    std::optional<uint16_t> allocate(uint16_t paragraphs, uint16_t owner, uint16_t* largest, Area area = Area::low);
    bool resize(uint16_t seg, uint16_t paragraphs, uint16_t* largest);
    bool free_block(uint16_t seg);
    void merge_free();
    void set_block_name(uint16_t seg, std::string_view name);

private:
    uc_hook hooks_[5]{};
};

}  // namespace emupc
