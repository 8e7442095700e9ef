; Ends a test run in QEMU: flushes DOS's buffers so that every file written
; lies on the disk image, then writes 0 to the isa-debug-exit port, which
; makes QEMU exit with status 1. Without that device it just ends.
        org 100h
DEBUG_EXIT_PORT equ 0F4h
        mov ah, 0Dh
        int 21h
        mov dx, DEBUG_EXIT_PORT
        xor al, al
        out dx, al
        mov ax, 4C00h
        int 21h
