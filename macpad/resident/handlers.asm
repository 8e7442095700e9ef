; MACPAD's interrupt entries: the entry and exit of the two hooks, the far
; jumps that pass calls on, the switch to the resident stack, and the tests
; of every key read: most keys are decided in a few instructions on the
; caller's stack, and only the steps that need more (serve_step) are C++.
        bits 16
        cpu 386
%include "nasm_constants.inc"
%include "platform/saved_registers.inc"
%include "platform/keyboard_buffer.inc"
        section .resident.text progbits alloc exec
        global macpad_int11_entry, macpad_int16_entry
        global previous_int11, previous_int16, read_previous
        global read_function, trigger_body, busy, keyboard_buffer_put_at_head
        extern serve_step, resident_stack_top, resident_header
        extern keys_to_pass, next_key, hot_key, activation_lock, macro_table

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

; INT 16h.
;   In:    AH = the function; 00h and 10h are served, every other function
;          is passed on through previous_int16 with every register and the
;          flags as the INT left them, interrupts off for the jump.
;   Out:   for 00h and 10h, AX = the key: a key read, tested in the order
;          of the concerns (a macro's next key, the hot key, learning, the
;          lock, the triggers), or what a step gives in its place.
;   Kept:  every register but AX, 32-bit halves included, and the caller's
;          flags (the IRET takes them back).
;   Interrupts: on while the previous handler waits for a key and while
;          the triggers are scanned; off from a key's return to the end of
;          its tests, so that no read from inside an interrupt can take a
;          key and be counted before the one just taken here.
;
; Where the work is done. A key that needs no step (most keys) is tested on
; the caller's stack, right under the caller's frame: the previous
; handler's IRET took the flags pushed at the entry. The steps that C++ takes (the menu, learning, a trigger's macro:
; serve_step) run on the resident stack (.step draws it); the keys they
; read wait on the stack of the innermost read that came from outside
; (wait_stack), where the previous handler and the interrupts of the wait
; would be without MACPAD (read_previous draws it).
;
; Reads nest. While a read waits, one from inside an interrupt may come:
; while busy is 0 it is served like any other, its steps in a fresh frame of
; the resident stack below free_top. Busy is above 0 while MACPAD works with
; interrupts on outside a wait (the scan of the triggers, the steps, the
; menu's screen work, a beep, the service calls to PILEUP). A read then goes
; on to the previous handler unserved, whichever stack it came on (an
; interrupt that does not switch stacks brings it on the resident stack
; itself); of MACPAD's state it touches only the count of a macro's keys,
; when the key it got is the macro's next (macro_key), for the menu works
; on with keys queued when a macro played into one of its reads. The menu's
; own read, marked in the state byte, is the exception: it comes on the
; resident stack and is served there (.menu_read).
;
; Whatever MACPAD changes with busy 0 it changes with interrupts off, and
; from a macro queued to the key read after it they stay off.
macpad_int16_entry:
        pushf                   ; the flags as the INT left them
        test ah, 0xEF           ; zero for 00h and 10h only
        jz .read
.pass:  popf
        jmp far [cs:previous_int16]
.read:  cmp word [cs:busy], 0
        jne .busy
        ; The previous handler's IRET takes the flags pushed above: it comes
        ; back with interrupts off, so that no read from inside an interrupt
        ; can take a key and be counted before the one just taken here.
        sti
        test ah, 0x10           ; the function is known after the wait by
        jnz .enhanced           ; where it comes back to
        call far [cs:previous_int16]
        cli
        mov byte [cs:read_function], 0x00
        jmp .test
.enhanced:
        call far [cs:previous_int16]
        cli
        mov byte [cs:read_function], 0x10
.test:  cmp byte [cs:keys_to_pass], 0
        jne .queued
        cmp ax, [cs:hot_key]
        je .hot
        test byte [cs:resident_header + STATE_BYTE], LEARNING
        jnz .learning
        push es
        push cx
        push BIOS_DATA_SEGMENT
        pop es
        mov cl, [es:BIOS_SHIFT_FLAGS]   ; afresh for every key: macros play
        and cl, LOCK_MASK               ; only while the lock is on alone
        cmp cl, [cs:activation_lock]
        jne .give_cx
        mov cx, [cs:macro_table + TABLE_COUNT]
        jcxz .give_cx
        cmp cx, MACRO_SLOTS     ; a damaged count is a full table
        jbe .counted
        mov cx, MACRO_SLOTS
.counted:
        push di
        push cs
        pop es
        mov di, macro_table + TABLE_TRIGGERS
        cld
        inc word [cs:busy]      ; the table stays as it is while we look
        sti
        repne scasw
        cli
        je .trigger
        dec word [cs:busy]
        pop di
.give_cx:
        pop cx
        pop es
.give:  iret
.queued:
        call macro_key
        jnc .give
        jmp .test               ; the macro's keys are gone: a key to test
.hot:   test byte [cs:resident_header + STATE_BYTE], MENU_OPEN
        jnz .give               ; the menu's own read, or one while it waits
.learning:
        inc word [cs:busy]
        and word [cs:trigger_body], 0
        jmp .step
.trigger:                       ; DI one past the trigger found
        sub di, macro_table + TABLE_TRIGGERS + 2
        imul di, di, MACRO_BODY_BYTES / 2
        add di, macro_table + TABLE_BODIES
        mov [cs:trigger_body], di
        pop di
        pop cx
        pop es
; A step, with busy raised and the key in AX. From a read that came on the
; caller's stack (busy is 1) it moves to the resident stack; the menu's own
; read (busy above 1) is on it already.
;
;   the caller's stack (SS:SP)        the resident stack (SS = CS)
;   +----------------------+          +----------------------+ <- free_top
;   | its flags, CS, IP    | <- SP    | the caller's SS      |    before
;   +----------------------+          | the caller's ESP     | (dword; LSS order)
;   (the entry's flags: taken         | wait_stack before    | <- wait_stack
;   by the previous handler's IRET)   | return into .step    |
;                                     | flags, PUSHAD, DS,   | (.run)
;                                     | ES, FS, serve_step's |
;                                     | frames ...           |
;                                     +----------------------+
;
; free_top holds the caller's ESP for a moment while the two are swapped.
; Afterwards free_top is what it was (the record's top) and LSS takes the
; caller's SS:ESP back from the record.
.step:
        cmp word [cs:busy], 1
        jne .here               ; the menu's read: on the resident stack already
        mov [cs:entry_ss], ss
        push cs
        pop ss
        xchg esp, [cs:free_top]
        push word [cs:entry_ss]
        push dword [cs:free_top]
        push word [cs:wait_stack]       ; that of the read this one interrupts
        mov [cs:wait_stack], sp         ; 2 below the caller's SS:ESP
        call .run
        pop word [cs:wait_stack]
        mov [cs:free_top], esp
        add word [cs:free_top], 6
        lss esp, [esp]
        jmp .stepped
.here:  call .run
.stepped:
        cmp byte [cs:step_gives], 0
        je .test                ; the next key read, to be tested
        iret
; The step itself: the caller's registers saved under the compiled code's
; own assumptions, serve_step's key put into the saved AX, busy back down.
.run:   pushf                   ; interrupts off: the POPF below turns them off again
        pushad
        push ds
        push es
        push fs                 ; the C++ side loads FS for the BIOS data area
        push cs                 ; what the compiled code takes for granted:
        pop ds                  ; DS = ES = CS, DF = 0
        push cs
        pop es
        cld
        sti
        mov byte [step_gives], 1        ; until the step reads another key
        call dword serve_step           ; AX = the key; 66 E8 rel32: it returns with RETL
        mov [esp + SEGMENTS_SAVED + pushad_frame.eax], ax
        pop fs
        pop es
        pop ds
        popad
        popf
        dec word [cs:busy]
        ret
SEGMENTS_SAVED equ 6            ; DS, ES, FS below the PUSHAD record
.busy:
        test byte [cs:resident_header + STATE_BYTE], MENU_READING
        jz .unserved
        ; The menu reads on the resident stack: a read on any other stack
        ; came from an interrupt that a program hooked in front of us let in
        ; between the mark and this entry, and is not the menu's.
        push ax
        push bx
        mov ax, ss
        mov bx, cs
        cmp ax, bx
        pop bx
        pop ax
        je .menu_read
.unserved:
        ; Passed on unserved, and counted: keys of a macro that played into
        ; a read of the menu are still queued while the menu works on.
        call far [cs:previous_int16]    ; with the flags pushed above
        cli
        cmp byte [cs:keys_to_pass], 0
        jne .count
        iret
.count: call macro_key
        iret
.menu_read:
        popf
        and byte [cs:resident_header + STATE_BYTE], ~MENU_READING & 0xFF
        push edx
        call dword read_previous
        cli                     ; for the tests
        pop edx
        jmp .stepped

; With a macro's keys to come and AX a key read: CF = 0 when AX is the
; macro's next key, as queued or as a read of function 00h shows it (keypad
; Enter and /, scan byte E0h, with the main keys' scan codes; the character
; E0h of the grey keys and F0h of the Alt keys cleared, as 10h clears F0h
; too), which is then counted; otherwise CF = 1 and the count is 0, for the
; macro's keys are gone (PILEUP's ring or the BIOS buffer was emptied) and
; the key is one that the user typed. Only a key that is not the next as
; queued pays for the other form, and that form is worked out in as few
; bytes as the keyboard's own words allow: the function is not asked, every
; character from E0h up is cleared, and keypad Enter is told by its control
; characters (CR, and LF with Ctrl), all below 1Ch. A typed key equal to the
; other form passes untested as one equal to the queued form would. A key
; that function 00h drops (F11, F12) is not looked past: the read brings the
; key after it, a key to test. Interrupts off.
macro_key:
        push bx
        mov bx, [cs:next_key]
        cmp ax, [cs:bx]
        jne .other
        pop bx
.ours:  add word [cs:next_key], 2       ; CF = 0, which DEC keeps
        dec byte [cs:keys_to_pass]
        ret
.other: mov bx, [cs:bx]
        cmp bh, KEYPAD_SCAN
        jne .grey
        mov bh, KEYPAD_ENTER_SCAN
        cmp bl, bh
        jb .shown
        mov bh, KEYPAD_SLASH_SCAN
.grey:  cmp bl, GREY_CHARACTER
        jb .shown
        mov bl, 0
.shown: cmp ax, bx
        pop bx
        je .ours
        mov byte [cs:keys_to_pass], 0
        stc
        ret

; bool keyboard_buffer_put_at_head(const uint16_t* keys, unsigned count)
; (platform/keyboard_buffer.h), for the step that plays a macro without
; PILEUP.
keyboard_buffer_put_at_head:
        KEYBOARD_BUFFER_PUT_AT_HEAD

; uint16_t read_previous(uint16_t ax), for the C++ side of a step.
;   In:    AH = the read function (regparm: AX), on the resident stack.
;   Out:   AX = the key the previous handler read; read_function = AH
;          again. A key that is a macro's next is counted (macro_key) and
;          step_gives = 1: the caller takes it untested. Otherwise
;          step_gives = 0, for the key is one for the entry to test.
;   Kept:  every register but EAX and EDX (the caller's to lose), DS = CS;
;          the IRET of the previous handler gives back the direction flag.
;   Interrupts: on while the previous handler waits; on return off while
;          keys of a macro wait to be counted, else on.
; The read waits on the stack that wait_stack names, busy 0 meanwhile, so
; that a read from inside an interrupt in the wait is served, and may run a
; step of its own in a fresh frame below free_top:
;
;   the resident stack                the waiting stack (wait_stack + 2)
;   +----------------------+          +----------------------+
;   | ... the step's frames|          | the caller's frame   | <- its SP
;   | return to the step   |          | flags (PUSHF), CS, IP| (the wait's call)
;   | AX: the function     |          |                      |
;   | busy before          | <- free_top                     |
;   +----------------------+          +----------------------+
;
; The step's frames stay where they are; the wait's call and its
; interrupts go below the caller's frame, where they would go without
; MACPAD.
read_previous:
        movzx edx, word [wait_stack]    ; kept while busy is above 0
        cli
        push ax                 ; AH for read_function after the wait
        push word [busy]
        mov [free_top], esp
        and word [busy], 0
        lss esp, [edx + 2]      ; the caller's SS:ESP (DS = CS on the C++ side)
        pushf                   ; its IRET, too, comes back with them off
        sti
        call far [previous_int16]
        cli
        push cs
        pop ss
        mov esp, [free_top]     ; the resident stack is at work again
        pop word [busy]
        pop word [read_ax]      ; AH into read_function
        cmp byte [keys_to_pass], 0
        je .to_test
        movzx edx, word [next_key]      ; as macro_key, in fewer
        cmp ax, [edx]                   ; instructions after a wait
        jne .other
        add word [next_key], 2
        dec byte [keys_to_pass]
.counted:
        mov byte [step_gives], 1
        jz .on                  ; the macro's last key: none left to take
        o32 ret
.other: call macro_key          ; its other form, counted as the DEC above
        jnc .counted
.to_test:
        mov byte [step_gives], 0
.on:    sti
        o32 ret

        section .resident.data progbits alloc write
        align 2
free_top:       dd resident_stack_top   ; where a fresh frame begins while busy is 0
busy:           dw 0

        section .resident.bss nobits alloc write
        align 4
previous_int11: resd 1
previous_int16: resd 1
entry_ss:       resw 1          ; SS as the entry found it
wait_stack:     resw 1          ; 2 below the innermost caller's SS:ESP
read_ax:        resb 1          ; AX of the read being served: its AL
read_function:  resb 1          ; and its function
trigger_body:   resw 1          ; the body of the trigger found, else 0
step_gives:     resb 1          ; the step's key goes to the caller: it read no other
