; KEYREAD.COM: writes "reading" to COM1, then waits for one key in INT 16h
; function 00h and ends. The benchmark measures what the machine does while
; it waits there: a read by the BIOS's service, or by whatever hooks it.
        org 100h
COM1_DATA       equ 3F8h
        mov dx, COM1_DATA
        mov si, marker
        mov cx, marker_len
        cld
.marker:
        lodsb
        out dx, al
        loop .marker
        mov ah, 00h
        int 16h
        mov ax, 4C00h
        int 21h

marker:         db "reading"
marker_len      equ $ - marker
