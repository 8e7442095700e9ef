; An MZ executable with one relocation. Echoes its command tail to standard
; output and exits with 0 when the loader set CS = PSP + 10h, SS = CS,
; DS = ES = PSP and applied the relocation; with 1 otherwise.
%define at(label) (label - image)
header:
        db "MZ"
        dw (file_end - header) % 512            ; bytes in the last page
        dw (file_end - header + 511) / 512      ; pages
        dw 1                                    ; relocations
        dw (image - header) / 16                ; header paragraphs
        dw 0                                    ; min alloc
        dw 0FFFFh                               ; max alloc
        dw 0                                    ; SS, relative
        dw at(stack_top)                        ; SP
        dw 0                                    ; checksum
        dw at(entry)                            ; IP
        dw 0                                    ; CS, relative
        dw relocs - header                      ; relocation table
        dw 0                                    ; overlay
relocs: dw at(fixup), 0
        align 16, db 0

image:
entry:  mov ax, cs
        mov bx, ds
        sub ax, bx
        cmp ax, 10h
        jne bad
        mov ax, cs
        mov bx, ss
        cmp ax, bx
        jne bad
        mov bx, es
        mov ax, [cs:at(fixup)]
        sub ax, 10h
        cmp ax, bx
        jne bad
        mov cl, [80h]
        xor ch, ch
        mov dx, 81h
        mov bx, 1
        mov ah, 40h
        int 21h
        mov ax, 4C00h
        int 21h
bad:    mov ax, 4C01h
        int 21h
fixup:  dw 0                                    ; becomes the load segment
        times 64 db 0
stack_top:
file_end:
