; MACPAD's resident header: the first bytes of its segment.
        bits 16
%include "nasm_constants.inc"
%include "common/resident_header.inc"
        section .head progbits alloc exec
        global resident_header
        extern startup_entry, file_name_buffer, identification_text, previous_int11, previous_int16

resident_header:
        jmp near startup_entry  ; 0: resident segment word and option byte once started
        header_field STATE_BYTE, db 0
        header_field HEADER_VERSION, dw 0
        ; The vector INT 11h calls are passed on through; the second word 0.
        header_field HEADER_OWN, dw previous_int11, 0
        header_field HEADER_NAME_BUFFER, dw file_name_buffer
        header_field HEADER_IDENTIFICATION, dw identification_text
        header_field HEADER_STARTUP, dw startup_entry
        ; The ring's head and slots and the switch words: not used by MACPAD.
        header_field HEADER_RING_HEAD, dw 0
        header_field HEADER_RING, dw 0
        header_field HEADER_CAPTURE_SWITCH, dw 0
        header_field HEADER_SERVICE_SWITCH, dw 0
        header_end HEADER_BYTES
        ; MACPAD's own word behind the shared record: the vector the
        ; key-read interception reads through.
        header_field MACPAD_HEADER_PREVIOUS_INT16, dw previous_int16
        header_end MACPAD_HEADER_BYTES
