; Busy, then reads every key: writes "busy" to COM1 when it starts being busy
; (the test types only then), loops on the BIOS tick count without reading
; the keyboard until Scroll Lock is switched on (the test's last key, so
; every key typed before it has passed the keyboard interrupt), at most
; about 30 seconds, then reads every waiting key through INT 16h (01h, then
; 00h) and writes their words to standard output; "KEYWAIT E" reads them
; through the extended functions (11h, then 10h) instead, and "KEYWAIT L"
; leaves them waiting for the program that reads next. Scroll Lock is
; switched off again before it ends.
        org 100h
BIOS_DATA       equ 40h
SHIFT_FLAGS     equ 17h
SCROLL_LOCK     equ 10h
TICKS           equ 6Ch
MAX_TICKS       equ 546
COM1_DATA       equ 3F8h
COM1_STATUS     equ 3FDh
THR_EMPTY       equ 20h

        mov ax, BIOS_DATA
        mov es, ax
        mov si, marker
        mov cx, marker_len
        cld
.marker:
        mov dx, COM1_STATUS     ; a UART takes a byte only once the last has gone
.wait:  in al, dx
        test al, THR_EMPTY
        jz .wait
        mov dx, COM1_DATA
        lodsb
        out dx, al
        loop .marker
        mov bx, [es:TICKS]
.busy:
        test byte [es:SHIFT_FLAGS], SCROLL_LOCK
        jnz .read
        mov ax, [es:TICKS]
        sub ax, bx
        cmp ax, MAX_TICKS
        jb .busy
.read:
        and byte [es:SHIFT_FLAGS], ~SCROLL_LOCK & 0FFh
        mov di, keys
        xor bp, bp              ; the read function: 00h, or 10h with E
        cmp byte [82h], 'L'
        je .write
        cmp byte [82h], 'E'
        jne .next
        mov bp, 1000h
.next:
        cmp di, keys_end
        jae .write
        mov ax, bp
        add ah, 01h
        int 16h
        jz .write
        mov ax, bp
        int 16h
        mov [di], ax
        add di, 2
        jmp .next
.write:
        mov cx, di
        sub cx, keys
        mov dx, keys
        mov bx, 1
        mov ah, 40h
        int 21h
        mov ax, 4C00h
        int 21h

marker: db "busy", 13, 10
marker_len equ $ - marker

        section .bss
keys:   resw 600
keys_end:
