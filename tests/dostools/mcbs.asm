; Writes DOS's memory control block chain to standard output: for every
; block its segment (a word), then its first 16 bytes (type 'M' or 'Z',
; owner, size in paragraphs, name in the last 8). The first block's segment
; is the word in front of the list of lists (INT 21h 52h). Upper memory
; blocks are linked into the chain for the walk (INT 21h 5803h, where DOS
; offers them), so they are written too; the link state is put back.
        org 100h
        mov ax, 5802h
        int 21h
        jc .walk
        mov [linked], al
        mov ax, 5803h
        mov bx, 1
        int 21h
.walk:
        mov ah, 52h
        int 21h
        mov ax, [es:bx - 2]
        mov bp, 200             ; a broken chain still ends
.block:
        mov [block], ax
        mov dx, block
        mov cx, 2
        call write
        push ds
        mov ds, [block]
        xor dx, dx
        mov cx, 16
        call write
        mov al, [0]
        mov bx, [3]
        pop ds
        cmp al, 'Z'
        je .done
        mov ax, [block]
        add ax, bx
        inc ax
        dec bp
        jnz .block
.done:
        mov ax, 5803h
        xor bh, bh
        mov bl, [linked]
        int 21h
        mov ax, 4C00h
        int 21h

; Writes CX bytes from DS:DX to standard output.
write:
        mov bx, 1
        mov ah, 40h
        int 21h
        ret

block:  dw 0
linked: db 0
