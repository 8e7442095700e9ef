/* MACPAD.EXE: one segment (CS = DS = SS = PSP + 10h), no relocations, the
   MZ header written here. The part that stays resident comes first and ends
   with the macro table; the start-up part lies in the table's bodies' area,
   so it costs no resident memory:

     .head                 resident header (jump to the start-up code)
     resident code/data    what the code names resident (sections
                           .resident.text, .resident.rodata, .resident.data,
                           .resident.bss), the resident stack and the
                           menu's saved row
     macro_table           320 bytes: signature, count, reserved, triggers
     bodies' area          3,840 bytes: everything else (start-up code,
                           messages, help text); what does not fit runs on
                           behind the table and is given back to DOS
     resident_end          = macro_table + 4,160: DOS keeps up to here
     .startup.behind_table the last steps of going resident: they copy a
                           loaded table over the start-up code, so they
                           lie behind the table
     .bss, stack           start-up data (the load area among it), stack */

OUTPUT_FORMAT(binary)
ENTRY(resident_header)

STACK_BYTES = DEFINED(STACK_BYTES) ? STACK_BYTES : 2048;
TABLE_HEAD_BYTES = 320;
TABLE_BYTES = 4160;

SECTIONS
{
    INCLUDE mz_header.ld

    .image 0 : AT(header_bytes)
    {
        KEEP(*(.head))
        resident_header_end = .;    /* the resident check (cmake/resident_closure.py) starts here */
        *(.resident.text .resident.text.* .resident.rodata .resident.rodata.* .resident.data .resident.bss)
        . = ALIGN(4);
        KEEP(*(.resident.stack))
        resident_stack_top = .;
        KEEP(*(.resident.stack.row))
        . = ALIGN(2);
        macro_table = .;
        KEEP(*(.resident.table))
        ASSERT(. == macro_table + TABLE_HEAD_BYTES, "the table's head is 320 bytes");
        macro_bodies = .;
        KEEP(*(.startup.entry))
        *(.text .text.* .rodata .rodata.* .data .data.*)
        *(.startup.tail)
        startup_end = .;
        . = MAX(., macro_table + TABLE_BYTES);
        /* What runs after a loaded table has been copied over the bodies'
           area: the last steps of going resident, dos::stay_resident among
           them. DOS gets it back with the rest. */
        *(.startup.behind_table)
        image_end = .;
    }
    resident_end = macro_table + TABLE_BYTES;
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
