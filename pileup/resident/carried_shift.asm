; The shift key that a scripted key word comes only with, as INT 16h shows
; it: carried_shift::shown_of, step for step, over the same tables, which
; the C++ side builds at compile time (carried_shift_tables.cpp keeps them
; resident).
; The compiler's 16-bit code for the walk takes twice the bytes.
        bits 16
        cpu 386

        extern carried_shift_runs, carried_shift_twins

        section .resident.5 progbits alloc exec
        global carried_shift_of

; AX = the key word, BX = 0; gives BX = the shift-flags bits in the low
; byte, the Left Ctrl and Left Alt bits of function 12h in the high byte.
; Called from the keyboard service's shift-state path (hooks.asm) with
; DS = ES = CS and DF = 0; changes AX, CX, SI and DI.
carried_shift_of:
        test al, al
        jz .extended
        cmp al, 0xE0
        je .extended
        mov di, carried_shift_twins
        mov cx, 5
        repne scasb
        jne .other
        cmp ah, [di + 4]                ; the twin's scan code
        jne .shown
        mov al, 0                       ; counts as a character below 20h
.other: cmp al, 0x20
        jae .shown
        mov bl, 2                       ; Ctrl's half bit
        jmp .shown
.extended:
        mov si, carried_shift_runs
.run:   lodsb                           ; the run's length in the lower five bits
        mov bl, al
        and al, 31
        sub ah, al
        jae .run
        shr bl, 5
.shown: mov bh, bl                      ; Left Ctrl 01h, Left Alt 02h
        shr bh, 1
        add bl, bl                      ; Shift 02h, Ctrl 04h, Alt 08h
        ret
