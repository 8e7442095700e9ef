// The DOS: memory arena with DOS's own memory control blocks, the loader for
// MZ and COM files, INT 20h/21h/27h, and drive C: as a host folder.
#include "machine.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace emupc {

namespace fs = std::filesystem;

namespace {

// fail() in dos_int21 puts these numbers in AX with carry set, so the values must stay DOS's own.
enum DosError : uint16_t {
    err_function = 1, err_not_found = 2, err_path = 3, err_no_handles = 4, err_access = 5,
    err_handle = 6, err_memory = 8, err_block = 9, err_access_code = 12,
};

// A job file table entry of a handle that names no file.
constexpr uint8_t no_file = 0xFF;

// The cast to unsigned char matters because toupper is undefined for negative values, which a
// plain char above 7Fh can be.
std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

}  // namespace

// --- drive C: -----------------------------------------------------------------

fs::path Files::host_path(std::string_view dos_name, bool* dir_missing) const {
    *dir_missing = false;
    // Names are matched in upper case, so on a case-sensitive host a file with lower-case letters
    // in its name is not found.
    std::string s = upper(dos_name);
    // There is no current directory: "C:FOO.TXT", "\FOO.TXT" and "FOO.TXT" all resolve from the
    // root folder. Another drive letter is reported like a missing directory.
    if (s.size() >= 2 && s[1] == ':') {
        if (s[0] != 'C') {
            *dir_missing = true;
            return {};
        }
        s.erase(0, 2);
    }
    std::replace(s.begin(), s.end(), '/', '\\');
    std::vector<std::string> parts;
    size_t start = 0;
    // With <= the part after the last backslash is looked at even when it is empty; at the end of
    // the string, end + 1 puts start past the size and ends the loop.
    while (start <= s.size()) {
        size_t end = s.find('\\', start);
        if (end == std::string::npos) end = s.size();
        std::string part = s.substr(start, end - start);
        if (part == "..") {
            // ".." above the root is a path error rather than a step out of folder_.
            if (parts.empty()) {
                *dir_missing = true;
                return {};
            }
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            // DOS keeps 8 characters of a name and 3 of its extension.
            size_t dot = part.find('.');
            // "LONGFILENAME.TEXT" becomes "LONGFILE.TEX". Without a dot, min(npos, 8) still cuts
            // the name to 8 characters, and a trailing dot is dropped because the extension is
            // empty.
            std::string ext = dot == std::string::npos ? "" : part.substr(dot + 1, 3);
            part = part.substr(0, std::min<size_t>(dot, 8));
            parts.push_back(ext.empty() ? part : part + "." + ext);
        }
        start = end + 1;
    }
    // A name such as "\" or "C:" leaves no file to point at and is answered like a missing
    // directory.
    if (parts.empty()) {
        *dir_missing = true;
        return {};
    }
    fs::path p = folder_;
    // Only the directories before the last part have to exist. The last part may be missing, so
    // callers that create a file can use the path and the others must check for it.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        p /= parts[i];
        if (!fs::is_directory(p)) {
            *dir_missing = true;
            return {};
        }
    }
    return p / parts.back();
}

bool Files::is_read_only(const fs::path& p) const {
    // The set holds paths relative to folder_ with forward slashes; every insertion has to build
    // its key in this same form or the lookup misses.
    return read_only_.count(p.lexically_relative(folder_).generic_string()) != 0;
}

// This is the host's way in: it ignores the read-only set, the handle limit and the disk space
// that INT 21h obeys, and replaces a file that exists.
void Files::write(std::string_view name, std::string_view bytes) {
    bool missing = false;
    fs::path p = host_path(name, &missing);
    if (missing) {
        // host_path returns an empty path here, so the path is built again from the name.
        // relative_path drops a leading slash, which would otherwise make operator/ discard
        // folder_.
        p = folder_ / fs::path(upper(name)).relative_path();
        fs::create_directories(p.parent_path());
    }
    std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::optional<std::string> Files::read(std::string_view name) const {
    bool missing = false;
    fs::path p = host_path(name, &missing);
    std::ifstream in(p, std::ios::binary);
    // A missing directory and a file that cannot be opened both give nullopt; an existing empty
    // file gives an empty string.
    if (missing || !in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Files::exists(std::string_view name) const {
    bool missing = false;
    fs::path p = host_path(name, &missing);
    return !missing && fs::exists(p);
}

// The file itself need not exist yet, but a name whose directory is missing is ignored.
void Files::make_read_only(std::string_view name) {
    bool missing = false;
    fs::path p = host_path(name, &missing);
    if (!missing) read_only_.insert(p.lexically_relative(folder_).generic_string());
}

// --- arena ------------------------------------------------------------------------

void Machine::init_dos() {
    // Writes one memory control block. Its header takes a paragraph that the size does not count,
    // so the next header lies at block + 1 + paragraphs.
    auto make_block = [&](uint16_t block, uint8_t type, uint16_t owner, uint16_t paragraphs, std::string_view name) {
        uint32_t m = lin(block, 0);
        wr8(m + mcb::type, uint8_t(type));
        wr16(m + mcb::owner, owner);
        wr16(m + mcb::paragraphs, paragraphs);
        for (size_t i = 0; i < name.size(); ++i) wr8(m + mcb::name + uint32_t(i), uint8_t(name[i]));
    };
    if (!has_upper_memory()) {
        make_block(layout::first_mcb, mcb::last, 0, uint16_t(layout::arena_end - layout::first_mcb - 1), "");
    } else {
        // Unlinked, as DOS starts: the link block ends the chain.
        make_block(layout::first_mcb, mcb::more, 0, uint16_t(layout::upper_link_mcb - layout::first_mcb - 1), "");
        // The size of this block ends exactly at upper_mcb, so changing its type from last to more
        // is all it takes to link upper memory into the chain. Being owned, it is neither handed
        // out nor merged, which keeps low and upper free blocks apart.
        make_block(layout::upper_link_mcb, mcb::last, layout::dos_owner,
                   uint16_t(layout::upper_mcb - layout::upper_link_mcb - 1), "SC");
        const uint16_t paragraphs = std::min<uint16_t>(cfg.upper_memory_paragraphs,
                                                       uint16_t(layout::upper_end - layout::upper_mcb));
        make_block(layout::upper_mcb, mcb::last, 0, uint16_t(paragraphs - 1), "");
    }
    // INT 21h AH=52h returns ES:BX = rom_seg:dos_lists, and programs that walk the arena look for
    // the first control block's segment in the word just before that address.
    wr16(lin(layout::rom_seg, uint16_t(layout::dos_lists - 2)), layout::first_mcb);
    char tmpl[] = "/tmp/emupc-c-XXXXXX";
    // mkdtemp writes the chosen name into its argument, hence the writable array. The destructor
    // of Machine removes the folder with its contents.
    files.folder_ = ::mkdtemp(tmpl);
}

// The chain lives in guest memory and is read afresh on each call, so changes a program makes to
// it count. The result is a copy, which goes stale as soon as a header is written.
std::vector<Machine::Block> Machine::blocks() const {
    std::vector<Block> out;
    uint16_t m = layout::first_mcb;
    // The bound ends the walk if a program has bent the chain into a loop, which is possible since
    // m wraps at 16 bits.
    for (int guard = 0; guard < 4096; ++guard) {
        uint8_t type = rd8(lin(m, mcb::type));
        if (type != mcb::more && type != mcb::last) break;  // a damaged chain ends the walk
        Block b{m, uint16_t(m + 1), rd16(lin(m, mcb::paragraphs)), rd16(lin(m, mcb::owner)), type == mcb::last};
        out.push_back(b);
        if (b.last) {
            // The upper memory arena, while it is not linked.
            if (!has_upper_memory() || m >= layout::upper_mcb) break;
            m = layout::upper_mcb;
            continue;
        }
        m = uint16_t(m + 1 + b.size);
    }
    return out;
}

// The link state is not kept in a member: it is the type byte of the link block, which INT 21h
// AX=5803h sets to 'M' or 'Z'.
bool Machine::upper_memory_linked() const {
    return has_upper_memory() && rd8(lin(layout::upper_link_mcb, 0)) == 'M';
}

void Machine::merge_free() {
    auto bs = blocks();
    for (size_t i = 0; i + 1 < bs.size(); ++i) {
        // Free neighbours of 10 and 20 paragraphs become one of 31, as the second header turns
        // into memory. The first takes over the second's type, so the end of the chain is kept.
        // The list is stale after that, hence the fresh start; each merge removes a block, so it
        // ends.
        if (bs[i].owner == 0 && bs[i + 1].owner == 0) {
            wr8(lin(bs[i].mcb, mcb::type), rd8(lin(bs[i + 1].mcb, mcb::type)));
            wr16(lin(bs[i].mcb, mcb::paragraphs), uint16_t(bs[i].size + 1 + bs[i + 1].size));
            return merge_free();
        }
    }
}

// Cut a block to `paragraphs`, the rest becoming a free block behind it.
static void split(Machine& m, const Machine::Block& b, uint16_t paragraphs) {
    // A block of 100 paragraphs cut to 40 gets a new header at mcb + 41 and a free block of 59
    // behind it. One spare paragraph gives a free block of size 0. The remainder inherits the
    // end-of-chain mark, and the block in front can then no longer be the last. The caller's copy
    // b is not updated.
    if (b.size <= paragraphs) return;
    uint16_t rest = uint16_t(b.mcb + 1 + paragraphs);
    m.wr8(Machine::lin(rest, mcb::type), b.last ? mcb::last : mcb::more);
    m.wr16(Machine::lin(rest, mcb::owner), 0);
    m.wr16(Machine::lin(rest, mcb::paragraphs), uint16_t(b.size - paragraphs - 1));
    m.wr8(Machine::lin(b.mcb, mcb::type), mcb::more);
    m.wr16(Machine::lin(b.mcb, mcb::paragraphs), paragraphs);
}

// First fit in every case: the fit bits of the strategy are not modelled.
std::optional<uint16_t> Machine::allocate(uint16_t paragraphs, uint16_t owner, uint16_t* largest, Area area) {
    *largest = 0;
    // On failure *largest is the biggest free block in the areas searched, which INT 21h hands
    // back in BX. On success it covers only the blocks seen up to the one taken.
    const bool linked = upper_memory_linked();
    // While upper memory is unlinked, upper_first falls back to low memory, but upper_only has no
    // pass at all and fails with a largest of 0.
    std::vector<bool> passes;  // upper memory or not, in the order looked at
    switch (area) {
    case Area::low: passes = {false}; break;
    case Area::chain: passes = linked ? std::vector<bool>{false, true} : std::vector<bool>{false}; break;
    case Area::upper_first: passes = linked ? std::vector<bool>{true, false} : std::vector<bool>{false}; break;
    case Area::upper_only: passes = linked ? std::vector<bool>{true} : std::vector<bool>{}; break;
    }
    for (bool upper : passes) {
        for (const Block& b : blocks()) {
            if (b.owner != 0 || (b.seg >= layout::arena_end) != upper) continue;
            *largest = std::max(*largest, b.size);
            if (b.size >= paragraphs) {
                split(*this, b, paragraphs);
                // Owner 0 would mark the block free, so a caller passing 0 gets a block that owns
                // itself. The loader relies on this: a program's block is owned by its own PSP
                // segment.
                wr16(lin(b.mcb, mcb::owner), owner ? owner : b.seg);
                return b.seg;
            }
        }
    }
    return std::nullopt;
}

bool Machine::resize(uint16_t seg, uint16_t paragraphs, uint16_t* largest) {
    // After merging, at most one free block can follow the one being resized, so looking at a
    // single neighbour finds all the room there is.
    merge_free();
    auto bs = blocks();
    for (size_t i = 0; i < bs.size(); ++i) {
        if (bs[i].seg != seg) continue;
        // A block of 10 with a free block of 20 behind it can grow to 31, since the neighbour's
        // header is absorbed too. The sum is 32 bits wide so that it cannot wrap.
        uint32_t room = bs[i].size;
        if (i + 1 < bs.size() && bs[i + 1].owner == 0) room += 1u + bs[i + 1].size;
        *largest = uint16_t(std::min<uint32_t>(room, 0xFFFF));
        if (paragraphs > room) return false;
        if (paragraphs > bs[i].size) {  // swallow the free block behind, then cut
            wr8(lin(bs[i].mcb, mcb::type), rd8(lin(bs[i + 1].mcb, mcb::type)));
            wr16(lin(bs[i].mcb, mcb::paragraphs), uint16_t(room));
            // split works from this copy, not from guest memory, so the new size and end-of-chain
            // mark must be put here as well.
            bs[i].size = uint16_t(room);
            bs[i].last = bs[i + 1].last;
        }
        split(*this, bs[i], paragraphs);
        // Shrinking may leave the cut-off rest in front of another free block; this joins them.
        merge_free();
        return true;
    }
    return false;
}

bool Machine::free_block(uint16_t seg) {
    for (const Block& b : blocks()) {
        // A block that is already free does not count as found, so freeing it twice returns false.
        // Other blocks with the same owner are left alone; callers free those one by one.
        if (b.seg == seg && b.owner != 0) {
            wr16(lin(b.mcb, mcb::owner), 0);
            // A resident program whose own block is freed is gone.
            std::erase_if(residents, [&](const ResidentProgram& r) { return r.psp == seg; });
            merge_free();
            return true;
        }
    }
    return false;
}

void Machine::set_block_name(uint16_t seg, std::string_view name) {
    // seg is the block's memory, so its header is one paragraph below. Short names are padded with
    // zeros and long ones cut at name_bytes.
    for (int i = 0; i < mcb::name_bytes; ++i)
        wr8(lin(uint16_t(seg - 1), uint16_t(mcb::name + i)), i < int(name.size()) ? name[i] : 0);
}

// --- loader ------------------------------------------------------------------------

RunResult Machine::run(const fs::path& program, std::string_view tail, uint64_t max) {
    // Only the results and output of the last run are reset. The arena, vectors, residents and
    // files stay, so a program meets what earlier ones left behind.
    result = {};
    out_text.clear();
    output_bytes.clear();
    output_file = files.output_name_;
    std::ifstream in(program, std::ios::binary);
    std::string file((std::istreambuf_iterator<char>(in)), {});
    // A file that opens but is empty is not an error here; it goes on as a COM file of no bytes.
    if (!in && file.empty()) {
        result.fault = "cannot read " + program.string();
        return result;
    }
    // Reads a little-endian word without a bounds check. The size test for mz covers the header
    // fields; relocation entries are tested against the file size before use.
    auto word = [&](size_t off) { return uint16_t(uint8_t(file[off]) | uint8_t(file[off + 1]) << 8); };
    bool mz = file.size() >= 0x1C && ((file[0] == 'M' && file[1] == 'Z') || (file[0] == 'Z' && file[1] == 'M'));
    std::string name = upper(program.filename().string());

    // The environment, then the program's block as DOS sizes it.
    std::string env = std::string("COMSPEC=C:\\COMMAND.COM\0PATH=C:\\\0\0\x01\0", 35) + "C:\\" + name + '\0';
    uint16_t largest = 0;
    // The environment comes first because a COM file then takes the largest free block whole. For
    // A.COM it is 35 + 3 + 5 + 1 = 44 bytes, rounded up to 3 paragraphs. Owner 0 makes it own
    // itself until the PSP segment is known.
    auto env_seg = allocate(uint16_t((env.size() + 15) / 16), 0, &largest);
    size_t image_offset = 0, image_size = file.size();
    uint32_t min_paras, max_paras;
    if (mz) {
        image_offset = size_t(word(8)) * 16;
        // The header counts 512-byte pages, with the bytes used in the last one, 0 meaning full: 3
        // pages with 100 in the last are 1536 - 412 = 1124 bytes.
        size_t total = size_t(word(4)) * 512 - (word(2) ? 512 - word(2) : 0);
        // The size is limited to what the file really holds, and comes out as 0 when the header
        // claims to reach past the end.
        image_size = std::min(total, file.size()) - std::min(image_offset, std::min(total, file.size()));
        uint32_t image_paras = uint32_t((image_size + 15) / 16);
        // The words at 10 and 12 are the least and most extra paragraphs the program asks for
        // beyond its image.
        min_paras = image_paras + psp::paragraphs + word(10);
        max_paras = std::min<uint32_t>(image_paras + psp::paragraphs + word(12), 0xFFFF);
    } else {
        // A COM file needs its PSP, its image and 100h bytes for a stack: an image of 1000 bytes
        // takes (256 + 1000 + 256 + 15) / 16 = 95 paragraphs.
        min_paras = uint32_t((psp::bytes + image_size + 0x100 + 15) / 16);
        max_paras = 0xFFFF;
    }
    // allocate has left a value from the search for the environment here, so the largest low block
    // is measured again.
    largest = 0;
    for (const Block& b : blocks())
        if (b.owner == 0 && b.seg < layout::arena_end) largest = std::max(largest, b.size);
    uint16_t take = uint16_t(std::min<uint32_t>(largest, max_paras));
    std::optional<uint16_t> psp_seg;
    if (env_seg && take >= min_paras) psp_seg = allocate(take, 0, &largest);
    if (!psp_seg) {
        // A failed load gives the environment back.
        if (env_seg) free_block(*env_seg);
        result.fault = "not enough memory to load " + name;
        return result;
    }
    uint16_t psp = *psp_seg;
    // From here the environment belongs to the program, and dos_terminate finds it by this owner.
    wr16(lin(uint16_t(*env_seg - 1), mcb::owner), psp);
    for (size_t i = 0; i < env.size(); ++i) wr8(lin(*env_seg, uint16_t(i)), uint8_t(env[i]));
    std::string short_name = name.substr(0, name.find('.'));
    set_block_name(psp, short_name);
    set_block_name(*env_seg, short_name);

    // The program segment prefix.
    uint32_t p = lin(psp, 0);
    for (int i = 0; i < psp::bytes; ++i) wr8(p + i, 0);
    // INT 20h at offset 0 of the PSP, so a jump or return to that address ends the program.
    wr8(p + psp::int20, 0xCD); wr8(p + psp::int20 + 1, 0x20);
    wr16(p + psp::memory_end, uint16_t(psp + take));
    // Copies vectors 22h, 23h and 24h from the table at 0:88h, offset before segment.
    for (int v = 0; v < 3; ++v) {
        wr16(p + psp::saved_vectors + 4 * v, rd16((0x22u + v) * 4));
        wr16(p + psp::saved_vectors + 2 + 4 * v, rd16((0x22u + v) * 4 + 2));
    }
    // The program is its own parent, as no other program started it.
    wr16(p + psp::parent, psp);
    // standard_handle_open only tests these entries against no_file; closing a standard handle
    // writes that value here.
    const uint8_t jft[5] = {1, 1, 1, 0, 2};
    for (int i = 0; i < psp::job_file_handles; ++i) wr8(p + psp::job_file_table + i, i < 5 ? jft[i] : no_file);
    wr16(p + psp::environment, *env_seg);
    wr16(p + psp::handle_count, psp::job_file_handles);
    wr16(p + psp::handle_table, psp::job_file_table);
    wr16(p + psp::handle_table + 2, psp);
    // The bytes of INT 21h followed by a far return.
    wr8(p + psp::dos_call, 0xCD); wr8(p + psp::dos_call + 1, 0x21); wr8(p + psp::dos_call + 2, 0xCB);
    // Blanks the 11 characters of name and extension in both file control blocks; byte 0, the
    // drive, stays 0.
    for (int f : {psp::first_fcb, psp::second_fcb})
        for (int i = 1; i < 12; ++i) wr8(p + f + i, ' ');
    // The length byte, 126 characters and the carriage return fill the 128 bytes at the end of the
    // PSP exactly. The carriage return is not counted in the length.
    size_t n = std::min<size_t>(tail.size(), 126);
    wr8(p + psp::tail_length, uint8_t(n));
    for (size_t i = 0; i < n; ++i) wr8(p + psp::tail + uint32_t(i), uint8_t(tail[i]));
    wr8(p + psp::tail + uint32_t(n), 0x0D);

    // The image, relocated, and the registers DOS starts a program with.
    Regs r;
    r.ds = r.es = psp;
    r.ecx = 0xFF;
    r.edx = psp;
    r.ebp = 0x091C;
    uint16_t load = uint16_t(psp + psp::paragraphs);
    if (mz) {
        for (size_t i = 0; i < image_size; ++i) wr8(lin(load, 0) + uint32_t(i), uint8_t(file[image_offset + i]));
        for (uint16_t i = 0; i < word(6); ++i) {
            // Each entry is an offset and a segment relative to the load segment, and the word it
            // points at gets the load segment added: with load = 2000h, 0010h becomes 2010h. A
            // table running past the end of the file is cut short.
            size_t at = word(0x18) + 4u * i;
            if (at + 4 > file.size()) break;
            uint32_t a = lin(uint16_t(load + word(at + 2)), word(at));
            wr16(a, uint16_t(rd16(a) + load));
        }
        r.cs = uint16_t(load + word(0x16));
        r.ip = word(0x14);
        r.ss = uint16_t(load + word(0x0E));
        r.esp = word(0x10);
    } else {
        // PSP and image share one 64 KiB segment, so at most FF00h bytes fit behind the PSP.
        for (size_t i = 0; i < image_size && i < 0xFF00; ++i) wr8(p + psp::bytes + uint32_t(i), uint8_t(file[i]));
        r.cs = r.ss = psp;
        r.ip = psp::bytes;
        // 1000h paragraphs are a full segment and give FFFEh; a block of 200h paragraphs gives
        // 1FFEh, its last word.
        r.esp = take >= 0x1000 ? 0xFFFE : uint16_t(take * 16 - 2);
        // The zero word on the stack lets a COM program end with a near RET: that goes to offset 0
        // of the PSP, where INT 20h waits.
        wr16(lin(psp, uint16_t(r.esp)), 0);
    }
    r.esi = r.ip;
    r.edi = r.esp;
    // Unicorn keeps translated code, and an earlier program may have run at these addresses;
    // without this its old instructions could run in place of the new image.
    host_wrote(lin(*env_seg, 0), lin(load, 0) + uint32_t(image_size) - lin(*env_seg, 0));
    set_regs(r);
    // Set before rebuild_allowed, which marks the blocks owned by cur_psp as writable without a
    // stray being logged.
    cur_psp = psp;
    result.psp = psp;
    if (watching) rebuild_allowed();

    Stop s = execute(max);
    // execute words the end of a program as a failure, but here it is the expected outcome.
    if (s == Stop::program_end) failure.clear();
    if (s != Stop::program_end) {
        result.ending = s == Stop::limit     ? Ending::instruction_limit
                        : s == Stop::blocked ? Ending::waiting_for_key
                                             : Ending::cpu_fault;
        result.fault = fault;
        // Give the machine back as DOS would after killing the program.
        for (const Block& b : blocks())
            if (b.owner == psp) free_block(b.seg);
        // 0 means that no program is running; the standard handles then all count as open.
        cur_psp = 0;
        if (watching) rebuild_allowed();
    }
    result.stdout_text = out_text;
    // Redirected output is gathered during the run and written as a whole, whichever way the run
    // ended.
    if (!output_file.empty()) files.write(output_file, output_bytes);
    result.measure = measure;
    return result;
}

void Machine::dos_terminate(int code, Ending how, uint16_t keep) {
    uint16_t psp = cur_psp;
    // INT pushed flags, CS and IP, so the word at SP + 2 is the code segment the program ended
    // from.
    result.end_cs = rd16(lin(reg16(UC_X86_REG_SS), uint16_t(reg16(UC_X86_REG_SP) + 2)));
    // Files are closed even when the program stays resident; those owned by another PSP stay open.
    for (auto it = handles.begin(); it != handles.end();) {
        if (it->second.owner == psp) {
            ::close(it->second.fd);
            it = handles.erase(it);
        } else {
            ++it;
        }
    }
    // Taken from the PSP as it is now, so a program that changed its environment field is judged
    // by the new value.
    uint16_t env = psp ? rd16(lin(psp, psp::environment)) : 0;
    if (how == Ending::stayed_resident && psp) {
        uint16_t largest = 0;
        resize(psp, keep, &largest);
        // The size is read back from the chain, since resize changes nothing when keep exceeds the
        // room.
        for (const Block& b : blocks())
            if (b.seg == psp) result.kept_paragraphs = b.size;
        residents.push_back({psp, result.kept_paragraphs, ""});
        for (int i = 0; i < mcb::name_bytes && rd8(lin(uint16_t(psp - 1), uint16_t(mcb::name + i))); ++i)
            residents.back().name += char(rd8(lin(uint16_t(psp - 1), uint16_t(mcb::name + i))));
    } else {
        // Freeing inside the loop works because blocks() returned a copy and merging never moves
        // the header of an owned block.
        for (const Block& b : blocks())
            if (b.owner == psp && psp) free_block(b.seg);
    }
    // A block that the program gave to itself, as a loaded program's own,
    // stays resident: so does a resident part that went into upper memory.
    for (const Block& b : blocks()) {
        if (b.owner != b.seg || b.seg == psp) continue;
        if (std::any_of(residents.begin(), residents.end(), [&](const ResidentProgram& r) { return r.psp == b.seg; }))
            continue;
        residents.push_back({b.seg, b.size, ""});
        for (int i = 0; i < 8 && rd8(lin(b.mcb, uint16_t(8 + i))); ++i)
            residents.back().name += char(rd8(lin(b.mcb, uint16_t(8 + i))));
    }
    // Counts as freed unless the block is still there and still owned by the program, so after an
    // ordinary exit this is true.
    result.environment_freed = true;
    for (const Block& b : blocks())
        if (b.seg == env && b.owner == psp) result.environment_freed = false;
    result.ending = how;
    result.exit_code = code;
    result.stayed_resident = how == Ending::stayed_resident;
    // Cleared before the rebuild, so that from now on only the blocks of residents count as
    // allowed.
    cur_psp = 0;
    if (watching) rebuild_allowed();
    stop(Stop::program_end);
}

// Returns the bytes accepted. With 10 bytes of disk space left, 25 redirected characters are cut
// to 10 and 10 is returned; output to the screen is never cut.
uint16_t Machine::write_standard_output(std::string_view s) {
    if (output_file.empty()) {
        write_stdout(s);
        return uint16_t(s.size());
    }
    size_t n = s.size();
    if (files.disk_space_) {
        n = size_t(std::min<uint64_t>(n, *files.disk_space_));
        *files.disk_space_ -= n;
    }
    output_bytes.append(s.substr(0, n));
    return uint16_t(n);
}

void Machine::write_stdout(std::string_view s) {
    out_text += s;
    if (!cfg.echo_output) return;
    for (char c : s) {
        // Writes at least one space, then goes on to a column divisible by 8: from column 3 to 8,
        // from 8 to 16. The low byte of the cursor position is the column.
        if (c == '\t') {
            do teletype(' ', bda8(bda::active_page));
            while (bda8(bda::cursor_position(bda8(bda::active_page))) % 8);
        } else {
            teletype(uint8_t(c), bda8(bda::active_page));
        }
    }
}

// --- INT 21h -----------------------------------------------------------------------

// A standard handle (0 to 4) is open while the running program's job file
// table holds a file for it; outside a program they all are.
bool Machine::standard_handle_open(uint16_t handle) const {
    // The table is guest memory, so a program that edits its own PSP opens or closes standard
    // handles too.
    return !cur_psp || rd8(lin(cur_psp, uint16_t(psp::job_file_table + handle))) != no_file;
}

void Machine::dos_int21() {
    // A snapshot from entry: the code below reads its arguments here and writes results with
    // set_reg, so earlier results never disturb an argument.
    Regs r = regs();
    uint8_t ah = r.ah(), al = r.al();
    auto ok = [&](uint16_t ax) {
        set_reg(UC_X86_REG_AX, ax);
        // Carry goes into the flags that INT pushed, because the return from the interrupt loads
        // the flags from there and would undo a change to the live ones.
        set_stacked_flag(Regs::carry_flag, false);
    };
    auto fail = [&](uint16_t error) {
        set_reg(UC_X86_REG_AX, error);
        set_stacked_flag(Regs::carry_flag, true);
    };
    auto asciiz = [&]() {
        std::string s;
        // A name without a terminator is cut at 128 characters, and the offset wraps within the
        // segment.
        for (uint16_t i = 0; i < 128; ++i) {
            uint8_t c = rd8(lin(r.ds, uint16_t(r.dx() + i)));
            if (!c) break;
            s += char(c);
        }
        return s;
    };
    auto file_of = [&](uint16_t h) -> OpenFile* {
        auto it = handles.find(h);
        return it == handles.end() ? nullptr : &it->second;
    };
    auto new_handle = [&](int fd, bool readable, bool writable) {
        // The lowest free number from 5 up, as 0 to 4 are the standard handles and are not in this
        // map. The owner recorded is what dos_terminate closes by.
        int h = 5;
        while (handles.count(h)) ++h;
        handles[h] = OpenFile{fd, cur_psp, writable, readable};
        ok(uint16_t(h));
    };
    auto open_count = [&] { return int(handles.size()); };

    if (dos_major <= 1 && cfg.dos_1_calls_only && ah > 0x2E) {
        // DOS 1 has no such function and answers AL = 0, the version call included.
        if (ah != 0x30) unsupported.push_back("INT 21h AH=" + std::to_string(ah) + " under DOS 1");
        return set_reg(UC_X86_REG_AX, r.ax() & 0xFF00);
    }
    // Cases that return are done; a break leads to the end, where the call is logged as
    // unsupported and fails.
    switch (ah) {
    case 0x00: return dos_terminate(0, Ending::exited, 0);
    case 0x02: return standard_handle_open(1) ? void(write_standard_output(std::string(1, char(r.dl())))) : void();
    case 0x09: {
        std::string s;
        // A string without '$' ends after FFFFh characters instead of going round the segment for
        // ever.
        for (uint16_t i = 0; i < 0xFFFF; ++i) {
            char c = char(rd8(lin(r.ds, uint16_t(r.dx() + i))));
            if (c == '$') break;
            s += c;
        }
        return standard_handle_open(1) ? void(write_standard_output(s)) : void();
    }
    // Drives count from A = 0, so 2 is C.
    case 0x19: return set_reg(UC_X86_REG_AX, (r.ax() & 0xFF00) | 2);
    case 0x25:
        wr16(al * 4u, r.dx());
        return wr16(al * 4u + 2, r.ds);
    case 0x30:
        // The major version goes in AL and the minor in AH: 3.30 is 1E03h.
        set_reg(UC_X86_REG_AX, uint16_t(dos_minor << 8 | dos_major));
        set_reg(UC_X86_REG_BX, 0xFF00);
        return set_reg(UC_X86_REG_CX, 0);
    case 0x35:
        set_reg(UC_X86_REG_BX, rd16(al * 4u));
        return set_reg(UC_X86_REG_ES, rd16(al * 4u + 2));
    case 0x3C: case 0x3D: {
        bool missing = false;
        fs::path p = files.host_path(asciiz(), &missing);
        if (missing) return fail(err_path);
        bool exists = fs::exists(p);
        // Only the access bits are used: 0 read, 1 write, 2 both. For create, AL carries no mode,
        // so each test below checks AH first.
        int mode = al & 7;
        if (ah == 0x3D && !exists) return fail(err_not_found);
        if (ah == 0x3D && mode > 2) return fail(err_access_code);
        if (fs::is_directory(p)) return fail(err_access);
        if (exists && files.is_read_only(p) && (ah == 0x3C || mode != 0)) return fail(err_access);
        if (open_count() >= files.handle_limit_) return fail(err_no_handles);
        int flags = ah == 0x3C ? O_RDWR | O_CREAT | O_TRUNC : mode == 0 ? O_RDONLY : mode == 1 ? O_WRONLY : O_RDWR;
        int fd = ::open(p.c_str(), flags, 0644);
        if (fd < 0) return fail(err_access);
        // The attribute is recorded after opening, so this handle can still write while later
        // opens for writing are refused.
        if (ah == 0x3C && (r.cx() & 1)) files.read_only_.insert(p.lexically_relative(files.folder_).generic_string());
        return new_handle(fd, ah == 0x3C || mode != 1, ah == 0x3C || mode != 0);
    }
    case 0x3E: {
        if (r.bx() < 5) {  // the standard handles: their entries in the PSP's job file table
            if (!standard_handle_open(r.bx())) return fail(err_handle);
            if (cur_psp) wr8(lin(cur_psp, uint16_t(psp::job_file_table + r.bx())), no_file);
            result.closed_handles.push_back(r.bx());
            return ok(r.ax());
        }
        OpenFile* f = file_of(r.bx());
        if (!f) return fail(err_handle);
        ::close(f->fd);
        handles.erase(r.bx());
        result.closed_handles.push_back(r.bx());
        return ok(r.ax());
    }
    case 0x3F: {
        // Zero bytes read is end of file, so a program reading standard input finds it at once.
        if (r.bx() == 0 || r.bx() == 3) return ok(0);  // no console input is modelled
        OpenFile* f = file_of(r.bx());
        if (!f) return fail(err_handle);
        if (!f->readable) return fail(err_access);
        // Goes through a host buffer because wr8 stores byte by byte. A count below CX tells the
        // program that it reached the end of the file.
        std::string buf(r.cx(), '\0');
        ssize_t n = ::read(f->fd, buf.data(), buf.size());
        if (n < 0) return fail(err_access);
        uint32_t dst = lin(r.ds, r.dx());
        for (ssize_t i = 0; i < n; ++i) wr8(dst + uint32_t(i), uint8_t(buf[size_t(i)]));
        // Programs read overlays and other code this way, so stale translations of the range must
        // go.
        host_wrote(dst, uint32_t(n));
        return ok(uint16_t(n));
    }
    case 0x40: {
        std::string buf;
        for (uint16_t i = 0; i < r.cx(); ++i) buf += char(rd8(lin(r.ds, r.dx()) + i));
        if (r.bx() == 1 || r.bx() == 2) {
            if (!standard_handle_open(r.bx())) return fail(err_handle);
            // Only handle 1 follows the redirection and can come back short; handle 2 goes to the
            // screen and is also kept in error_text.
            if (r.bx() == 1) return ok(write_standard_output(buf));
            write_stdout(buf);
            result.error_text += buf;
            return ok(r.cx());
        }
        // Writes to the remaining standard handles are accepted and dropped.
        if (r.bx() < 5) return ok(r.cx());
        OpenFile* f = file_of(r.bx());
        if (!f) return fail(err_handle);
        if (!f->writable) return fail(err_access);
        if (r.cx() == 0) {  // a write of nothing cuts the file at the position
            off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
            if (::ftruncate(f->fd, pos) != 0) return fail(err_access);
            return ok(0);
        }
        size_t n = buf.size();
        // A full disk is no error to DOS: carry stays clear and AX holds fewer bytes than asked,
        // which the program has to compare.
        if (files.disk_space_) {
            n = size_t(std::min<uint64_t>(n, *files.disk_space_));
            *files.disk_space_ -= n;
        }
        ssize_t w = n ? ::write(f->fd, buf.data(), n) : 0;
        return ok(uint16_t(std::max<ssize_t>(w, 0)));
    }
    case 0x41: {
        bool missing = false;
        fs::path p = files.host_path(asciiz(), &missing);
        if (missing) return fail(err_path);
        if (!fs::is_regular_file(p)) return fail(err_not_found);
        if (files.is_read_only(p)) return fail(err_access);
        fs::remove(p);
        return ok(r.ax());
    }
    case 0x42: {
        OpenFile* f = file_of(r.bx());
        if (!f) return fail(err_handle);
        if (al > 2) return fail(err_function);
        // CX:DX is a signed 32-bit offset: FFFFh:FFF0h is -16, which with AL = 2 means 16 bytes
        // before the end.
        off_t off = off_t(int32_t(uint32_t(r.cx()) << 16 | r.dx()));
        off_t pos = ::lseek(f->fd, off, al == 0 ? SEEK_SET : al == 1 ? SEEK_CUR : SEEK_END);
        if (pos < 0) return fail(err_function);
        // The new position returns in DX:AX, so seeking 0 from the end of a 70000-byte file gives
        // DX = 1, AX = 1170h.
        set_reg(UC_X86_REG_DX, uint16_t(pos >> 16));
        return ok(uint16_t(pos));
    }
    case 0x44:
        if (al != 0) break;
        // Bit 7 set marks a character device; clear, the low bits give the drive, 2 for C.
        // Redirected standard output answers as a file.
        set_reg(UC_X86_REG_DX, r.bx() < 5 && !(r.bx() == 1 && !output_file.empty()) ? 0x80D3 : 0x0002);
        return ok(r.ax());
    case 0x48: {
        uint16_t largest = 0;
        const Area area = strategy & 0x40   ? Area::upper_only
                          : strategy & 0x80 ? Area::upper_first
                                            : Area::chain;
        // The caller becomes the owner; with no program running cur_psp is 0 and the block owns
        // itself.
        auto seg = allocate(r.bx(), cur_psp, &largest, area);
        if (watching) rebuild_allowed();
        if (seg) return ok(*seg);
        // Programs ask for FFFFh paragraphs on purpose to fail and learn the largest block from
        // BX.
        set_reg(UC_X86_REG_BX, largest);
        return fail(err_memory);
    }
    case 0x49: {
        bool freed = free_block(r.es);
        if (watching) rebuild_allowed();
        return freed ? ok(r.ax()) : fail(err_block);
    }
    case 0x4A: {
        uint16_t largest = 0;
        bool done = resize(r.es, r.bx(), &largest);
        if (watching) rebuild_allowed();
        if (done) return ok(r.ax());
        set_reg(UC_X86_REG_BX, largest);
        return fail(err_memory);
    }
    case 0x4C: return dos_terminate(al, Ending::exited, 0);
    case 0x58:
        if (al == 0x00) return ok(strategy);
        if (al == 0x01) {
            strategy = r.bx();
            return ok(r.ax());
        }
        if (al == 0x02) return ok(upper_memory_linked() ? 1 : 0);
        if (al == 0x03) {
            if (!has_upper_memory() || r.bx() > 1) return fail(err_function);
            // blocks() lists upper memory either way; the type written here decides whether
            // allocate looks there.
            wr8(lin(layout::upper_link_mcb, 0), r.bx() ? 'M' : 'Z');
            return ok(r.ax());
        }
        break;
    // Blocks and files obtained from now on belong to this PSP, and carry is left untouched.
    case 0x50: cur_psp = r.bx(); return;
    case 0x51: case 0x62: return set_reg(UC_X86_REG_BX, cur_psp);
    case 0x52:
        set_reg(UC_X86_REG_ES, layout::rom_seg);
        return set_reg(UC_X86_REG_BX, layout::dos_lists);
    default: break;
    }
    // Each unsupported call is recorded by number, and the program sees error 1 with carry set.
    unsupported.push_back("INT 21h AH=" + std::to_string(ah) + " AL=" + std::to_string(al));
    fail(err_function);
}

}  // namespace emupc
