"""Fails when the resident part of a linked program refers to anything that
is not kept in memory.

    resident_closure.py PROGRAM.elf LIMIT

The program is linked with its relocations kept (ld -q). Every relocation
between the end of the resident header (resident_header_end) and the symbol
LIMIT lies in the resident part; what it refers to must lie in front of
LIMIT as well. The header itself is exempt: its jump to the start-up code
runs before the program goes resident. The relocations of sections that
are not loaded (debugging information) are no part of the image and are
not looked at. A section named resident that the linker script does not
place (a misspelt name) fails too.

A relocation against a named symbol refers to that symbol (MACPAD reaches
the table's bodies as macro_table plus an offset). One against a section
symbol, the form the assembler gives to local labels, static functions and
string literals, refers to the address it holds once linked: the value
itself for an absolute one, the end of the field plus the value for a
relative one (a branch)."""
import struct
import sys

SHT_SYMTAB, SHT_REL = 2, 9
SHF_ALLOC = 0x2
STT_SECTION = 3
# Type: (field size, relative)
RELOCATIONS = {1: (4, False), 2: (4, True), 20: (2, False), 21: (2, True), 22: (1, False), 23: (1, True)}


def sections(data):
    shoff, = struct.unpack_from("<I", data, 0x20)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 0x2E)
    table = [struct.unpack_from("<IIIIIIIIII", data, shoff + i * shentsize) for i in range(shnum)]
    names = table[shstrndx]
    def name(offset):
        start = names[4] + offset
        return data[start:data.index(b"\0", start)].decode()
    return [dict(name=name(s[0]), type=s[1], flags=s[2], addr=s[3], offset=s[4], size=s[5], link=s[6], info=s[7])
            for s in table]


def symbols(data, table, strings):
    out = []
    for at in range(table["offset"], table["offset"] + table["size"], 16):
        name, value, _, info, _, shndx = struct.unpack_from("<IIIBBH", data, at)
        start = strings["offset"] + name
        out.append((data[start:data.index(b"\0", start)].decode(), value, info & 0xF, shndx))
    return out


def references(path, limit_name):
    """(place, name, address, limit) of every reference from the resident part."""
    data = open(path, "rb").read()
    if data[:4] != b"\x7fELF" or data[4] != 1:
        raise SystemExit(f"{path}: not a 32-bit ELF file")
    secs = sections(data)
    symtab = next(s for s in secs if s["type"] == SHT_SYMTAB)
    syms = symbols(data, symtab, secs[symtab["link"]])
    named = {name: value for name, value, _, _ in syms if name}
    for needed in ("resident_header_end", limit_name):
        if needed not in named:
            raise SystemExit(f"{path}: no symbol {needed}")
    start, limit = named["resident_header_end"], named[limit_name]
    rels = [s for s in secs if s["type"] == SHT_REL]
    if not rels:
        raise SystemExit(f"{path}: no relocations kept (link with -q)")
    found = []
    for rel in rels:
        target = secs[rel["info"]]
        # The relocations of what is not loaded (debugging information) lie
        # in that section's own offsets, not in the image.
        if not target["flags"] & SHF_ALLOC:
            continue
        for at in range(rel["offset"], rel["offset"] + rel["size"], 8):
            place, info = struct.unpack_from("<II", data, at)
            if not start <= place < limit:
                continue
            kind = info & 0xFF
            if kind not in RELOCATIONS:
                raise SystemExit(f"{path}: {place:#06x}: relocation type {kind} not understood")
            name, value, symbol_type, shndx = syms[info >> 8]
            size, relative = RELOCATIONS[kind]
            if symbol_type == STT_SECTION:
                field = data[target["offset"] + place - target["addr"]:][:size]
                value = int.from_bytes(field, "little", signed=relative)
                if relative:  # IP wraps within the segment
                    value = (place + size + value) & 0xFFFF
                name = secs[shndx]["name"]
            found.append((place, name, value, limit))
    return found


def strays(path):
    """Sections named resident that no rule of the linker script placed (a
    misspelt name): ld would put them where it likes."""
    return [s["name"] for s in sections(open(path, "rb").read()) if s["name"].startswith(".resident")]


def faults(path, limit_name):
    return [f"section {name} named resident, but the linker script places no such section" for name in strays(path)] + [
        f"{place:#06x}: refers to {name} at {address:#06x}, past {limit_name} ({limit:#06x})"
        for place, name, address, limit in references(path, limit_name) if address >= limit]


def main():
    path, limit_name = sys.argv[1:3]
    found = faults(path, limit_name)
    for line in found:
        print(f"{path}: resident part {line}", file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
