#include "common/series_copy.h"
#include "common/series_service.h"

SeriesCopy find_series_copy(uint16_t signature) {
    const Segment s(resident_service::presence(signature, resident_service::function::presence));
    if (s.value == 0 || signature != series_signature::macpad ||
        far_memory::read<uint16_t>(s, presence_answer_position) != 0)
        return {s};
    return {s, far_memory::read<uint16_t>(s, macpad_previous_int11_position_offset),
            far_memory::read<uint16_t>(s, offsetof(MacpadHeader, previous_int16_position))};
}
