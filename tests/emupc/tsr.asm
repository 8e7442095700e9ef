; Goes resident with INT 27h after hooking INT 11h: a call with AX = FFFDh,
; BX = 7E57h and CX = 0 is answered with CX = its segment and BX = 4; every
; other call is passed on. Frees its environment first.
        org 100h
start:  jmp install

old11:  dd 0
int11:  sti
        cmp ax, 0FFFDh
        jne .pass
        cmp bx, 7E57h
        jne .pass
        jcxz .mine
.pass:  cli
        jmp far [cs:old11]
.mine:  mov cx, cs
        mov bx, 4
        iret
        times 31h - ($ - start) db 90h  ; DX = 131h: not a whole paragraph
resident_end:

install:
        mov es, [2Ch]
        mov ah, 49h
        int 21h
        mov ax, 3511h
        int 21h
        mov [old11], bx
        mov [old11 + 2], es
        mov dx, int11
        mov ax, 2511h
        int 21h
        mov dx, resident_end
        int 27h
