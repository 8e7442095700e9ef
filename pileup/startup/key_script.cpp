#include "pileup/startup/key_script.h"

#include "common/key_names.h"

KeyScriptResult convert_key_script(const uint8_t* bytes, uint16_t length,
                                   KeyCode* slots) {
    // Every look-ahead below stays before this end, so a '<' near the end is
    // typed as itself and nothing past the script is ever read.
    const uint8_t* end = bytes;
    while (end != bytes + length && *end) ++end;

    uint16_t count = 0;
    for (const uint8_t* p = bytes; p != end;) {
        uint8_t byte = *p++;
        if (byte == '\r' || byte == '\n') continue;  // line breaks only serve the eye
        uint16_t code = byte;
        if (byte == '<') {
            uint16_t left = static_cast<uint16_t>(end - p);
            if (left != 0 && *p == '<') {
                ++p;
            } else {
                // The nearest '>' decides the token's length. An unknown
                // token is typed as text from the '<' on.
                for (uint8_t size = key_name_min_bytes; size <= key_name_max_bytes && size < left; ++size) {
                    if (p[size] != '>') continue;
                    if (uint16_t named = key_name_code(p, size)) {
                        code = named;
                        p += size + 1;
                    }
                    break;
                }
            }
        }
        if (count == key_script_max_keys) return {count, KeyScriptError::too_many_keys};
        slots[count++] = KeyCode(code);
    }
    return {count, KeyScriptError::none};
}
