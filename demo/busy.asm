; BUSY.COM: a program that is busy and does not read the keyboard, then
; reads what was typed meanwhile. Keys typed while it works wait in the
; type-ahead buffer: the BIOS's 15 keys, or PILEUP's 511.
;
; Its work ends when Scroll Lock is pressed: a toggle key gives no key code,
; so it ends the work without being one of the keys typed ahead. Then BUSY
; reads every key waiting and shows them, Enter as <nt>.
; The file BUSY.RUN exists from the start of the work until the keys are
; read, so that whoever types from outside the machine knows when to begin
; and when it is over.
bits 16
org 100h

bios_data_segment equ 0040h
bios_shift_flags  equ 0017h
scroll_lock_on    equ 10h
enter_key         equ 0Dh

start:
    mov dx, working
    mov ah, 09h
    int 21h
    mov dx, marker
    xor cx, cx
    mov ah, 3Ch                 ; create
    int 21h
    jc .work
    mov bx, ax
    mov ah, 3Eh                 ; close
    int 21h
.work:
    mov ax, bios_data_segment
    mov es, ax
    mov bl, [es:bios_shift_flags]
.busy:
    mov al, [es:bios_shift_flags]
    xor al, bl
    test al, scroll_lock_on
    jz .busy

    push cs                     ; the keys are collected in this segment
    pop es
    mov di, keys
.read:
    mov ah, 01h                 ; a key waiting?
    int 16h
    jz .shown
    xor ah, ah
    int 16h
    cmp al, enter_key
    jne .plain
    mov si, enter_name
    mov cx, enter_name_length
    rep movsb
    jmp .counted
.plain:
    stosb
.counted:
    inc word [count]
    cmp di, keys_end - enter_name_length
    jb .read

.shown:
    mov byte [di], '$'
    mov dx, read_text
    mov ah, 09h
    int 21h
    mov ax, [count]
    call print_decimal
    mov dx, keys_text
    mov ah, 09h
    int 21h
    mov dx, keys
    mov ah, 09h
    int 21h
    mov dx, line_end
    mov ah, 09h
    int 21h
    mov dx, marker
    mov ah, 41h                 ; delete
    int 21h
    mov ax, 4C00h
    int 21h

; Prints AX in decimal.
print_decimal:
    mov bx, 10
    xor cx, cx
.divide:
    xor dx, dx
    div bx
    push dx
    inc cx
    test ax, ax
    jnz .divide
.digit:
    pop dx
    add dl, '0'
    mov ah, 02h
    int 21h
    loop .digit
    ret

marker:     db "BUSY.RUN", 0
working:    db "BUSY: working, not reading the keyboard, until Scroll Lock is pressed.", 13, 10, "$"
read_text:  db "BUSY: done, and read $"
keys_text:  db " keys: $"
line_end:   db 13, 10, "$"
enter_name: db "<nt>"
enter_name_length equ $ - enter_name
count:      dw 0

section .bss
keys:       resb 2200
keys_end:
