/*
 * Tells whether a resident program of the series is of this version: the word at
 * presence_answer_position in its segment must then be 0. On another value the refusal ends the
 * run, while the lookup gives the segment without cells.
 */
#include "common/series_copy.h"
#include "common/console.h"
#include "common/series_service.h"

void exit_other_version(const char* name) {
    print_message("The $");
    print_message(name);
    exit_with_error(" in memory is not the same version as this.\r\n$");
}

void refuse_other_version(Segment resident, const char* name) {
    // Segment 0 means no copy, so nothing is read through it.
    if (resident.value != 0 && far_memory::read<uint16_t>(resident, presence_answer_position) != 0)
        exit_other_version(name);
}

SeriesCopy find_series_copy(uint16_t signature) {
    const Segment s(resident_service::presence(signature, resident_service::function::presence));
    if (s.value == 0 || signature != series_signature::macpad ||
        far_memory::read<uint16_t>(s, presence_answer_position) != 0)
        return {s};
    return {s, far_memory::read<uint16_t>(s, macpad_previous_int11_position_offset),
            far_memory::read<uint16_t>(s, offsetof(MacpadHeader, previous_int16_position))};
}
