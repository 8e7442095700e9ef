/* A DOS MZ executable in one segment: the image starts at offset 0 of its
   segment (CS = DS = SS = PSP + 10h), carries no relocations and keeps its
   stack in the same segment, behind the image.

   The image is ordered so that the part that stays resident comes first:
   the resident header, then the resident part, then the start-up part,
   which DOS gets back when the program goes resident. Resident code and
   data are named so where they are defined: sections .resident.text,
   .resident.rodata, .resident.data and .resident.bss (the section
   attribute in C++); whatever else the compiler emits is start-up. A
   program whose resident part needs a finer order names its pieces in
   input sections .resident.0 to .resident.9.

   DOS enters the program at its start-up entry. A resident program begins
   with its header, whose first instruction jumps there; a transient one
   (MACTEXT) has neither header nor resident part, and the start-up entry
   is its first byte. */

OUTPUT_FORMAT(binary)
ENTRY(startup_entry)

STACK_BYTES = DEFINED(STACK_BYTES) ? STACK_BYTES : 2048;

SECTIONS
{
    INCLUDE mz_header.ld

    .image 0 : AT(header_bytes)
    {
        KEEP(*(.head))
        resident_header_end = .;    /* the resident check (cmake/resident_closure.py) starts here */
        KEEP(*(SORT(.resident.[0-9])))
        *(.resident.text .resident.text.* .resident.rodata .resident.rodata.* .resident.data .resident.bss)
        resident_end = .;
        KEEP(*(.startup.entry))
        *(.text .text.* .rodata .rodata.* .data .data.*)
        *(.startup.behind_table)
        *(.startup.tail)
        image_end = .;
    }
    file_bytes = header_bytes + image_end;

    .bss image_end (NOLOAD) :
    {
        *(.bss .bss.* COMMON)
        . = ALIGN(16);
        . += STACK_BYTES;
        stack_top = .;
        memory_end = .;
    }

    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.gnu*) }
}

ASSERT(memory_end <= 0x10000, "the program must fit in one 64 KiB segment")
