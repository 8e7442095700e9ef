; SCREEN.COM: writes the text of the screen above the cursor to standard
; output, one line per row without its trailing blanks, each ended by CR LF.
; For the demo, which has no screen to look at: SCREEN > S.TXT at the prompt
; gives everything the session showed since the last CLS.
; Colour text modes on page 0 only, which is what the demo's DOSBox shows.
bits 16
org 100h

bios_data_segment   equ 0040h
bios_columns        equ 004Ah   ; word: characters per row
bios_cursor_row     equ 0051h   ; byte: the cursor's row on page 0
colour_text_segment equ 0B800h

start:
    mov ax, bios_data_segment
    mov es, ax
    mov cx, [es:bios_columns]
    mov [columns], cx
    movzx bx, byte [es:bios_cursor_row]
    mov ax, colour_text_segment
    mov es, ax
    xor si, si

next_row:
    test bx, bx
    jz done
    mov di, line
    mov cx, [columns]
    push si
.cell:
    mov al, [es:si]
    test al, al             ; a cell never written holds 0: a blank
    jnz .keep
    mov al, ' '
.keep:
    mov [di], al
    inc di
    add si, 2
    loop .cell
    pop si
.trim:
    cmp di, line
    je .write
    cmp byte [di - 1], ' '
    jne .write
    dec di
    jmp .trim
.write:
    mov word [di], 0A0Dh
    lea cx, [di + 2]
    sub cx, line
    mov dx, line
    push bx
    mov bx, 1
    mov ah, 40h
    int 21h
    pop bx
    mov ax, [columns]
    shl ax, 1
    add si, ax
    dec bx
    jmp next_row

done:
    mov ax, 4C00h
    int 21h

section .bss
columns: resw 1
line:    resb 256 + 2
