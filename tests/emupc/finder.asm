; Looks for the resident copy of tsr.asm through INT 11h: exit code 0 when
; it answers, 1 when nobody does. Prints the answer's CX:BX as hex.
        org 100h
        mov ax, 0FFFDh
        mov bx, 7E57h
        xor cx, cx
        int 11h
        push cx
        mov ax, cx
        call hex
        mov ax, bx
        call hex
        pop cx
        mov al, 0
        test cx, cx
        jnz .done
        mov al, 1
.done:  mov ah, 4Ch
        int 21h
hex:    mov cx, 4
.digit: rol ax, 4
        push ax
        and al, 0Fh
        add al, '0'
        cmp al, '9'
        jbe .out
        add al, 7
.out:   mov dl, al
        mov ah, 02h
        int 21h
        pop ax
        loop .digit
        ret
