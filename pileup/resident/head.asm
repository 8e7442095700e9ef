; PILEUP's resident header: the first bytes of its segment.
        bits 16
%include "nasm_constants.inc"
%include "common/resident_header.inc"
        section .head progbits alloc exec
        global resident_header
        extern startup_entry, key_script_name, key_ring, capture_switch, service_switch

resident_header:
        jmp near startup_entry  ; 0: resident segment word and option byte once started
        header_field STATE_BYTE, db 0  ; always 0
        header_field HEADER_VERSION, dw 0
        ; The resident copy's INT 9 vector found at installation.
        header_field HEADER_OWN, dw 0, 0
        header_field HEADER_NAME_BUFFER, dw key_script_name
        ; The identification text is not kept resident.
        header_field HEADER_IDENTIFICATION, dw 0
        header_field HEADER_STARTUP, dw startup_entry
        ; The ring's head word (the tail follows).
        header_field HEADER_RING_HEAD, dw key_ring + RING_HEAD
        header_field HEADER_RING, dw key_ring + RING_SLOTS
        header_field HEADER_CAPTURE_SWITCH, dw capture_switch
        header_field HEADER_SERVICE_SWITCH, dw service_switch
        header_end HEADER_BYTES
