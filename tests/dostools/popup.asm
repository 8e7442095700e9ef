; A pop-up program as many TSRs are: it hooks INT 9 and, from inside the
; keyboard interrupt, on a stack of its own, reads a key with INT 16h. It
; stays resident with INT 27h. The test arms it by writing how many reads to
; make into `armed`: each keyboard interrupt that finds it above 0 (and no
; read of its own in progress) first lets the BIOS store the key, then makes
; one read with AH = `function`; the first `skip` of those interrupts are
; let by without a read (a press is two interrupts, make and break). Every read goes in with a mark in every
; register and flags 0A83h (CF, SF, IF, OF); the key code that comes back is
; noted in `keys`, and `changed` counts the reads that gave back any other
; register, segment register or flag altered. With `in_place` set it reads
; on the stack the interrupt came on, as a pop-up that never switches
; stacks does, and notes that stack's segment in `read_ss`.
        org 100h
start:  jmp near install

; Fixed places, read and written by the test.
armed:    db 0            ; 103h
function: db 0            ; 104h
inside:   db 0            ; 105h
skip:     db 0            ; 106h: keyboard interrupts to let by first
in_place: db 0            ; 107h: read on the interrupted stack
count:    dw 0            ; 108h: keys noted
changed:  dw 0            ; 10Ah
keys:     times 16 dw 0   ; 10Ch
read_ss:  dw 0            ; 12Ch: the stack's segment at the last read

old9:     dd 0
saved_sp: dw 0
saved_ss: dw 0

FLAGS_IN equ 0A83h

int9:
        pushf
        call far [cs:old9]      ; the key is in the BIOS buffer now
        cmp byte [cs:armed], 0
        je .done
        cmp byte [cs:inside], 0
        jne .done
        cmp byte [cs:skip], 0
        je .read
        dec byte [cs:skip]
        jmp .done
.read:
        mov byte [cs:inside], 1
        dec byte [cs:armed]
        mov [cs:saved_ss], ss
        mov [cs:saved_sp], sp
        cmp byte [cs:in_place], 0
        jne .stack_chosen
        push cs
        pop ss
        mov sp, stack_top
.stack_chosen:
        mov [cs:read_ss], ss
        pushad
        push ds
        push es
        push fs
        push gs
        mov eax, 0A1B20033h
        mov ah, [cs:function]
        mov ebx, 0B1B2B3B4h
        mov ecx, 0C1C2C3C4h
        mov edx, 0D1D2D3D4h
        mov esi, 51525354h
        mov edi, 61626364h
        mov ebp, 71727374h
        push word 1234h
        pop ds
        push word 2345h
        pop es
        push word 3456h
        pop fs
        push word 4567h
        pop gs
        push word FLAGS_IN
        popf                    ; interrupts on for the read
        int 16h
        pushf
        pop word [cs:flags_out]
        cli
        mov [cs:key_out], ax
        shr eax, 16
        cmp ax, 0A1B2h
        jne .bad
        and word [cs:flags_out], 0FFFh
        cmp word [cs:flags_out], FLAGS_IN
        jne .bad
        cmp ebx, 0B1B2B3B4h
        jne .bad
        cmp ecx, 0C1C2C3C4h
        jne .bad
        cmp edx, 0D1D2D3D4h
        jne .bad
        cmp esi, 51525354h
        jne .bad
        cmp edi, 61626364h
        jne .bad
        cmp ebp, 71727374h
        jne .bad
        mov bx, ds
        cmp bx, 1234h
        jne .bad
        mov bx, es
        cmp bx, 2345h
        jne .bad
        mov bx, fs
        cmp bx, 3456h
        jne .bad
        mov bx, gs
        cmp bx, 4567h
        je .note
.bad:
        inc word [cs:changed]
.note:
        mov ax, [cs:key_out]
        mov bx, [cs:count]
        cmp bx, 16
        jae .full
        add bx, bx
        mov [cs:keys + bx], ax
        inc word [cs:count]
.full:
        pop gs
        pop fs
        pop es
        pop ds
        popad
        mov ss, [cs:saved_ss]
        mov sp, [cs:saved_sp]
        mov byte [cs:inside], 0
.done:
        iret

flags_out: dw 0
key_out:   dw 0
        align 2
        times 256 db 0
stack_top:

install:
        mov es, [2Ch]
        mov ah, 49h
        int 21h
        mov ax, 3509h
        int 21h
        mov [old9], bx
        mov [old9 + 2], es
        mov dx, int9
        mov ax, 2509h
        int 21h
        mov dx, install
        int 27h
