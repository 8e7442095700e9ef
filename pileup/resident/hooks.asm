; PILEUP's resident entry points: the two hooks with their switch words, the
; INT 11h entry, and the one path by which all of them run their C++ routine
; on the resident stack.
;
; Stack plan: every C++ routine runs with interrupts disabled from its entry
; to its return, so no interrupt can arrive while the resident stack is in
; use, and one stack serves all entry points. Interrupts are open only on the
; caller's own stack: inside the previous keyboard handler (called before the
; switch) and in the key read's wait, between two calls of its routine. A
; keystroke, or a timer handler that reads the keyboard or calls INT 11h,
; therefore always finds the resident stack free.
;
; The resident stack is the key-script file-name buffer: the name is needed
; only by the start-up code, before the hooks are set, and is dead once the
; program is resident; the start-up clears it before it sets them. Its first
; bytes hold the entry's own two cells; the stack grows down from the end
; towards them.
        bits 16
        cpu 386
%include "nasm_constants.inc"
%include "platform/saved_registers.inc"

        extern key_script_name, key_ring, capture_key, serve_keyboard, serve_control, carried_shift_of

STACK_TOP equ key_script_name + KEY_SCRIPT_NAME_BYTES ; the registers are saved right below
caller_stack equ key_script_name    ; ESP, then SS, of the interrupted code
routine equ key_script_name + 6     ; near address (dword, upper half 0) of the C++ routine

        section .resident.3 progbits alloc write
        global previous_int9, previous_int11, previous_int16
previous_int9:  dd 0            ; offset, segment: as in the vector table
previous_int11: dd 0
previous_int16: dd 0

        section .resident.4 progbits alloc exec write
        global keystroke_capture, capture_switch
        global keyboard_service, service_switch
        global control_entry

; Keystroke capture (INT 9). Preserves every register and the flags;
; interrupts are off from the switch word to the IRET.
        jmp far [cs:previous_int9]      ; where the Off switch word lands
keystroke_capture:
capture_switch:
        cli
        nop
        pushf                           ; the previous handler returns with IF = 0
        call far [cs:previous_int9]
        mov word [cs:routine], capture_key
        call run_resident
        iret

; Keyboard service (INT 16h). Preserves every register but AX; the flags come
; back as the caller had them, except after functions 01h and 11h: ZF from
; its own test, IF = 1. Interrupts are off except for one instruction boundary
; per turn of the key read's wait, and per mark that a read or a peek drops.
; The enhanced read and peek (10h, 11h) are served from the ring like 00h and
; 01h: programs that use them (DOSBox's own shell on EGA and VGA machines)
; would otherwise never get a key. The shift flags (02h, with AH cleared)
; and the extended shift flags (12h) are the BIOS's, with the shift keys
; added that the key waiting next in the ring comes with when a key script
; or an append brought it: a program such as FreeDOS Edit asks whether Alt
; is down before it reads a scripted Alt-F, and must find it down then.
; Every other function returns at once.
        jmp far [cs:previous_int16]
keyboard_service:
service_switch:
        sti
        nop
        cmp ah, 0x12
        je .shift_state
        ja .done
        and ah, 0xEF                    ; 10h and 11h become 00h and 01h
        cmp ah, 0x02
        je .shift_flags
        ja .done
.again: cli
        mov word [cs:routine], serve_keyboard ; again after every open moment
        cmp ah, 0x01                    ; a read that waits still has AH = 00h
        je .peek
        call run_resident
        jc .wait                        ; no key to give yet, or a mark went
.done:  iret
.wait:  sti
        jmp .again
.peek:  call run_resident
        jc .wait                        ; a mark went: look at the next word
        sti                             ; the flags of the routine's own test
        retf 2
.shift_flags:                           ; 02h by the path of 12h, called as an interrupt, then AH cleared
        pushf
        push cs
        call .shift_state
        mov ah, 0
        iret
.shift_state:                           ; the caller's flags come back with the IRET
        pushf
        call far [cs:previous_int16]
        cli                             ; head, tail and the slot belong together
        push ds
        push es
        pushad
        push cs
        pop ds
        push cs
        pop es
        cld
        xor bx, bx                      ; nothing to add
        mov si, [key_ring + RING_HEAD]
        cmp si, [key_ring + RING_TAIL]
        je .add                         ; no key waits
        bt [key_ring + RING_TYPED], si
        jc .add                         ; a typed key: its shift keys are the BIOS's
        add si, si
        mov dx, [key_ring + RING_SLOTS + si]
        call dword carried_shift_of     ; BX = what the key comes with (it returns by O32 RET)
.add:   or [esp + 28], bx               ; into the answer: the saved AX, which POPAD gives back
        popad
        pop es
        pop ds
        iret

; INT 11h: presence answer and buffer control service. Preserves every
; register but the results; CF is set or cleared in the caller's saved
; flags. Interrupts are off throughout, so an append cannot interleave with
; a capture; calls for others leave through the previous vector with every
; register as the caller set it.
pass_on:
        jmp far [cs:previous_int11]
control_entry:
        cli
        cmp ax, SHORT_FORM              ; the short form: straight to the functions
        je .serve
        cmp ax, SERVICE_CALL
        jne pass_on
        test cx, cx
        jnz pass_on
        cmp bx, SIGNATURE_PILEUP
        jne pass_on
%if FUNCTION_PRESENCE != 0
%error "the presence call is told apart by TEST DL, DL"
%endif
        test dl, dl
        jnz .serve
        mov cx, cs                      ; presence answer: CX:BX = the version word
        mov bx, PRESENCE_ANSWER
        iret
.serve: mov word [cs:routine], serve_control
        call run_resident
        push bp
        mov bp, sp                      ; [bp + 6]: the caller's flags
        rcr word [bp + 6], 1            ; CF into their carry bit, the rest
        rol word [bp + 6], 1            ; back where it was
        pop bp
        iret

; Runs [routine] on the resident stack with DS = ES = SS = CS, DF = 0 and
; the caller's registers saved at the top of the stack (SavedRegisters, at
; the same place every time). Every register and segment register comes
; back as saved there (with the routine's changes), and so do the flags,
; through which the routine answers its entry. Called with interrupts off;
; they stay off.
run_resident:
        mov [cs:caller_stack], esp
        mov [cs:caller_stack + 4], ss
        push cs
        pop ss
        mov esp, STACK_TOP
        SAVE_CALLER_REGISTERS
        o32 call [routine]
        RESTORE_CALLER_REGISTERS
        lss esp, [cs:caller_stack]
        ret
