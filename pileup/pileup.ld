/* A DOS MZ executable in one segment: the image starts at offset 0 of its
   segment (CS = DS = SS = PSP + 10h), carries no relocations and keeps its
   stack in the same segment, behind the image.

   The image is ordered so that the part that stays resident comes first:
   the resident header, then the resident part, then the start-up part,
   which DOS gets back when the program goes resident. PILEUP's resident
   part is ordered by its input sections .resident.2 to .resident.5 (key
   ring, vectors, hooks, the walk of the carried-shift tables), then what
   its C++ names resident by the section attribute (.resident.text,
   .resident.rodata, .resident.data); whatever else the compiler emits is
   start-up. */

OUTPUT_FORMAT(binary)
ENTRY(resident_header)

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
