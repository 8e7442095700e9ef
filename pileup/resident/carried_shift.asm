; The shift key that a scripted key word comes only with, as INT 16h shows
; it: carried_shift::shown_of, step for step, over the same tables, which
; the C++ side builds at compile time (services.cpp keeps them resident).
; The compiler's 16-bit code for the walk takes twice the bytes.
        bits 16
        cpu 386

        extern carried_shift_runs, carried_shift_twins

        section .resident.5 progbits alloc exec
        global carried_shift_of

; DX = the key word; gives BX = the shift-flags bits in the low byte, the
; Left Ctrl and Left Alt bits of function 12h in the high byte. Called from
; the C++ routines with DS = ES = CS and DF = 0; changes AX, CX, SI and DI.
carried_shift_of:
        mov ax, dx
        mov bl, 0                       ; the half bit of the shift key: none yet
        test al, al
        jz .extended
        cmp al, 0xE0
        je .extended
        cmp ax, 0x0E7F                  ; Ctrl-Backspace
        je .ctrl
        cmp al, 0x20
        jae .shown
        mov di, carried_shift_twins     ; a control character
        mov cx, 4
        repne scasb
        jne .ctrl                       ; no twin
        cmp ah, [di + 3]                ; the twin's letter scan code
        jne .shown
.ctrl:  mov bl, 2
        jmp .shown
.extended:
        mov si, carried_shift_runs
.run:   lodsb                           ; the run's length in the upper five bits
        mov bl, al
        shr al, 3
        sub ah, al
        jae .run
        and bl, 7
.shown: mov bh, bl                      ; Left Ctrl 01h, Left Alt 02h
        shr bh, 1
        add bl, bl                      ; Shift 02h, Ctrl 04h, Alt 08h
        o32 ret
