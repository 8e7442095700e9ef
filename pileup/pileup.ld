/* A DOS MZ executable in one segment: the image starts at offset 0 of its
   segment (CS = DS = SS = PSP + 10h), carries no relocations and keeps its
   stack in the same segment, behind the image.

   The image is ordered so that the part that stays resident comes first:
   the resident header, then the resident part, then the start-up part,
   which DOS gets back when the program goes resident. PILEUP's resident
   part is ordered by its input sections .resident.1 to .resident.4
   (file-name buffer, key ring, vectors, hooks), then what its C++ names
   resident by the section attribute (.resident.text, .resident.rodata,
   .resident.data); whatever else the compiler emits is start-up. */

OUTPUT_FORMAT(binary)
ENTRY(resident_header)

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
        SHORT(resident_header)                    /* IP: the jump at offset 0 */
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
