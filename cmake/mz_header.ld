/* The MZ header of a one-segment program (CS = DS = SS = PSP + 10h, no
   relocations), included by each program's linker script inside SECTIONS.
   The script defines file_bytes, image_end, memory_end (the end of .bss and
   the stack) and stack_top.

   DOS gives a program the largest free block unless the header bounds it.
   Both bounds are what the program needs beyond its image (.bss and stack),
   nothing more: `LH` can then put it into an upper memory block, and a
   program that keeps part of itself leaves nothing behind it anyway. */
    .mz 0x20000 : AT(0)
    {
        SHORT(0x5A4D)                             /* "MZ" */
        SHORT(file_bytes % 512)                   /* bytes in the last page */
        SHORT((file_bytes + 511) / 512)           /* pages in the file */
        SHORT(0)                                  /* relocations */
        SHORT(header_bytes / 16)                  /* header paragraphs */
        SHORT(paragraphs_beyond_image)            /* paragraphs needed beyond the image */
        SHORT(paragraphs_beyond_image)            /* paragraphs wanted: no more */
        SHORT(0)                                  /* SS, relative to the image */
        SHORT(stack_top)                          /* SP */
        SHORT(0)                                  /* checksum */
        SHORT(DEFINED(resident_header) ? resident_header : startup_entry)
                                                  /* IP: a resident program's header
                                                     jumps to its start-up entry */
        SHORT(0)                                  /* CS, relative to the image */
        SHORT(0x1C)                               /* relocation table offset */
        SHORT(0)                                  /* overlay */
        . = ALIGN(16);
    }
    header_bytes = SIZEOF(.mz);
    paragraphs_beyond_image = (memory_end - image_end + 15) / 16;
