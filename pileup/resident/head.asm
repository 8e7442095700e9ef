; PILEUP's resident header: the first bytes of its segment.
        bits 16
        section .head progbits alloc exec
        global resident_header
        extern startup_entry, key_script_name

resident_header:
        jmp near startup_entry  ; 0: resident segment word and option byte once started
        db 0                    ; 3: state byte, always 0
        dw 0                    ; 4: version word
        dw 0, 0                 ; 6, 8: reserved
        dw key_script_name      ; 10
        dw 0                    ; 12: the identification text is not kept resident
        dw startup_entry        ; 14
        dw 0, 0, 0, 0           ; 16 to 22: ring head, ring, capture and service switches
