; The start-up entry, reached from the jump at offset 0 of the image with
; DS = ES = the PSP. It must run on an 8086: the processor test comes before
; any 32-bit instruction, and a CPU older than an 80386 only gets a message.
        bits 16
        cpu 8086

        section .startup.entry progbits alloc exec
        global startup_entry
        extern startup_main, cpu_too_old_message, stack_top

startup_entry:
        cld
        mov ax, cs
        mov ds, ax
        ; 8086 and 8088: flag bits 12 to 15 cannot be cleared.
        pushf
        pop bx
        mov ax, bx
        and ax, 0x0FFF
        push ax
        popf
        pushf
        pop ax
        and ax, 0xF000
        cmp ax, 0xF000
        je .too_old
        ; 80286 in real mode: flag bits 12 to 14 cannot be set.
        mov ax, bx
        or ax, 0x7000
        push ax
        popf
        pushf
        pop ax
        push bx
        popf
        test ax, 0x7000
        jz .too_old

        cpu 386
        ; -m16 code assumes DS = ES = SS and the high halves of ESP clear.
        mov ax, cs
        cli
        mov es, ax
        mov ss, ax
        mov esp, stack_top
        sti
        jmp startup_main

        cpu 8086
.too_old:
        mov dx, cpu_too_old_message
        mov ah, 0x09
        int 0x21
        mov ax, 0x4C01
        int 0x21
        ; DOS 1 has no function 4Ch and comes back: there a program ends
        ; only by INT 20h with CS = its PSP, which ES still holds, through
        ; the INT 20h that DOS put at offset 0 of the PSP.
        push es
        xor ax, ax
        push ax
        retf
