; PILEUP's resident entry points: the two hooks with their switch words, the
; INT 11h entry, and the one path by which all of them run their C++ routine
; on the resident stack.
;
; Stack plan: the hottest paths (the keystroke capture, the read of a key,
; the append, the shift state) are assembly and use a few bytes of the
; caller's stack for the registers they change. Every C++ routine runs with
; interrupts disabled from its entry to its return, so no interrupt can
; arrive while the resident stack is in use, and one stack serves all entry
; points. Interrupts are open only on the caller's own stack: inside the
; previous keyboard handler (called before the switch), in the keyboard
; service's first instructions and its call of the previous handler for the
; shift state, and in the key read's wait, between two calls of its
; routine. A keystroke, or a timer handler that reads the keyboard or calls
; INT 11h, therefore always finds the resident stack free.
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

        extern key_script_name, key_ring, serve_keyboard, serve_control, carried_shift_of

STACK_TOP equ key_script_name + KEY_SCRIPT_NAME_BYTES ; the registers are saved right below
caller_stack equ key_script_name    ; ESP, then SS, of the interrupted code
routine equ key_script_name + 6     ; near address (dword, upper half 0) of the C++ routine

        section .resident.3 progbits alloc write
        global previous_int9, previous_int11, previous_int16
previous_int9:  dd 0            ; offset, segment: as in the vector table
previous_int11: dd 0
previous_int16: dd 0
bios_data:      dw BIOS_DATA_SEGMENT

        section .resident.4 progbits alloc exec write
        global keystroke_capture, capture_switch, capture_restore, capture_rare, capture_end
        global keyboard_service, service_switch
        global control_entry

; Keystroke capture (INT 9), after the previous keyboard handler: moves
; every key of the BIOS buffer into the ring, oldest first, or empties the
; ring while the flush chord is held. Besides the key the BIOS just stored
; there may be keys that other software put there, and none of them may be
; lost while the ring has room; those beyond its room go with the emptied
; BIOS buffer. Preserves every register and the flags; interrupts are off
; from the switch word to the IRET. It runs on the caller's stack, which
; it needs for the registers alone, and in assembly: a keystroke is the
; hottest path, and the common case, the AT's buffer where the BIOS data
; area names it, takes a couple of instructions to check.
        jmp far [cs:previous_int9]      ; where the Off switch word lands
keystroke_capture:
capture_switch:
        cli
        nop
        pushf                           ; the previous handler returns with IF = 0
        call far [cs:previous_int9]
        push ds
        pushad
        mov ds, [cs:bios_data]
        mov al, [BIOS_SHIFT_FLAGS]
        and al, FLUSH_CHORD_MASK
        cmp al, FLUSH_CHORD
        je capture_flush
        mov si, [BIOS_BUFFER_HEAD]
        cmp dword [BIOS_BUFFER_START], STANDARD_BUFFER_END << 16 | STANDARD_BUFFER_START
        jne capture_other_ends
        ; Head and tail both whole words of the standard buffer: its size
        ; is a power of two, so each lies in it when its distance from the
        ; start has no bit outside the size's word bits.
%if (STANDARD_BUFFER_END - STANDARD_BUFFER_START) & (STANDARD_BUFFER_END - STANDARD_BUFFER_START - 1)
%error "the standard buffer's check needs a power-of-two size"
%endif
%if BIOS_BUFFER_TAIL != BIOS_BUFFER_HEAD + 2
%error "head and tail are checked as one dword"
%endif
        mov eax, [BIOS_BUFFER_HEAD]
        sub eax, STANDARD_BUFFER_START << 16 | STANDARD_BUFFER_START
        test eax, ~((STANDARD_BUFFER_END - STANDARD_BUFFER_START - 2) * 0x10001) & 0xFFFFFFFF
        jnz capture_restore             ; the standard ends then fail as well
        mov bx, STANDARD_BUFFER_START
        mov cx, STANDARD_BUFFER_END
        jmp capture_more
capture_next:                           ; SI = head, BX to CX the buffer
        lodsw
        cmp si, cx
        jne capture_put
        mov si, bx
capture_put:
        movzx ebp, word [cs:key_ring + RING_TAIL]
        lea dx, [bp + 1]
        and dx, RING_SLOT_COUNT - 1
        cmp dx, [cs:key_ring + RING_HEAD]
        je capture_more                 ; the ring is full: the key goes
        bts [cs:key_ring + RING_TYPED], bp
        mov [cs:key_ring + RING_SLOTS + ebp * 2], ax
        mov [cs:key_ring + RING_TAIL], dx
capture_more:
        cmp si, [BIOS_BUFFER_TAIL]
        jne capture_next
        mov [BIOS_BUFFER_HEAD], si
capture_restore:                        ; reads the caller's stack alone, to the IRET
        popad
        pop ds
        iret
capture_rare:                           ; from here to capture_end: the rare cases
capture_flush:
%if RING_TAIL != RING_HEAD + 2
%error "head and tail are cleared as one dword"
%endif
        and dword [cs:key_ring + RING_HEAD], 0
        jmp capture_restore
        ; BIOSes before the AT neither set nor use the words that give the
        ; buffer's ends: words that do not hold head and tail say nothing,
        ; and the buffer is where those BIOSes keep it. Should that not hold
        ; them either, nothing is read: no word outside the buffer is taken
        ; for a key.
capture_other_ends:
        mov di, [BIOS_BUFFER_TAIL]
        mov bx, [BIOS_BUFFER_START]
        mov cx, [BIOS_BUFFER_END]
        ; Whether BX to CX (CX past the last slot) holds head SI and tail
        ; DI, whole words from its start in a buffer of whole words:
        ; stepping word by word from head then reads only the buffer's own
        ; words and comes to tail.
.bracket:
        mov ax, bx
        or ax, cx
        or ax, si
        or ax, di
        test al, 1
        jnz .not_held
        cmp si, bx
        jb .not_held
        cmp di, bx
        jb .not_held
        cmp si, cx
        jae .not_held
        cmp di, cx
        jb capture_more
.not_held:                              ; the standard ends come second, never first
        cmp bx, STANDARD_BUFFER_START
        jne .standard
        cmp cx, STANDARD_BUFFER_END
        je capture_restore
.standard:
        mov bx, STANDARD_BUFFER_START
        mov cx, STANDARD_BUFFER_END
        jmp .bracket
capture_end:

; Keyboard service (INT 16h). Preserves every register but AX; the flags come
; back as the caller had them, except after functions 01h and 11h: ZF from
; its own test, IF = 1. Interrupts are on from the switch word (STI) until
; the function is known, and in the shift-state path's call of the previous
; handler; from the ring's first test on they are off, but for one
; instruction boundary per turn of the key read's wait, and per mark that a
; read or a peek drops.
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
        ; The common case takes no stack switch: a read of a key. Marks,
        ; the Off word and the peek are the C++ routine's.
.again: cli
        cmp ah, 0x01                    ; a read that waits still has AH = 00h
        je .peek
        push bx
        mov bx, [cs:key_ring + RING_HEAD]
        cmp bx, [cs:key_ring + RING_TAIL]
        je .empty
        add bx, bx
        mov ax, [cs:key_ring + RING_SLOTS + bx]
        cmp ax, FIRST_SPECIAL_WORD
        jae .other_read
        shr bx, 1
        inc bx
        and bx, RING_SLOT_COUNT - 1
        mov [cs:key_ring + RING_HEAD], bx
        pop bx
        iret
.empty: pop bx
.wait:  sti
        jmp .again
.other_read:
        pop bx
        mov ah, 0x00                    ; the routine tells the functions by AH
.peek:  mov word [cs:routine], serve_keyboard ; again after every open moment
        cmp ah, 0x01
        je .routine_peek
        call run_resident
        jc .wait                        ; no key to give yet, or a mark went
.done:  iret
.routine_peek:
        call run_resident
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
.serve: cmp dl, FUNCTION_APPEND
        je .append
        mov word [cs:routine], serve_control
        call run_resident
.served:
        push bp
        mov bp, sp                      ; [bp + 6]: the caller's flags
        rcr word [bp + 6], 1            ; CF into their carry bit, the rest
        rol word [bp + 6], 1            ; back where it was
        pop bp
        iret
        ; Function 4: the keys of the caller's list at DS:SI up to its zero
        ; word, while the ring has room, in one run with interrupts off, so
        ; that no keystroke comes between them. Gives DX = the keys taken,
        ; SI on the word it stopped at, AX = that word and CF = 1 when it is
        ; not the zero word (the ring filled up).
.append:
        push ebx
        push cx
        push di
        cld
        movzx ebx, word [cs:key_ring + RING_TAIL]
        mov cx, [cs:key_ring + RING_HEAD]
        stc
        sbb cx, bx                      ; head - tail - 1: the room left
        and cx, RING_SLOT_COUNT - 1
        mov di, si
        jcxz .full
.next:  lodsw
        test ax, ax
        jz .all_taken
        btr [cs:key_ring + RING_TYPED], bx ; an appended key is no keystroke
        mov [cs:key_ring + RING_SLOTS + ebx * 2], ax
        inc bx
        and bx, RING_SLOT_COUNT - 1
        loop .next
.full:  mov ax, [si]
        jmp .appended
.all_taken:
        dec si                          ; back on the zero word
        dec si
.appended:
        mov [cs:key_ring + RING_TAIL], bx
        mov dx, si
        sub dx, di
        shr dx, 1
        pop di
        pop cx
        pop ebx
        cmp ax, 1                       ; CF = 1 for the zero word,
        cmc                             ; then 1 for any other
        jmp .served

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
