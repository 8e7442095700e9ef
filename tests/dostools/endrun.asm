; Ends a test run in an emulator: flushes DOS's buffers so that every file
; written lies on the disk image, writes "ENDRUN" to port E9h, which Bochs's
; port E9 hack shows its host, then 0 to the isa-debug-exit port, which makes
; QEMU exit with status 1. Without those devices it just ends.
        org 100h
DEBUG_EXIT_PORT equ 0F4h
E9_PORT equ 0E9h
        mov ah, 0Dh
        int 21h
        mov si, ended
        mov cx, ended_length
        mov dx, E9_PORT
.put:   lodsb
        out dx, al
        loop .put
        mov dx, DEBUG_EXIT_PORT
        xor al, al
        out dx, al
        mov ax, 4C00h
        int 21h
ended   db 'ENDRUN', 10
ended_length equ $ - ended
