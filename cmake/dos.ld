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
    .mz 0x20000 : AT(0)
    {
        SHORT(0x5A4D)                             /* "MZ" */
        SHORT(file_bytes % 512)                   /* bytes in the last page */
        SHORT((file_bytes + 511) / 512)           /* pages in the file */
        SHORT(0)                                  /* relocations */
        SHORT(header_bytes / 16)                  /* header paragraphs */
        SHORT((memory_end - image_end + 15) / 16) /* paragraphs needed beyond the image */
        SHORT(0xFFFF)                             /* paragraphs wanted */
        SHORT(0)                                  /* SS, relative to the image */
        SHORT(stack_top)                          /* SP */
        SHORT(0)                                  /* checksum */
        SHORT(startup_entry)                      /* IP */
        SHORT(0)                                  /* CS, relative to the image */
        SHORT(0x1C)                               /* relocation table offset */
        SHORT(0)                                  /* overlay */
        . = ALIGN(16);
    }
    header_bytes = SIZEOF(.mz);

    .image 0 : AT(header_bytes)
    {
        KEEP(*(.head))
        resident_header_end = .;    /* the resident check (cmake/resident_closure.py) starts here */
        KEEP(*(SORT(.resident.[0-9])))
        *(.resident.text .resident.text.* .resident.rodata .resident.rodata.* .resident.data .resident.bss)
        resident_end = .;
        KEEP(*(.startup.entry))
        *(.text .text.* .rodata .rodata.* .data .data.*)
        *(.startup.settle)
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
