// emupc: an emulated IBM PC/AT with a small BIOS and DOS, for running the
// real MACPAD.EXE and PILEUP.EXE under a test's full control.
//
// The CPU is Unicorn (16-bit real mode, 386 instruction set, 1 MiB + 64 KiB).
// Every interrupt, software or hardware, is vectored through the interrupt
// vector table exactly as a PC does, so hooks that programs install chain as
// they would on real hardware. The BIOS and DOS services are short stubs in
// segment F000 that trap to this library and then IRET; their far addresses
// are what the vectors hold, so saved vectors and far calls to them work.
//
// A scenario reads like what a user does:
//
//     emupc::Pc pc;                                  // fresh machine
//     auto r = pc.run(dos / "PILEUP.EXE", "RUN");    // "C:\>PILEUP RUN"
//     ASSERT_TRUE(r.stayed_resident);
//     pc.toggle(emupc::Lock::num);                   // Num Lock on
//     pc.press(emupc::key::F5);                      // make + break
//     auto k = pc.read_key(0x00);                    // INT 16h as a program would
//
// Calls that run the CPU take a bound on executed instructions; when it is
// reached (or when a key read waits with nothing left to deliver) they fail
// instead of hanging: read_key and call_interrupt give std::nullopt, run
// reports Ending::instruction_limit or Ending::waiting_for_key.
//
// Memory map: vector table and BIOS data area as on a PC; 0500..0FFF the
// stack that foreground calls (read_key, call_interrupt, idle) run on;
// 1000..1FFF a scratch area for test data (scratch_segment()); the DOS
// arena of memory control blocks from 2000 to 9FFFF, where programs load
// first fit as under DOS (with upper memory configured, 9FFFh holds the
// control block that leads to its arena at D000h); video memory at B8000 (mode 3) or B0000 (mode 7);
// the ROM stubs in F000. Drive C: is a fresh host folder per Pc (files()).
//
// Time: every instruction takes one instruction time, and a tick is
// Config::instructions_per_tick of them. HLT sleeps, executing nothing, until
// the next timer tick or key event; the BIOS's key wait (INT 16h 00h, 10h)
// tells a multitasker through INT 15h AX = 9002h and then halts between its
// looks at the buffer, as a BIOS of the AT's kind does.
//
// What is not modelled: the interrupt controller (EOIs are accepted and
// ignored), the timer interrupt while the processor runs (the tick count in
// the BIOS data area then advances without INT 8; only a halted processor
// is woken by INT 8, which counts the tick and calls INT 1Ch), real scancode
// translation (key events carry the key code the BIOS stores), disks other
// than the host folder used as C:.
// Instruction counts are exact except where code stores into the block of
// instructions it is running, which the CPU then translates and hooks anew.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fields.h"

namespace emupc {

// Every register the CPU has in real mode. call_interrupt takes the general,
// index and data segment registers and the flags from it (CS:IP and SS:SP
// are the foreground's) and gives all of them back as the interrupt left them.
struct Regs {
    uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
    uint32_t esi = 0, edi = 0, ebp = 0, esp = 0;
    uint16_t cs = 0, ip = 0, ss = 0, ds = 0, es = 0, fs = 0, gs = 0;
    uint32_t eflags = 0x0202;

    static constexpr uint32_t carry_flag = 0x0001;
    static constexpr uint32_t zero_flag = 0x0040;
    static constexpr uint32_t interrupt_flag = 0x0200;

    uint16_t ax() const { return uint16_t(eax); }
    uint16_t bx() const { return uint16_t(ebx); }
    uint16_t cx() const { return uint16_t(ecx); }
    uint16_t dx() const { return uint16_t(edx); }
    uint16_t si() const { return uint16_t(esi); }
    uint16_t di() const { return uint16_t(edi); }
    uint8_t al() const { return uint8_t(eax); }
    uint8_t ah() const { return uint8_t(eax >> 8); }
    uint8_t dl() const { return uint8_t(edx); }
    bool cf() const { return eflags & carry_flag; }
    bool zf() const { return eflags & zero_flag; }
    bool interrupts_enabled() const { return eflags & interrupt_flag; }
};

// Bits of the shift-flags byte at 0040:0017.
enum class Shift : uint8_t { right_shift = 0x01, left_shift = 0x02, ctrl = 0x04, alt = 0x08 };
enum class Lock : uint8_t { scroll = 0x10, num = 0x20, caps = 0x40, insert = 0x80 };

// A few key codes (scan code high byte, character low byte) as an AT BIOS
// stores them. Cursor keys of the separate block carry character 0xE0.
namespace key {
inline constexpr uint16_t enter = 0x1C0D, escape = 0x011B, space = 0x3920, backspace = 0x0E08;
inline constexpr uint16_t F1 = 0x3B00, F2 = 0x3C00, F5 = 0x3F00, F10 = 0x4400, F11 = 0x8500;
inline constexpr uint16_t alt_m = 0x3200, ctrl_2 = 0x0300;
inline constexpr uint16_t up = 0x48E0, down = 0x50E0, left = 0x4BE0, right = 0x4DE0;  // separate block
inline constexpr uint16_t pad_up = 0x4800, pad_down = 0x5000;                          // keypad, Num Lock off
inline constexpr uint16_t insert = 0x5200;
}  // namespace key

// The key code of a printable ASCII character (or CR, tab, backspace, ESC)
// on a US keyboard; 0 for anything else.
uint16_t key_of(char c);

// One keyboard interrupt: what the BIOS handler does when it runs for it.
struct KeyEvent {
    uint8_t scancode = 0;      // what port 60h reads (break codes have bit 7)
    uint16_t stored = 0;       // key code put into the BIOS buffer, if store
    bool store = false;
    uint8_t set_flags = 0;     // then applied to 0040:0017: set, clear, toggle
    uint8_t clear_flags = 0;
    uint8_t toggle_flags = 0;
    uint8_t set_held = 0;      // and to 0040:0018 (lock keys held down)
    uint8_t clear_held = 0;
    // Ctrl-Break: the BIOS empties its buffer and stores the word 0000h
    // alone (before `stored`, if store is set as well).
    bool ctrl_break = false;
};

enum class Ending {
    exited,             // INT 21h 4Ch (exit_code = AL) or INT 21h 00h
    stayed_resident,    // INT 27h
    terminated,         // INT 20h, the DOS 1 way (exit_code 0)
    instruction_limit,  // the bound was reached first
    waiting_for_key,    // a BIOS key wait with no key event left to deliver
    cpu_fault,          // invalid opcode, exception, memory outside the machine
};

inline std::ostream& operator<<(std::ostream& os, Ending e) {
    constexpr const char* names[] = {"exited", "stayed_resident", "terminated",
                                     "instruction_limit", "waiting_for_key", "cpu_fault"};
    return os << names[int(e)];
}

// Instrumentation of the most recent call that ran the CPU.
// The "own" figures count only instructions that lie in the range that
// Pc::count_own_code names (a program's memory block), so that a path's cost
// can be told apart from the BIOS's and DOS's beneath it.
struct Measure {
    uint64_t instructions = 0;          // executed instructions
    uint64_t longest_interrupts_off = 0;  // longest run of instructions with IF = 0
    uint64_t own_instructions = 0;      // of the executed ones, those in the own range
    uint64_t own_interrupts_off = 0;    // the most own instructions in one run with IF = 0
    uint64_t elapsed = 0;               // emulated time, in instruction times: HLT's sleep too
    friend bool operator==(const Measure&, const Measure&) = default;
};

struct RunResult {
    Ending ending = Ending::cpu_fault;
    int exit_code = -1;
    std::string stdout_text;        // everything that reached the console: handles 1 and 2,
                                    // functions 02h and 09h (handle 1 while not redirected)
    std::string error_text;         // the part of it written to handle 2, the console
    bool stayed_resident = false;
    uint16_t psp = 0;               // segment of the program segment prefix
    uint16_t end_cs = 0;            // CS of the INT 20h / INT 27h instruction
    uint16_t kept_paragraphs = 0;   // size of the block left resident
    bool environment_freed = false; // the environment block no longer belongs to it
    std::vector<uint16_t> closed_handles;  // every handle INT 21h 3Eh closed, in order
    Measure measure;
    std::string fault;              // what went wrong, for cpu_fault
};

struct Cursor {
    int row = 0, col = 0;
    friend bool operator==(Cursor, Cursor) = default;
};

struct PortWrite {
    uint16_t port;
    uint8_t value;
    uint64_t at_instruction;
};

// A guest write that hit none of the regions a program may touch: its own
// memory blocks, the resident copies' blocks, the vector table, the BIOS data
// area, video memory, the foreground stack and the scratch area.
struct StrayWrite {
    uint32_t address;   // linear
    int size;
    uint16_t cs, ip;    // the writing instruction
};

// A guest data read inside the window that watch_reads() names.
struct MemoryRead {
    uint32_t address;   // linear
    int size;
    uint16_t cs, ip;    // the reading instruction
};

// A tone of the speaker: port 61h bits 0 and 1 set (timer 2 gate and speaker
// data), then cleared again.
struct Beep {
    uint16_t divisor;         // timer 2's divisor when the tone started
    uint64_t on_at, off_at;   // instruction counts; off_at 0 while it sounds
    uint8_t before, after;    // port 61h before the tone and as written after it
};

struct ResidentProgram {
    uint16_t psp;
    uint16_t paragraphs;
    std::string name;
};

// One block of the DOS arena as its memory control block describes it.
struct MemoryBlock {
    uint16_t segment;     // of the block; its control block is the paragraph before
    uint16_t paragraphs;
    uint16_t owner;       // PSP of the owner, 0 when free
    bool last;            // the control block says 'Z'
    friend bool operator==(const MemoryBlock&, const MemoryBlock&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const MemoryBlock& b) {
    return os << "{block " << std::hex << b.segment << ", " << std::dec << b.paragraphs << " paragraphs, owner "
              << std::hex << b.owner << std::dec << (b.last ? ", last}" : "}");
}

// The host folder that is drive C:, and the faults a test can ask for.
// Names are DOS names ("C:\\KEYS.TXT", "keys.txt"); they are kept upper-case.
class Files {
public:
    std::filesystem::path folder() const { return folder_; }
    void write(std::string_view name, std::string_view bytes);
    std::optional<std::string> read(std::string_view name) const;
    bool exists(std::string_view name) const;

    // Opening for writing, creating over it or deleting it: access denied (5).
    void make_read_only(std::string_view name);
    // At most this many files open at once (15 by default); then "no handle
    // left" (4). Handles 0 to 4 are always there and do not count.
    void limit_handles(int free_handles) { handle_limit_ = free_handles; }
    // From now on the disk takes only this many more bytes; a write beyond
    // is cut short and reports the bytes written, as DOS does on a full disk.
    void fill_disk_after(uint64_t bytes) { disk_space_ = bytes; }
    // Standard output (handle 1, INT 21h 02h and 09h) of the programs run from
    // now on goes into this file, created anew at each run, as "> name" puts
    // it; the disk's limit applies and INT 21h 4400h reports a file. An empty
    // name gives it back to the console.
    void redirect_output(std::string_view name) { output_name_ = name; }

private:
    friend class Pc;
    friend class Machine;
    std::filesystem::path host_path(std::string_view dos_name, bool* dir_missing) const;
    bool is_read_only(const std::filesystem::path& p) const;
    std::filesystem::path folder_;
    std::set<std::string> read_only_;
    int handle_limit_ = 15;
    std::optional<uint64_t> disk_space_;
    std::string output_name_;
};

struct Config {
    uint8_t video_mode = 3;           // 3 (colour text) or 7 (monochrome text)
    int rows = 25;                    // 25, 43 or 50
    uint8_t dos_major = 6, dos_minor = 22;  // major 1: DOS 1, whose INT 21h ends at 2Eh (30h: AL = 0)
    // false with major 1: a later DOS that reports version 1 but has every
    // call (DOSBox's VER SET 1 0), so function 30h answers AL = 1.
    bool dos_1_calls_only = true;
    uint64_t instructions_per_tick = 20000;  // 0: the tick count moves only by tick()
    bool echo_output = true;          // DOS output also goes to the screen (teletype)
    bool watch_writes = true;         // record StrayWrites (costs about 5 % speed)
    // false: a BIOS from before the AT, which neither sets nor uses the words
    // at 0040:0080 and 0040:0082; its keyboard buffer is always 001E..003E.
    bool buffer_end_words = true;
    // Upper memory as DOS 5 offers it with DOS=UMB: a free arena of this many
    // paragraphs at D000h (at most 2000h), which INT 21h 5803h links into the
    // chain and 48h allocates from with strategy 40h or 80h. 0: none, and
    // 5803h fails as it does without a memory manager.
    uint16_t upper_memory_paragraphs = 0;
    // The flags as an 8086 or 8088 stores them: PUSHF writes bits 12 to 15
    // set, whatever was popped, so that a processor test takes it for one.
    bool flags_of_8086 = false;
    // The standard functions (00h, 01h) give the 101-key keyboard's own keys
    // too, F11 and F12 and the Alt keys marked F0h (with F0h cleared), as
    // SeaBIOS does, instead of dropping them as DOSBox's BIOS and the AT's
    // do; both translate keypad Enter and / and the grey cursor keys alike.
    bool standard_reads_keep_enhanced_keys = false;
};

class Machine;

class Pc {
public:
    explicit Pc(Config config = {});
    ~Pc();
    Pc(const Pc&) = delete;
    Pc& operator=(const Pc&) = delete;

    // --- Programs ---------------------------------------------------------
    // Load an MZ or COM file and run it as "C:\>NAME args": the command tail
    // at PSP:81h is " args" (a blank in front unless args is empty).
    RunResult run(const std::filesystem::path& program, std::string_view args = "",
                  uint64_t max_instructions = 50'000'000);
    // The same with the command tail exactly as given.
    RunResult run_tail(const std::filesystem::path& program, std::string_view tail,
                       uint64_t max_instructions = 50'000'000);
    // Programs that stayed resident and whose block has not been freed since.
    std::vector<ResidentProgram> resident_programs() const;
    // The DOS arena, first block first; with upper memory its blocks follow,
    // linked into the chain or not.
    std::vector<MemoryBlock> memory_blocks() const;
    void set_dos_version(uint8_t major, uint8_t minor);

    // --- The test as the foreground program ------------------------------
    // INT 16h with AH = function through the whole current handler chain.
    // Queued key events are delivered while it runs.
    std::optional<uint16_t> read_key(uint8_t function = 0x00, uint64_t max_instructions = 2'000'000);
    // INT n with the given registers (CS, IP, SS, SP are the foreground's;
    // ESP's upper half is the one given).
    std::optional<Regs> call_interrupt(uint8_t n, const Regs& in, uint64_t max_instructions = 2'000'000);
    // Let the machine sit at the prompt until every queued key event is
    // handled. False if the bound came first.
    bool idle(uint64_t max_instructions = 2'000'000);
    // 4 KiB at scratch_segment():0 that tests may fill and pass to calls.
    uint16_t scratch_segment() const;

    // --- Keyboard ----------------------------------------------------------
    // Each make and each break is one keyboard interrupt (INT 9 through the
    // vector table); the BIOS handler at F000:E987 applies its KeyEvent.
    // These deliver their interrupts at once (the machine idles meanwhile).
    void press(uint16_t key_code);                                   // make + break
    void press(uint16_t key_code, std::initializer_list<Shift> held); // shifts around it
    void type(std::string_view text);                                // key_of each
    void hold(Shift s);                                              // make
    void release(Shift s);                                           // break
    void toggle(Lock l);                                             // make + break
    void ctrl_break();                                               // Ctrl held, Break make + break
    // These only queue: the interrupts come during the next call that runs
    // the CPU, the first not before `after` more instruction times of
    // emulated time have passed (executed, or slept through by HLT).
    void queue(const KeyEvent& ev, uint64_t after = 0);
    void queue_press(uint16_t key_code, uint64_t after = 0);
    size_t queued_events() const;
    // Direct access, no interrupt.
    void set_shift_flags(uint8_t flags);
    uint8_t shift_flags() const;
    std::vector<uint16_t> bios_buffer() const;  // keys waiting, oldest first
    uint64_t dropped_keys() const;              // lost to a full BIOS buffer

    // --- Screen ------------------------------------------------------------
    // Stage the screen as a program would have left it.
    void put_screen_text(int page, int row, int col, std::string_view text, uint8_t attr = 0x07);
    void set_cursor(int page, Cursor at);
    void set_active_page(int page);
    uint8_t screen_char(int page, int row, int col) const;
    uint8_t screen_attr(int page, int row, int col) const;
    std::string screen_text(int page, int row) const;  // the whole row's characters
    Cursor cursor(int page) const;
    uint16_t cursor_shape() const;                      // start line high, end line low
    int active_page() const;

    // --- Timer and speaker ---------------------------------------------------
    void tick(uint32_t n = 1);
    void set_tick_count(uint32_t ticks);  // 0x1800AF: one tick before midnight
    uint32_t tick_count() const;
    bool midnight_flag() const;
    const std::vector<PortWrite>& port_writes() const;  // ports 42h, 43h, 61h
    const std::vector<Beep>& beeps() const;
    void set_port61(uint8_t value);
    uint8_t port61() const;
    uint16_t timer2_divisor() const;

    // --- Memory --------------------------------------------------------------
    uint8_t peek8(uint16_t seg, uint16_t off) const;
    uint16_t peek16(uint16_t seg, uint16_t off) const;
    uint32_t peek32(uint16_t seg, uint16_t off) const;
    std::string peek(uint16_t seg, uint16_t off, size_t n) const;
    void poke8(uint16_t seg, uint16_t off, uint8_t v);
    void poke16(uint16_t seg, uint16_t off, uint16_t v);
    void poke(uint16_t seg, uint16_t off, std::string_view bytes);

    // --- Instrumentation -------------------------------------------------------
    const Measure& last_measure() const;   // of the latest run/read_key/call/idle
    // Why the latest of those did not complete ("" when it did), for messages.
    const std::string& last_failure() const;
    uint64_t instructions() const;         // executed since power-on
    uint64_t emulated_time() const;        // since power-on, in instruction times
    uint64_t waits_announced() const;      // INT 15h AX = 9002h calls the BIOS answered
    // The paragraphs whose instructions Measure counts as own (none at first).
    void count_own_code(uint16_t first_paragraph, uint16_t paragraphs);
    void watch_writes(bool on);
    const std::vector<StrayWrite>& stray_writes() const;
    // From now on, record every guest data read (not instruction fetches)
    // from linear `first` to `last`, both included; an empty window (last <
    // first) stops it. The record keeps the latest window's reads.
    void watch_reads(uint32_t first, uint32_t last);
    const std::vector<MemoryRead>& reads() const;
    // INT 21h functions and BIOS calls this machine does not provide.
    const std::vector<std::string>& unsupported_calls() const;

    Files& files();

private:
    std::unique_ptr<Machine> m_;
};

}  // namespace emupc
