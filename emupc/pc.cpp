// emupc::Pc: the test-facing side of the machine.
#include "machine.h"

#include <algorithm>

namespace emupc {

namespace {

// US keyboard: the scan code for each printable character, unshifted and
// shifted rows.
constexpr std::string_view plain = "1234567890-=qwertyuiop[]asdfghjkl;'`\\zxcvbnm,./";
// Runs parallel to the row above and to scans: index 0 is '1', '!' and scan code 02h. Changing one
// table means changing all three at the same place.
constexpr std::string_view shifted = "!@#$%^&*()_+QWERTYUIOP{}ASDFGHJKL:\"~|ZXCVBNM<>?";
// The gaps are keys without a printable character. 0Eh, 0Fh and 1Ch are Backspace, Tab and Enter,
// which key_of treats apart; 1Dh and 2Ah are in shift_scancode.
constexpr uint8_t scans[] = {0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D,
                             0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B,
                             0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29,
                             0x2B, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35};
// key_of indexes all three by one counter, so a shorter row would be read past its end. This
// compares lengths, not order.
static_assert(plain.size() == sizeof scans && shifted.size() == sizeof scans);

uint8_t shift_scancode(Shift s) {
    switch (s) {
    case Shift::right_shift: return 0x36;
    case Shift::left_shift: return 0x2A;
    case Shift::ctrl: return 0x1D;
    case Shift::alt: return 0x38;
    }
    return 0;
}

uint8_t lock_scancode(Lock l) {
    switch (l) {
    case Lock::scroll: return 0x46;
    case Lock::num: return 0x45;
    case Lock::caps: return 0x3A;
    case Lock::insert: return 0x52;
    }
    return 0;
}

// A key's release is its make code with bit 7 set: 1Eh becomes 9Eh. Callers add the flag changes
// that go with it.
KeyEvent key_break(uint8_t scancode) { return KeyEvent{uint8_t(scancode | 0x80)}; }

}  // namespace

// Gives the word INT 16h would return, scan code high and character low: 'a' is 1E61h, 'A' is
// 1E41h.
uint16_t key_of(char c) {
    switch (c) {
    case ' ': return key::space;
    case '\r': return key::enter;
    case '\t': return 0x0F09;
    case '\b': return key::backspace;
    case 0x1B: return key::escape;
    default: break;
    }
    for (size_t i = 0; i < sizeof scans; ++i)
        if (plain[i] == c || shifted[i] == c) return uint16_t(scans[i] << 8 | uint8_t(c));
    // On neither row, so no key: a line feed ends here too, since Enter is '\r'.
    return 0;
}

Pc::Pc(Config config) : m_(std::make_unique<Machine>(config)) {}
// Defined here because unique_ptr needs the complete Machine to destroy it.
Pc::~Pc() = default;

// --- programs ---

RunResult Pc::run(const std::filesystem::path& program, std::string_view args, uint64_t max) {
    std::string tail;
    // DOS keeps the blank between program name and arguments in the command tail, so "/x" becomes
    // " /x". No arguments leave the tail empty; run_tail passes a tail unaltered.
    if (!args.empty()) tail.append(" ").append(args);
    return m_->run(program, tail, max);
}

RunResult Pc::run_tail(const std::filesystem::path& program, std::string_view tail, uint64_t max) {
    return m_->run(program, tail, max);
}

std::vector<ResidentProgram> Pc::resident_programs() const { return m_->residents; }

std::vector<MemoryBlock> Pc::memory_blocks() const {
    std::vector<MemoryBlock> out;
    for (const Machine::Block& b : m_->blocks()) out.push_back({b.seg, b.size, b.owner, b.last});
    return out;
}

void Pc::set_dos_version(uint8_t major, uint8_t minor) {
    m_->dos_major = major;
    m_->dos_minor = minor;
}

// --- foreground ---

std::optional<uint16_t> Pc::read_key(uint8_t function, uint64_t max) {
    Regs in;
    // The function number belongs in AH, bits 8 to 15 of EAX.
    in.eax = uint32_t(function) << 8;
    auto out = call_interrupt(0x16, in, max);
    if (!out) return std::nullopt;
    // Hands back AX alone; for a function that also answers in the flags, use call_interrupt.
    return out->ax();
}

std::optional<Regs> Pc::call_interrupt(uint8_t n, const Regs& in, uint64_t max) {
    Regs out;
    // Any other stop, such as the instruction limit or a fault, leaves no registers to trust;
    // last_failure tells why.
    if (m_->foreground_call(n, in, max, &out) != Stop::done) return std::nullopt;
    return out;
}

// Runs the ROM's idle stub as the foreground, which gives queued key events the CPU time they need
// to be delivered.
bool Pc::idle(uint64_t max) {
    Machine& m = *m_;
    Regs r;
    r.ss = layout::fore_stack_seg;
    // 0050:0B00 is linear 1000h, so the stack grows down from just below the scratch segment.
    r.esp = layout::fore_stack_top;
    r.cs = layout::rom_seg;
    r.ip = m.rom_idle_ip;
    m.set_regs(r);
    return m.execute(max) == Stop::done;
}

uint16_t Pc::scratch_segment() const { return layout::scratch_seg; }

// --- keyboard ---

void Pc::queue(const KeyEvent& ev, uint64_t after) { m_->events.emplace_back(ev, m_->now() + after); }

// Only queues: nothing is delivered until the CPU runs. The delay counts from now in emulated time
// and is given to the make; the break stands behind it in the queue.
void Pc::queue_press(uint16_t key_code, uint64_t after) {
    uint8_t scan = uint8_t(key_code >> 8);
    queue(KeyEvent{scan, key_code, true}, after);
    queue(key_break(scan));
}

size_t Pc::queued_events() const { return m_->events.size(); }

void Pc::press(uint16_t key_code) {
    queue_press(key_code);
    idle();
}

// The held keys do not change key_code, so the caller passes the code that the whole combination
// yields. Each hold idles before the next key is queued, and the keys come up in reverse order.
void Pc::press(uint16_t key_code, std::initializer_list<Shift> held) {
    for (Shift s : held) hold(s);
    press(key_code);
    for (auto it = std::rbegin(held); it != std::rend(held); ++it) release(*it);
}

void Pc::type(std::string_view text) {
    // Capitals carry their shifted code but no Shift key is pressed, so the shift flags stay as
    // they were. The whole text is queued before the CPU runs.
    for (char c : text) queue_press(key_of(c));
    idle();
}

void Pc::hold(Shift s) {
    KeyEvent e{shift_scancode(s)};
    // The enum's value is itself the flag mask. It travels with the event, so the flag changes on
    // delivery, not here.
    e.set_flags = uint8_t(s);
    queue(e);
    idle();
}

void Pc::release(Shift s) {
    KeyEvent e = key_break(shift_scancode(s));
    e.clear_flags = uint8_t(s);
    queue(e);
    idle();
}

// The press flips the lock's state and marks the key as held; the release clears only the held
// mark. One mask serves both.
void Pc::toggle(Lock l) {
    KeyEvent make{lock_scancode(l)};
    make.toggle_flags = uint8_t(l);
    make.set_held = uint8_t(l);
    // Unlike the other locks, Insert also puts a key code into the keyboard buffer.
    if (l == Lock::insert) {
        make.store = true;
        make.stored = key::insert;
    }
    KeyEvent brk = key_break(lock_scancode(l));
    brk.clear_held = uint8_t(l);
    queue(make);
    queue(brk);
    idle();
}

void Pc::ctrl_break() {
    hold(Shift::ctrl);
    KeyEvent make{0x46};  // Scroll Lock's key, which with Ctrl is Break
    make.ctrl_break = true;
    queue(make);
    queue(key_break(0x46));
    idle();
    release(Shift::ctrl);
}

// Writes the BIOS byte directly, with no key event and no INT 9.
void Pc::set_shift_flags(uint8_t flags) { m_->set_bda8(bda::shift_flags, flags); }
uint8_t Pc::shift_flags() const { return m_->bda8(bda::shift_flags); }

// Walks from head to tail without removing anything; head equal to tail means empty.
std::vector<uint16_t> Pc::bios_buffer() const {
    std::vector<uint16_t> keys;
    uint16_t at = m_->bda16(bda::buffer_head), tail = m_->bda16(bda::buffer_tail);
    // A program may leave a tail that stepping from the head never meets; the guard ends the walk
    // after 64 keys.
    for (int guard = 0; at != tail && guard < 64; ++guard) {
        keys.push_back(m_->bda16(at));
        at = m_->buffer_next(at);
    }
    return keys;
}

uint64_t Pc::dropped_keys() const { return m_->dropped; }

// --- screen ---

void Pc::put_screen_text(int page, int row, int col, std::string_view text, uint8_t attr) {
    for (size_t i = 0; i < text.size(); ++i)
        m_->wr16(m_->cell(page, row, col + int(i)), uint16_t(attr << 8 | uint8_t(text[i])));
}

void Pc::set_cursor(int page, Cursor at) {
    // Row 5, column 10 is stored as 050Ah. cursor_position wraps the page number at 8.
    m_->set_bda16(bda::cursor_position(page), uint16_t(at.row << 8 | at.col));
}

void Pc::set_active_page(int page) { m_->select_page(page); }

uint8_t Pc::screen_char(int page, int row, int col) const { return m_->rd8(m_->cell(page, row, col)); }
// A cell is the character byte followed by its attribute.
uint8_t Pc::screen_attr(int page, int row, int col) const { return m_->rd8(m_->cell(page, row, col) + 1); }

std::string Pc::screen_text(int page, int row) const {
    std::string s;
    for (int c = 0; c < m_->cols(); ++c) s += char(screen_char(page, row, c));
    return s;
}

Cursor Pc::cursor(int page) const {
    uint16_t pos = m_->bda16(bda::cursor_position(page));
    return {pos >> 8, pos & 0xFF};
}

uint16_t Pc::cursor_shape() const { return m_->bda16(bda::cursor_shape); }
int Pc::active_page() const { return m_->bda8(bda::active_page); }

// --- timer and speaker ---

void Pc::tick(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) m_->tick();
}

void Pc::set_tick_count(uint32_t ticks) {
    // The count is split over two words: 12345h stores 2345h low and 1h high. The midnight flag is
    // left alone.
    m_->set_bda16(bda::ticks_low, uint16_t(ticks));
    m_->set_bda16(bda::ticks_high, uint16_t(ticks >> 16));
}

uint32_t Pc::tick_count() const { return uint32_t(m_->bda16(bda::ticks_low)) | uint32_t(m_->bda16(bda::ticks_high)) << 16; }
bool Pc::midnight_flag() const { return m_->bda8(bda::midnight) != 0; }
const std::vector<PortWrite>& Pc::port_writes() const { return m_->port_log; }
const std::vector<Beep>& Pc::beeps() const { return m_->beeps; }
void Pc::set_port61(uint8_t value) { m_->port61 = value; }
uint8_t Pc::port61() const { return m_->port61; }
uint16_t Pc::timer2_divisor() const { return m_->pit2_divisor; }

// --- memory ---

uint8_t Pc::peek8(uint16_t seg, uint16_t off) const { return m_->rd8(Machine::lin(seg, off)); }
uint16_t Pc::peek16(uint16_t seg, uint16_t off) const { return m_->rd16(Machine::lin(seg, off)); }
uint32_t Pc::peek32(uint16_t seg, uint16_t off) const {
    // The second word's offset wraps within the segment: at FFFEh it is read from offset 0.
    return peek16(seg, off) | uint32_t(peek16(seg, uint16_t(off + 2))) << 16;
}

std::string Pc::peek(uint16_t seg, uint16_t off, size_t n) const {
    std::string s;
    // Counts on in linear addresses, so a long read runs past the segment's end instead of
    // wrapping.
    for (size_t i = 0; i < n; ++i) s += char(m_->rd8(Machine::lin(seg, off) + uint32_t(i)));
    return s;
}

void Pc::poke8(uint16_t seg, uint16_t off, uint8_t v) { poke(seg, off, std::string(1, char(v))); }
void Pc::poke16(uint16_t seg, uint16_t off, uint16_t v) {
    poke(seg, off, std::string{char(v & 0xFF), char(v >> 8)});
}

void Pc::poke(uint16_t seg, uint16_t off, std::string_view bytes) {
    uint32_t a = Machine::lin(seg, off);
    for (size_t i = 0; i < bytes.size(); ++i) m_->wr8(a + uint32_t(i), uint8_t(bytes[i]));
    // The CPU emulator may hold translated code for these bytes and would go on running the old
    // instructions if not told.
    m_->host_wrote(a, uint32_t(bytes.size()));
}

// --- instrumentation ---

const Measure& Pc::last_measure() const { return m_->measure; }
const std::string& Pc::last_failure() const { return m_->failure; }
uint64_t Pc::instructions() const { return m_->icount; }
uint64_t Pc::emulated_time() const { return m_->now(); }
uint64_t Pc::waits_announced() const { return m_->waits_announced; }
void Pc::count_own_code(uint16_t first_paragraph, uint16_t paragraphs) {
    m_->own_first = uint32_t(first_paragraph) << 4;
    // The end is exclusive: first paragraph 210h with 20h paragraphs covers linear 2100h up to,
    // but not including, 2300h.
    m_->own_end = m_->own_first + (uint32_t(paragraphs) << 4);
}
void Pc::watch_writes(bool on) { m_->set_watch(on); }
const std::vector<StrayWrite>& Pc::stray_writes() const { return m_->strays; }
void Pc::watch_reads(uint32_t first, uint32_t last) { m_->watch_reads(first, last); }
const std::vector<MemoryRead>& Pc::reads() const { return m_->read_log; }
const std::vector<std::string>& Pc::unsupported_calls() const { return m_->unsupported; }
Files& Pc::files() { return m_->files; }

}  // namespace emupc
