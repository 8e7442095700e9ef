// Key script conversion: the bytes of a key script file, as read by the
// start-up code, become the key codes of this run's key ring. Plain bytes are
// typed as themselves; names in angle brackets ("<up>", "<^f1>", "<f10>")
// stand for keys without a character. Nothing here touches DOS: reading the
// file, printing the error message and handing the ring over are the
// caller's.
#pragma once
#include <stdint.h>
#include "common/file_error.h"
#include "pileup/resident/key_ring.h"
#include "platform/key_code.h"

// One slot always stays free so that a full ring differs from an empty one.
inline constexpr uint16_t key_script_max_keys = ring_slot_count - 1;

inline constexpr uint16_t key_script_min_bytes = 10;
inline constexpr uint16_t key_script_max_bytes = 3500;
// The read asks for one byte more than is allowed, so that getting it all
// shows the file is too long without asking DOS for the file's size.
inline constexpr uint16_t key_script_read_count = key_script_max_bytes + 1;

enum class KeyScriptError : uint8_t {
    none,
    file_too_long,
    file_too_short,
    too_many_keys,
};

// DOS messages ("$"-terminated), indexed by the error minus one.
inline constexpr const char* key_script_messages[] = {
    "This file is more than 3,500 bytes long.\r\n$",
    "This file is less than 10 bytes long.\r\n$",
    "Over 511 keys found in this file.  Aborting.\r\n$",
};

// Only for an error other than none.
constexpr const char* key_script_message(KeyScriptError error) {
    return key_script_messages[static_cast<uint8_t>(error) - 1];
}

struct KeyScriptResult {
    uint16_t keys;          // key codes written, from the first slot on
    KeyScriptError error;   // none, or why the script is refused
    constexpr bool ok() const { return error == KeyScriptError::none; }
};

// bytes_read is the count the DOS read returned when asked for
// key_script_read_count bytes.
constexpr KeyScriptError check_script_size(uint16_t bytes_read) {
    if (bytes_read > key_script_max_bytes) return KeyScriptError::file_too_long;
    if (bytes_read < key_script_min_bytes) return KeyScriptError::file_too_short;
    return KeyScriptError::none;
}

// Converts the script bytes[0 .. length) into slots[0 .. keys). The script
// also ends at its first zero byte; no end mark is needed behind the bytes,
// and nothing at or past bytes[length] is read. At most key_script_max_keys
// slots are written; a longer script gives too_many_keys.
KeyScriptResult convert_key_script(const uint8_t* bytes, uint16_t length,
                                   KeyCode* slots);

// The whole check of a script as read: size first, then conversion.
inline KeyScriptResult load_key_script(const uint8_t* bytes, uint16_t bytes_read,
                                       KeyCode* slots) {
    KeyScriptError size = check_script_size(bytes_read);
    if (size != KeyScriptError::none) return {0, size};
    return convert_key_script(bytes, bytes_read, slots);
}
