; MACPAD's interrupt entries. Only what C++ cannot say is here: the entry
; and exit of the two hooks, the switch to the resident stack, the far jumps
; that pass calls on. The interception itself is serve_key_read (C++).
        bits 16
        cpu 386
%include "nasm_constants.inc"
%include "platform/saved_registers.inc"
        section .resident.text progbits alloc exec
        global macpad_int11_entry, macpad_int16_entry
        global previous_int11, previous_int16, read_previous
        extern serve_key_read, resident_stack_top, resident_header

; INT 11h: answers MACPAD's presence call (CX:BX = our version word; every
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
        cmp bx, SIGNATURE_MACPAD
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
; flags. Every other function is passed on with interrupts off, as the INT
; left it.
;
; Reads nest: the menu's own reads, marked in the state byte, are served in
; place on the resident stack; every other read is a program's or comes
; from inside an interrupt. Every read waits for its key on the stack of
; the innermost read that came from outside (read_previous), where the
; previous handler and the interrupts of the wait would be without MACPAD.
; So while the reads in progress wait, the resident stack below them is
; free (free_top), and a read from inside an interrupt is served there like
; any other. Between the waits the interception runs with interrupts off;
; where it turns them on (the menu's screen work, a beep, the service calls
; to PILEUP) free_top is 0, and such a read goes on to the previous handler
; unserved, whichever stack it came on: an interrupt that does not switch
; stacks brings it on the resident stack itself.
macpad_int16_entry:
        pushf
        test ah, 0xEF           ; zero for 00h and 10h only
        jz .read
        popf
.pass:  jmp far [cs:previous_int16]
.read:
        popf                    ; still with interrupts off
        test byte [cs:resident_header + STATE_BYTE], MENU_READING
        jnz .in_place
        cmp word [cs:free_top], 0
        je .pass
        mov [cs:entry_ss], ss
        push cs
        pop ss
        xchg esp, [cs:free_top] ; free_top: the caller's ESP for a moment
        push word [cs:entry_ss]         ; the caller's SS:ESP, as LSS takes it
        push dword [cs:free_top]
        push word [cs:wait_stack]       ; that of the read this one interrupts
        mov [cs:wait_stack], sp         ; 2 below the caller's SS:ESP
        call serve
        pop word [cs:wait_stack]
        mov [cs:free_top], esp          ; as it was: above the caller's SS:ESP
        add word [cs:free_top], 6
        lss esp, [esp]
        iret
.in_place:
        and byte [cs:resident_header + STATE_BYTE], ~MENU_READING & 0xFF
        call serve
        iret

; Calls serve_key_read(the caller's registers) with DS = ES = CS and DF = 0;
; every register comes back as the record holds it, AX the key code.
serve:
        SAVE_CALLER_REGISTERS
        call dword serve_key_read       ; 66 E8 rel32: the C++ side returns with RETL
        RESTORE_CALLER_REGISTERS
        ret

; uint16_t read_previous(uint16_t ax) for the C++ side (regparm: AX in, AH
; the function, AX out, EDX the caller's to lose): the previous handler's
; read, with interrupts on, on the caller's stack that wait_stack names.
; Called and left with interrupts off; the IRET of the previous handler
; gives back the direction flag.
read_previous:
        mov [cs:free_top], esp
        movzx edx, word [cs:wait_stack]
        lss esp, [edx + 2]       ; DS = CS on the C++ side
        sti
        pushf
        call far [cs:previous_int16]
        cli
        push cs
        pop ss
        xor esp, esp
        xchg esp, [cs:free_top] ; the resident stack is at work again
        o32 ret

        section .resident.data progbits alloc write
        align 2
free_top:       dd resident_stack_top   ; 0 while the resident stack is at work

        section .resident.bss nobits alloc write
        align 4
previous_int11: resd 1
previous_int16: resd 1
entry_ss:       resw 1          ; SS as the entry found it
wait_stack:     resw 1          ; 2 below the innermost caller's SS:ESP
