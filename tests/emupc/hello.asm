; Writes through both DOS output paths, then exits with code 3.
        org 100h
        mov dx, greeting
        mov ah, 09h
        int 21h
        mov dx, rest
        mov cx, rest_len
        mov bx, 1
        mov ah, 40h
        int 21h
        mov ax, 4C03h
        int 21h
greeting: db "Hello$"
rest:   db ", world", 13, 10
rest_len equ $ - rest
