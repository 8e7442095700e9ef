; Hooks INT 9 and runs a sled of NOPs with interrupts enabled. The hook notes
; where in the sled the keyboard interrupt came and whether it ran with IF
; clear, chains to the BIOS as PILEUP does (PUSHF + far call), and the
; program exits with that position (0FFh if IF was set in the hook, 0FEh if
; no interrupt came).
        org 100h
        mov ax, 3509h
        int 21h
        mov [old9], bx
        mov [old9 + 2], es
        mov dx, hook
        mov ax, 2509h
        int 21h
        sti
sled:   times 200 nop
        push ds
        lds dx, [old9]
        mov ax, 2509h
        int 21h
        pop ds
        mov al, [where]
        mov ah, 4Ch
        int 21h

hook:   push bp
        mov bp, sp
        push ax
        mov ax, [bp + 2]
        sub ax, sled
        mov [cs:where], al
        pushf
        pop ax
        test ax, 0200h
        jz .cleared
        mov byte [cs:where], 0FFh
.cleared:
        pop ax
        pop bp
        pushf
        call far [cs:old9]
        iret

old9:   dd 0
where:  db 0FEh
