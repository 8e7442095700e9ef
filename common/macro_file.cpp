#include "common/macro_file.h"

LoadCheck check_macro_file(const uint8_t* area, uint16_t size) {
    if (size > macro_file_max_size) return LoadCheck::too_long;
    if (size < macro_file_min_size) return LoadCheck::too_short;
    // In file order, so that a file of another kind is never reported as
    // another version.
    for (uint8_t i = 0; i < sizeof macro_table_signature; ++i) {
        if (area[i] != macro_table_signature[i]) {
            return i < 4 ? LoadCheck::not_macro_file : LoadCheck::wrong_version;
        }
    }
    return LoadCheck::accepted;
}

void prepare_load_area(uint8_t* area, uint16_t size) {
    for (uint16_t i = size; i < load_area_size; ++i) area[i] = 0;
}
