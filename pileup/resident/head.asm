; PILEUP's resident header: the first bytes of its segment.
        bits 16
%include "nasm_constants.inc"
        section .head progbits alloc exec
        global resident_header
        extern startup_entry, key_script_name, key_ring, capture_switch, service_switch

resident_header:
        jmp near startup_entry  ; 0: resident segment word and option byte once started
        db 0                    ; 3: state byte, always 0
        dw 0                    ; 4: version word
        dw 0, 0                 ; 6, 8: resident copy: the INT 9 vector found at installation
        dw key_script_name      ; 10
        dw 0                    ; 12: the identification text is not kept resident
        dw startup_entry        ; 14
        dw key_ring + RING_HEAD  ; 16: ring head (the tail follows)
        dw key_ring + RING_SLOTS ; 18: first slot
        dw capture_switch       ; 20
        dw service_switch       ; 22
