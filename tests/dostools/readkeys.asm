; READKEYS.COM: reads keys by the INT 16h function its command line names in
; hex ("READKEYS 0", "READKEYS 1", "READKEYS 10", "READKEYS 11") until one with
; the character "z" comes, and writes every word it got, that one included,
; into KEYS.BIN. A peek (01h, 11h) waits until it shows a key, and the
; read of its family (00h, 10h) then takes that key. It writes "reading" to
; COM1 when it starts, so that a test types only then.
        org 100h
%include "save_record.inc"
COM1_DATA       equ 3F8h

        mov dx, COM1_DATA
        mov si, marker
        mov cx, marker_len
        cld
.marker:
        lodsb
        out dx, al
        loop .marker
        mov si, 82h                     ; the command tail behind its blank
        xor bl, bl
.digit: lodsb
        sub al, '0'
        cmp al, 9
        jbe .add
        sub al, 'A' - '0' - 10
        cmp al, 15
        ja .parsed
.add:   shl bl, 4
        or bl, al
        jmp .digit
.parsed:
        mov di, record
.turn:  test bl, 1
        jnz .peek
        mov ah, bl                      ; a read
        int 16h
        jmp .got
.peek:  mov ah, bl
        int 16h
        jz .peek                        ; the peek shows nothing yet
        mov ah, bl
        and ah, 10h                     ; the read of the peek's family
        int 16h
.got:   stosw
        cmp al, 'z'
        je .done
        cmp di, record_end
        jb .turn
.done:  SAVE_RECORD_AND_EXIT

file_name: db "KEYS.BIN", 0
marker: db "reading"
marker_len equ $ - marker
record:
record_end equ record + 2048
