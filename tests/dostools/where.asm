; WHERE.COM: for each program a line "NAME segment owner block-name": the
; segment its presence call answers, and the owner and the 8-byte name in the
; memory control block in front of that segment (only the segment when no
; copy answers). A copy kept low lies inside its PSP's block, so the bytes
; in front of it are the PSP's, not a block header: MCBS tells its block.
        cpu 386
        org 100h
        mov si, pileup
        mov bx, 5A26h
        call show
        mov si, macpad
        mov bx, 5A28h
        call show
        mov ax, 4C00h
        int 21h
show:   mov ax, 0FFFDh
        xor cx, cx
        xor dx, dx
        int 11h
        mov bp, cx
        mov dx, si
        mov ah, 09h
        int 21h
        mov ax, bp
        call hex
        test bp, bp
        jz .end
        lea ax, [bp - 1]
        mov es, ax
        mov ax, [es:1]
        call hex
        push ds
        mov ds, [cs:block]
        mov dx, 8
        mov cx, 8
        mov bx, 1
        mov ah, 40h
        int 21h
        pop ds
.end:   mov dx, line_end
        mov ah, 09h
        int 21h
        ret
; Writes AX in four hex digits and a blank; keeps ES in `block`.
hex:    mov [block], es
        mov di, ax
        mov cx, 4
.digit: rol di, 4
        mov dx, di
        and dl, 0Fh
        add dl, '0'
        cmp dl, '9'
        jbe .put
        add dl, 'A' - '9' - 1
.put:   mov ah, 02h
        int 21h
        loop .digit
        mov dl, ' '
        mov ah, 02h
        int 21h
        ret
block   dw 0
pileup  db 'PILEUP $'
macpad  db 'MACPAD $'
line_end db 13, 10, '$'
