; Writes DOS's memory control block chain to standard output: the first
; 16 bytes of every block (type 'M' or 'Z', owner, size in paragraphs, name
; in the last 8), found from the list of lists (INT 21h 52h: the first
; block's segment is the word in front of ES:BX).
        org 100h
        mov ah, 52h
        int 21h
        mov ax, [es:bx - 2]
        mov bp, 200             ; a broken chain still ends
.block:
        push ax
        mov ds, ax
        xor si, si
        mov bx, 1
        mov cx, 16
        xor dx, dx
        mov ah, 40h
        int 21h
        pop ax
        cmp byte [0], 'Z'
        je .done
        add ax, [3]
        inc ax
        dec bp
        jnz .block
.done:
        mov ax, 4C00h
        int 21h
