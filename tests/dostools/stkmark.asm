; Measures the deepest use of MACPAD's resident stack. "STKMARK F" fills
; the stack of the resident copy (found through the presence call) with a
; pattern; "STKMARK R" writes, as four hex digits, how many bytes at the
; bottom of the stack still hold it. Where the stack lies in the copy is
; written into the two words behind the first jump by the test, from the
; link map.
        org 100h
        jmp short start
        nop
stack_offset:   dw 0
stack_bytes:    dw 0

PATTERN         equ 0A5h
SERVICE_CALL    equ 0FFFDh
MACPAD          equ 5A28h

start:
        mov ax, SERVICE_CALL
        xor cx, cx
        mov bx, MACPAD
        int 11h
        jcxz fail
        mov es, cx
        mov di, [stack_offset]
        mov cx, [stack_bytes]
        mov al, PATTERN
        cld
        cmp byte [82h], 'F'
        je fill
        cmp byte [82h], 'R'
        jne fail
        repe scasb              ; stops one past the first byte in use
        je .counted             ; none in use
        dec di
.counted:
        sub di, [stack_offset]
        mov ax, di
        mov di, digits
        mov cx, 4
.digit:
        rol ax, 4
        mov bl, al
        and bl, 0Fh
        add bl, '0'
        cmp bl, '9'
        jbe .put
        add bl, 'A' - '9' - 1
.put:
        mov [di], bl
        inc di
        loop .digit
        mov dx, digits
        mov ah, 09h
        int 21h
        mov ax, 4C00h
        int 21h
fill:
        cli                     ; the stack is not in use between key reads
        rep stosb
        sti
        mov ax, 4C00h
        int 21h
fail:
        mov ax, 4C01h
        int 21h

digits: db "0000", 13, 10, "$"
