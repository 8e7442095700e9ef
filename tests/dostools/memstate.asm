; MEMSTATE.COM: writes to standard output what a resident program must put
; back when it is removed: the interrupt vector table (1,024 bytes), the
; upper memory link state (a byte: INT 21h 5802h, FFh where DOS has none)
; and the allocation strategy (a word: INT 21h 5800h). "MEMSTATE S" first
; links upper memory in and sets the strategy to best fit, so that a test
; finds them otherwise than DOS starts with.
        org 100h
        cmp byte [80h], 0
        je .read
        mov ax, 5803h
        mov bx, 1
        int 21h
        mov ax, 5801h
        mov bx, 1
        int 21h
.read:  mov ax, 5802h
        int 21h
        jnc .linked
        mov al, 0FFh
.linked:
        mov [linked], al
        mov ax, 5800h
        int 21h
        mov [strategy], ax
        push ds
        xor dx, dx
        mov ds, dx
        mov cx, 1024
        call write
        pop ds
        mov dx, linked
        mov cx, 3
        call write
        mov ax, 4C00h
        int 21h

; Writes CX bytes from DS:DX to standard output.
write:  mov bx, 1
        mov ah, 40h
        int 21h
        ret

linked:   db 0
strategy: dw 0
