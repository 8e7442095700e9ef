; PILEUP's resident entry points: the two hooks with their switch words and
; the INT 11h entry.
;
; Stack plan: every path is assembly and uses a few bytes of the caller's
; stack for the registers it changes; there is no resident stack, and no
; path switches stacks. The resident part is small by this: the routines
; that the compiler made of the same steps took twice the bytes, and a
; stack of their own besides.
;
; Where interrupts are on (everywhere else they are off):
; - in the capture, only inside the previous keyboard handler, which it
;   calls after its switch word and which may turn them on itself;
; - in the keyboard service, from its switch word (STI) until the function
;   is known; in a waiting read's INT 15h call (as far as its handler
;   turns them on) and in its halts; and
;   from each key that ends the wait and each word that a read or a peek
;   drops (marks, and the keys the standard functions do not know) back
;   through the switch word to the ring's next test;
; - in the shift-state path (02h, 12h): from the switch word on, through
;   the previous handler's answer (its IRET gives IF = 1 back), up to the
;   CLI of the peek's ring test, and from the return of its peek to the
;   CLI behind it; for 02h also from the return of 12h's path to its own
;   IRET;
; - after a peek (01h, 11h), which returns with IF = 1 as the BIOS's does.
; The INT 11h entry keeps them off from its first instruction; its IRET
; gives the caller its own IF back.
        bits 16
        cpu 386
%include "nasm_constants.inc"
%include "platform/saved_registers.inc"
%include "platform/keyboard_buffer.inc"

        extern key_ring, carried_shift_of

; A slot number wraps by its high byte alone: for the ring's 512 slots the
; low byte's part of the mask is all ones.
%if RING_SLOT_COUNT & 0xFF || RING_SLOT_COUNT & (RING_SLOT_COUNT - 1)
%error "a slot number's wrap masks its high byte alone"
%endif
SLOT_HIGH_MASK equ (RING_SLOT_COUNT - 1) >> 8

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
        global drops_high_scans, drops_alt_characters

; Keystroke capture (INT 9), after the previous keyboard handler: moves
; every key of the BIOS buffer into the ring, oldest first, or empties the
; ring while the flush chord is held. Besides the key the BIOS just stored
; there may be keys that other software put there, and none of them may be
; lost while the ring has room; those beyond its room go with the emptied
; BIOS buffer. It runs on the caller's stack, which it needs for the
; registers alone, and in assembly: a keystroke is the hottest path, and
; the common case, the AT's buffer where the BIOS data area names it,
; takes a couple of instructions to check.
;   In:   the hardware interrupt; nothing in registers.
;   Out:  nothing; the ring and the BIOS buffer's head word.
;   Kept: every register, DF and the other flags (the IRET).
;   IF:   off from the switch word to the IRET, but inside the previous
;         handler, which returns with it off.
;   Stack, the interrupted code's, from the PUSHAD to the POPAD:
;         SP+0  a pushad_frame (32 bytes)
;         SP+32 DS
;         SP+34 the interrupted code's iret_frame
        jmp far [cs:previous_int9]      ; where the Off switch word lands
keystroke_capture:
capture_switch:
        cli
        nop
        pushf                           ; the previous handler returns with IF = 0
        call far [cs:previous_int9]
        push ds
        pushad
        cld                             ; the interrupted code's DF may be set; the IRET gives it back
        mov ds, [cs:bios_data]
%if !(FLUSH_CHORD & BIOS_CTRL_FLAG)
%error "the flush chord is looked for only while Ctrl is held"
%endif
        test byte [BIOS_SHIFT_FLAGS], BIOS_CTRL_FLAG
        jnz capture_ctrl
capture_go:
        mov eax, [BIOS_BUFFER_HEAD]
        mov si, ax
        cmp dword [BIOS_BUFFER_START], STANDARD_BUFFER_END << 16 | STANDARD_BUFFER_START
        jne capture_other_ends
capture_standard:                       ; EAX = head, tail
        KEYBOARD_BUFFER_STANDARD capture_restore ; the standard ends then fail as well
capture_more:                           ; SI = head, BX to CX the buffer
        cmp si, [BIOS_BUFFER_TAIL]
        je capture_emptied
capture_next:                           ; the loop tests for the tail at its foot
        lodsw
        cmp si, cx
        jne capture_put
        mov si, bx
capture_put:
        test ax, ax
        jz capture_break
capture_key:
        movzx ebp, word [cs:key_ring + RING_TAIL]
        lea dx, [bp + 1]
        and dh, SLOT_HIGH_MASK
        cmp dx, [cs:key_ring + RING_HEAD]
        je capture_more                 ; the ring is full: the key goes
        bts [cs:key_ring + RING_TYPED], bp
        mov [cs:key_ring + RING_SLOTS + ebp * 2], ax
        mov [cs:key_ring + RING_TAIL], dx
        cmp si, [BIOS_BUFFER_TAIL]
        jne capture_next
capture_emptied:
        mov [BIOS_BUFFER_HEAD], si
capture_restore:                        ; reads the caller's stack alone, to the IRET
        popad
        pop ds
        iret
capture_rare:                           ; from here to capture_end: the rare cases
capture_ctrl:                           ; Ctrl held: the flush chord, or a key with Ctrl
        mov al, [BIOS_SHIFT_FLAGS]
        and al, FLUSH_CHORD_MASK
        cmp al, FLUSH_CHORD
        jne capture_go
        call flush_ring
        jmp capture_restore
        ; The word 0000h is Ctrl-Break's: the BIOS emptied its buffer for
        ; it, so the keys waiting in the ring go as well, and the word
        ; itself waits as the BIOS keeps it, for the next read.
capture_break:
        call flush_ring
        jmp capture_key
capture_other_ends:                     ; EAX = head, tail; SI = head
        KEYBOARD_BUFFER_OTHER_ENDS capture_standard, capture_more
capture_end:

; Keyboard service (INT 16h).
;   In:   AH = the function; CX = the key of function 05h.
;   Out:  AX: the key (00h, 01h, 10h, 11h), the shift state (02h with AH =
;         0, 12h), AL = 0 or 1 (05h); ZF after 01h and 11h (1: no key).
;   Kept: every other register; the flags as the caller had them, but
;         after 01h and 11h, which return those of their own test (ZF)
;         with IF = 1.
;   IF:   as the opening of this file says.
;   Stack, the caller's: its iret_frame, and under it BX while the ring is
;         read or peeked (a waiting read's INT 15h call puts AX and that
;         call's frame under BX), BX and DX while 05h stores into it. 02h first pushes an iret_frame of its own for the IRET that
;         ends 12h's path. That path calls the previous handler as an
;         interrupt, then pushes DS, ES and a pushad_frame, whose saved
;         EAX the POPAD gives back as the answer; its peek is called with
;         an interrupt's frame too, which the peek's RETF 2 takes off.
; The enhanced read and peek (10h, 11h) are served from the ring as 00h and
; 01h are, each word as the BIOS's own function shows it: programs that use
; them (DOSBox's own shell on EGA and VGA machines) would otherwise never
; get a key. The shift flags (02h, with AH cleared)
; and the extended shift flags (12h) are the BIOS's, with the shift keys
; added that the key waiting next in the ring comes with when a key script
; or an append brought it: a program such as FreeDOS Edit asks whether Alt
; is down before it reads a scripted Alt-F, and must find it down then, also
; behind a mark.
; Function 05h stores a key in the ring as the BIOS does in its buffer;
; every other function returns at once.
;
; The read's wait gives the processor back as a BIOS's does: it tells a
; multitasker that it waits for the keyboard, and halts between its looks
; at the ring, so that an idle machine idles. A multitasker may run others
; until a key comes and answer CF = 1, a BIOS answers CF = 0 or does not
; know the call: the look after it decides in every case, with interrupts
; off up to the HLT, which STI's shadow joins to it, so that a key that
; comes after the look ends the halt. The look asks whether tail has moved
; from where head was when the ring was found empty, and whether the
; buffer is still On: any key put in since moves tail (function 6 too,
; which fills an empty ring from tail), also one that a read
; from inside an interrupt took again, and such a read may have switched the
; buffer Off, as may function 1 or the short form's Off from inside an
; interrupt or from another task, without a key; the BIOS then has the
; keys. So a moved tail and a switch Off both go round through the switch
; word, which hands the read to the BIOS while the buffer is Off.
service_shift_state:                    ; 12h; the caller's flags come back with the IRET
        pushf                           ; the previous handler, called as an interrupt
        push cs                         ; through the jump in front of the switch word
        call service_previous
        push ds
        push es
        pushad
        mov ah, 0x11                    ; an enhanced peek first: it drops the marks at head,
        pushf                           ; which are no program's keys and come with no shift
                                        ; key, and no key
        push cs
        call service_switch.again
        cli                             ; head, tail and the slot belong together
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
        mov ax, [key_ring + RING_SLOTS + si]
        call carried_shift_of           ; BX = what the key comes with
.add:   mov bp, sp                      ; the stack is SS:SP: ESP's upper half is the caller's
        or [bp + pushad_frame.eax], bx  ; into the answer: the saved AX, which POPAD gives back
        popad
        pop es
        pop ds
        iret
service_previous:
        jmp far [cs:previous_int16]     ; where the Off switch word lands
keyboard_service:
service_switch:
        sti
        nop
        test ah, 0xEE                   ; 00h, 01h, 10h and 11h go on; bit 0 is the peek's
        jz .again
        cmp ah, 0x02
        je .shift_flags
        cmp ah, 0x12
        je service_shift_state
        ; Function 05h: CX behind the waiting keys, as the BIOS stores it
        ; in its buffer, with AL = 0, or AL = 1 when the ring is full. Any
        ; other function returns at once.
.other: cmp ah, 0x05
        jne .done
        cli                             ; no keystroke between the tail's test and its store
        push bx
        push dx
        mov bx, [cs:key_ring + RING_TAIL]
        mov dx, bx
        inc dx
        and dh, SLOT_HIGH_MASK
        mov al, 1
        cmp dx, [cs:key_ring + RING_HEAD]
        je .stored
        btr [cs:key_ring + RING_TYPED], bx ; no keystroke
        add bx, bx
        mov [cs:key_ring + RING_SLOTS + bx], cx
        mov [cs:key_ring + RING_TAIL], dx
        dec ax                          ; AL = 0
.stored:
        pop dx
        pop bx
        iret
.shift_flags:                           ; 02h by the path of 12h, called as an interrupt, then AH cleared
        pushf
        push cs
        call service_shift_state
        mov ah, 0
        iret
.idle:                                  ; BX = head, on the stack the caller's BX
        push ax
        mov ax, KEYBOARD_BUSY
        int SYSTEM_SERVICES
        pop ax
.look:  cli
        cmp bx, [cs:key_ring + RING_TAIL]
        jne .open                       ; a key came
        cmp byte [cs:service_switch], SWITCH_SERVICE_ON & 0xFF
        jne .open                       ; switched Off: the BIOS has the keys now
        sti
        hlt
        jmp .look
        ; A real key at head is read or peeked by the same steps. Marks
        ; are for this service alone: no program ever sees one, so a
        ; program that peeks and then reads gets from the read the key the
        ; peek showed. The Off word is a key to both, and the read of it
        ; switches the buffer Off. The standard functions show the words
        ; of the 101-key keyboard's own keys as the BIOS's do (key_ring.h,
        ; enhanced_key), and drop those that the BIOS drops, as marks.
.again: cli                             ; AH = the function, also while a read waits
        push bx
        mov bx, [cs:key_ring + RING_HEAD]
        cmp bx, [cs:key_ring + RING_TAIL]
        je .empty
        add bx, bx
        mov bx, [cs:key_ring + RING_SLOTS + bx] ; the word at head
        test ah, 0x10
        jnz .enhanced
        cmp bh, LAST_STANDARD_SCAN
        ja .high_scan
        cmp bl, GREY_CHARACTER
        jae .high_character
.key:   test ah, 0x01                   ; ZF = 0 for the peek: its answer
        mov ax, bx
        jnz .peeked
        call .taken
        pop bx
.done:  iret
.drop:  call .taken                     ; dropped, with a moment open after it
.open:  pop bx                          ; (the switch word's STI opens it)
        jmp keyboard_service            ; through the switch word, with the caller's AH:
                                        ; a read from inside an interrupt may have
                                        ; switched the buffer Off while this one waited,
                                        ; and then the BIOS has the keys
.empty: test ah, 0x01
        jz .idle                        ; the read waits
        add bx, bx
        mov ax, [cs:key_ring + RING_SLOTS + bx] ; the peek shows the word at head,
        cmp ax, ax                      ; with ZF = 1: no key
.peeked:
        pop bx
        sti                             ; the flags of the peek's own test
        retf 2
.taken: mov bx, [cs:key_ring + RING_HEAD] ; head to the next slot
        inc bx
        and bh, SLOT_HIGH_MASK
        mov [cs:key_ring + RING_HEAD], bx
        ret
%if FIRST_SPECIAL_WORD != 0xF000 || OFF_SPECIAL_SCAN < 0xF0
%error "special words are told by their scan byte"
%endif
%if KEYPAD_SCAN <= LAST_STANDARD_SCAN || KEYPAD_SCAN >= 0xF0
%error "keypad Enter and / are among the scan bytes above the standard ones"
%endif
%if ALT_CHARACTER < GREY_CHARACTER
%error "both characters lie at or above the grey one"
%endif
.special:
        cmp bh, OFF_SPECIAL_SCAN
        jne .drop                       ; a mark
        test ah, 0x01
        jnz .key
        call switch_off
        jmp .key
.high_scan:                             ; a standard function, scan byte above 84h
        cmp bh, FIRST_SPECIAL_WORD >> 8
        jae .special
        cmp bh, KEYPAD_SCAN
        jne .beyond
        mov bh, KEYPAD_SLASH_SCAN
        cmp bl, 0x0D
        je .keypad_enter
        cmp bl, 0x0A                    ; Ctrl with keypad Enter
        jne .key
.keypad_enter:
        mov bh, KEYPAD_ENTER_SCAN
        jmp .key
        ; The two jumps to .drop below are the installation's finding
        ; (key_ring.h, enhanced_key): where the BIOS's standard functions
        ; give those keys too, it sets the jump's distance to 0, and the
        ; key goes on to what follows.
.beyond:
.drops_high_scans:
        jmp short .drop
.high_character:                        ; a standard function, character E0h and up
        test bh, bh
        jz .key                         ; typed on the keypad with Alt: the character itself
        cmp bl, GREY_CHARACTER
        je .grey
        cmp bl, ALT_CHARACTER
        jne .key
.drops_alt_characters:
        jmp short .drop
.enhanced:
        cmp bh, FIRST_SPECIAL_WORD >> 8
        jae .special
        cmp bl, ALT_CHARACTER
        jne .key
.alt_character:                         ; F0h with a scan code: cleared, as the BIOS does
        test bh, bh
        jz .key                         ; F0h typed on the keypad with Alt
.grey:  mov bl, 0
        jmp .key

; INT 11h: presence answer and buffer control service.
;   In:   AX = FFFDh, CX = 0, BX = PILEUP's signature, DL = the function;
;         or AX = C0DEh (the short form) and DL; DS:SI = the list of
;         functions 4 and 6.
;   Out:  the presence answer (CX:BX) or the function's results (AX, DX,
;         SI), CF in the caller's saved flags.
;   Kept: every other register and flag; calls for others leave through
;         the previous vector with every register as the caller set it.
;   IF:   off throughout, so that no capture comes between a list's keys.
;   Stack, the caller's: once .served has pushed BP, SP+0 BP, SP+2 the
;         caller's iret_frame; functions 4 and 6 keep ES, DI, CX and BX
;         (and for a moment DX) under the frame until they are done.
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
%if FUNCTION_ON != FUNCTION_PRESENCE + 2 || FUNCTION_STATUS != FUNCTION_ON + 1 || \
    FUNCTION_APPEND != FUNCTION_ON + 2 || FUNCTION_FLUSH != FUNCTION_ON + 3 || \
    FUNCTION_PUT_AT_HEAD != FUNCTION_ON + 4
%error "the functions are told apart around 2, 4 and 6: 0 and 1, 2, 3, 4, 5, 6, then 7 up"
%endif
.serve: cmp dl, FUNCTION_ON
        je .on
        jb .off
        cmp dl, FUNCTION_APPEND
        je .append
        jb .status
        cmp dl, FUNCTION_PUT_AT_HEAD
        je .append                      ; which measures the list for both
        jb .flush
.unknown:                               ; 7 and up
        stc
        jmp .served
.off:   call switch_off                 ; 1, and the short form's 0
        jmp .done
.on:    mov word [cs:capture_switch], SWITCH_CAPTURE_ON ; the capture's word first
        mov word [cs:service_switch], SWITCH_SERVICE_ON
        jmp .done
.status:
        mov ax, [cs:capture_switch]
        mov dx, RING_SLOT_COUNT         ; the ring's size, as KeyRing::size gives it
.done:  clc
        jmp .served
.flush: call flush_ring                 ; CF = 0
.served:
        push bp
        mov bp, sp                      ; BP + 2: the INT's frame
        rcr word [bp + 2 + iret_frame.flags], 1 ; CF into the caller's carry bit,
        rol word [bp + 2 + iret_frame.flags], 1 ; the rest back where it was
        pop bp
        iret
        ; Function 4: the keys of the caller's list at DS:SI up to its zero
        ; word, while the ring has room, in one run with interrupts off, so
        ; that no keystroke comes between them. Gives DX = the keys taken,
        ; SI on the word it stopped at, AX = that word and CF = 1 when it is
        ; not the zero word (the ring filled up). The list is measured
        ; first, over no more words than the room and its zero word, and
        ; the keys are then stored in at most two runs, split where the
        ; ring wraps, so that the loop per key stays four instructions.
        ; Function 6 measures the list the same way and puts its keys at
        ; the ring's head instead, ahead of the keys that wait, to be read
        ; next in list order; all of them, or none when the ring has no
        ; room for the whole list. Into an empty ring it stores them as
        ; function 4 does, moving tail, which the read's wait looks at. Its answer is function 4's: CF = 0 and
        ; SI on the zero word when they were put, CF = 1, DX = 0 and SI
        ; on the list's first key (AX) when not.
.append:
        push es
        push di
        push cx
        push bx
        push dx                         ; DL: which of the two
        cld
        mov bx, [cs:key_ring + RING_TAIL]
        mov dx, [cs:key_ring + RING_HEAD]
        stc
        sbb dx, bx                      ; head - tail - 1: the room left
        and dh, SLOT_HIGH_MASK
        mov cx, dx
        inc cx
        push ds
        pop es
        mov di, si
        xor ax, ax
        repne scasw                     ; CX = 0 when no zero word came in time
        sub dx, cx                      ; the keys taken: up to the zero word, or the room
        pop cx
        cmp cl, FUNCTION_APPEND
        mov cx, dx
        push cs
        pop es
        jne .ahead
.at_tail:
        call .run
        mov [cs:key_ring + RING_TAIL], bx
.stored:
        mov ax, [si]                    ; the word it stopped at
        pop bx
        pop cx
        pop di
        pop es
        cmp ax, 1                       ; CF = 1 for the zero word,
        cmc                             ; then 1 for any other
        jmp .served
.ahead: cmp word [di - 2], 0            ; the scan's last word: is it the zero word?
        jne .refused
        cmp bx, [cs:key_ring + RING_HEAD] ; an empty ring (BX = tail): behind is ahead,
        je .at_tail                     ; and a read asleep on it sees tail move
        mov bx, [cs:key_ring + RING_HEAD]
        sub bx, dx
        and bh, SLOT_HIGH_MASK
        mov [cs:key_ring + RING_HEAD], bx ; no read comes before the keys are in
        call .run
        jmp .stored
.refused:
        xor dx, dx
        jmp .stored
.run:   jcxz .ran                       ; CX keys left, to store from slot BX on
        lea di, [bx + key_ring + RING_SLOTS]
        add di, bx
        mov ax, RING_SLOT_COUNT
        sub ax, bx                      ; the slots up to the wrap
        cmp ax, cx
        jb .split
        mov ax, cx
.split: sub cx, ax
        xchg ax, cx                     ; CX for this run, AX left for the next
.key:   movsw
        btr [cs:key_ring + RING_TYPED], bx ; a key put by a program is no keystroke
        inc bx
        loop .key
        and bh, SLOT_HIGH_MASK
        xchg ax, cx
        jmp .run
.ran:   ret

; Both switch words Off, the capture's first. Interrupts are off in every
; caller: no interrupt sees one hook On and the other Off.
switch_off:
        mov word [cs:capture_switch], SWITCH_OFF
        mov word [cs:service_switch], SWITCH_OFF
        ret

; The ring emptied: head and tail at the first slot. Gives CF = 0.
%if RING_TAIL != RING_HEAD + 2
%error "head and tail are cleared as one dword"
%endif
flush_ring:
        and dword [cs:key_ring + RING_HEAD], 0
        ret

; The keyboard service's two jumps that the installation sets.
drops_high_scans equ service_switch.drops_high_scans
drops_alt_characters equ service_switch.drops_alt_characters
