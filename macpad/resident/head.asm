; MACPAD's resident header: the first bytes of its segment.
        bits 16
        section .head progbits alloc exec
        global resident_header
        extern startup_entry, file_name_buffer, identification_text, previous_int11, previous_int16

resident_header:
        jmp near startup_entry  ; 0: resident segment word and option byte once started
        db 0                    ; 3: state byte
        dw 0                    ; 4: version word
        dw previous_int11, 0    ; 6: the vector INT 11h calls are passed on through; 8: 0
        dw file_name_buffer     ; 10
        dw identification_text  ; 12
        dw startup_entry        ; 14
        dw 0, 0, 0, 0           ; 16 to 22: not used by MACPAD
        dw previous_int16       ; 24: the vector the key-read interception reads through
