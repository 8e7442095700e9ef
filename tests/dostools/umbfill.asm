; UMBFILL.COM hhhh: takes every free upper memory block but one of hhhh
; paragraphs (hex) and stays resident, keeping what it took, so that a test
; knows how much room upper memory has left. Without upper memory it does
; nothing but stay; with too little it says so and ends with exit code 1.
; The link state and the allocation strategy are put back as found.
        org 100h
        mov si, 81h
        xor bp, bp
.digit: lodsb
        cmp al, ' '
        je .digit
        cmp al, 13
        je .parsed
        or al, 20h              ; 'A'-'F' as 'a'-'f'; digits stay
        sub al, '0'
        cmp al, 9
        jbe .add
        sub al, 'a' - '0' - 10
.add:   shl bp, 4
        cbw
        add bp, ax
        jmp .digit
.parsed:
        mov ax, 5802h
        int 21h
        jc .stay                ; a DOS without upper memory calls
        mov [linked], al
        mov ax, 5800h
        int 21h
        mov [strategy], ax
        mov ax, 5803h
        mov bx, 1
        int 21h
        jc .found
        mov ax, 5801h
        mov bx, 40h             ; upper memory only, first fit
        int 21h
; Every free upper block, taken whole; the largest is remembered.
.take:  mov ah, 48h
        mov bx, 0FFFFh
        int 21h
        test bx, bx
        jz .taken
        mov ah, 48h
        int 21h
        jc .taken
        cmp ax, 0A000h
        jae .upper
        mov es, ax              ; low memory: not ours to take
        mov ah, 49h
        int 21h
        jmp .taken
.upper: cmp bx, [largest_size]
        jbe .take
        mov [largest], ax
        mov [largest_size], bx
        jmp .take
; The largest gives back its last hhhh paragraphs and their header.
.taken: mov bx, [largest_size]
        sub bx, bp
        jbe .too_little
        dec bx
        jz .too_little
        mov es, [largest]
        mov ah, 4Ah
        int 21h
.found: call put_back
.stay:  mov ax, 3100h
        mov dx, (end - $$ + 100h + 15) / 16
        int 21h
.too_little:
        call put_back
        mov dx, too_little
        mov ah, 09h
        int 21h
        mov ax, 4C01h
        int 21h

put_back:
        mov ax, 5801h
        mov bx, [strategy]
        int 21h
        mov ax, 5803h
        xor bh, bh
        mov bl, [linked]
        int 21h
        ret

too_little   db 'UMBFILL: too little upper memory', 13, 10, '$'
linked       db 0
strategy     dw 0
largest      dw 0
largest_size dw 0
end:
