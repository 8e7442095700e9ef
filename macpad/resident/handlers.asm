; MACPAD's interrupt entries. Only what C++ cannot say is here: the entry
; and exit of the two hooks, the switch to the resident stack, the far jumps
; that pass calls on. The interception itself is serve_key_read (C++).
        bits 16
        cpu 386
        section .text.handlers progbits alloc exec
        global macpad_int11_entry, macpad_int16_entry
        global previous_int11, previous_int16
        extern serve_key_read, resident_stack_top

MACPAD_SIGNATURE equ 0x5A28
SERVICE_CALL     equ 0xFFFD
PRESENCE_ANSWER  equ 4          ; CX:BX = the version word of the header

; INT 11h: answers MACPAD's presence call (CX = our segment, BX = 4; every
; other register and the flags as the caller had them), passes every other
; call on with every register and flag as it came. Interrupts are on while
; it tests, off for the jump.
macpad_int11_entry:
        pushf                   ; the flags as the INT left them, for passing on
        sti
        cmp ax, SERVICE_CALL
        jne .pass
        test cx, cx
        jnz .pass
        cmp bx, MACPAD_SIGNATURE
        jne .pass
        popf
        mov cx, cs
        mov bx, PRESENCE_ANSWER
        iret
.pass:
        popf                    ; interrupts off again
        jmp far [cs:previous_int11]

; INT 16h: functions 00h and 10h are served on the resident stack and give
; back every register but AX (32-bit halves included) and the caller's
; flags; interrupts are off only for the stack switches. Every other
; function is passed on with interrupts off, as the INT left it.
macpad_int16_entry:
        pushf
        test ah, 0xEF           ; zero for 00h and 10h only
        jz .read
        popf
        jmp far [cs:previous_int16]
.read:
        popf                    ; still with interrupts off
        cmp byte [cs:busy], 0
        jne .nested
        mov [cs:caller_stack], esp
        mov [cs:caller_stack + 4], ss
        push cs
        pop ss
        mov esp, resident_stack_top
        inc byte [cs:busy]
        sti
        call serve
        cli
        dec byte [cs:busy]
        lss esp, [cs:caller_stack]
        iret
.nested:
        ; A read made from the resident stack (the menu's own key reads) is
        ; served there. A read from any other stack while the resident stack
        ; is in use goes to the previous handler unserved.
        push ax
        push bx
        mov ax, ss
        mov bx, cs
        cmp ax, bx
        pop bx
        pop ax
        jne .foreign
        sti
        call serve
        iret
.foreign:
        jmp far [cs:previous_int16]

; Calls serve_key_read(AH) with DS = ES = CS and DF = 0, every register but
; AX kept; AX = the key code.
serve:
        pushad
        push ds
        push es
        push fs
        push gs
        mov ax, cs
        mov ds, ax
        mov es, ax
        cld
        movzx eax, byte [esp + 8 + 29]  ; AH of the caller's EAX
        call dword serve_key_read       ; 66 E8 rel32: the C++ side returns with RETL
        mov [esp + 8 + 28], ax          ; becomes the caller's AX
        pop gs
        pop fs
        pop es
        pop ds
        popad
        ret

        section .bss.handlers nobits alloc write
        align 4
previous_int11: resd 1
previous_int16: resd 1
caller_stack:   resd 1          ; ESP, then SS: the operand of LSS
                resw 1
busy:           resb 1          ; the resident stack is in use
