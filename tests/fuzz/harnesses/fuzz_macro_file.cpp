// The macro-file checks and the table operations. A file read into the load
// area is judged against a plain reading of its first bytes; the table it
// gives is then changed by a run of operations and compared, after each one,
// with a model that keeps the macros as a std::vector.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "check.h"
#include "common/macro_file.h"
#include "macpad/resident/macro_table.h"

namespace {

using Body = std::array<uint16_t, macro_body_keys>;

struct Macro {
    uint16_t trigger;
    Body body;
};

// The table as its operations see it: the macros in use, the count field
// as stored, and the slots behind those in use as they lie.
struct Model {
    uint16_t count;
    std::vector<Macro> macros;
    std::array<uint16_t, macro_slots> triggers;
    std::array<Body, macro_slots> bodies;
};

Model model_of(const MacroTable& t) {
    Model m{t.head.count, {}, {}, {}};
    for (unsigned s = 0; s < macro_slots; ++s) {
        m.triggers[s] = t.head.triggers[s].word;
        for (unsigned k = 0; k < macro_body_keys; ++k) m.bodies[s][k] = t.bodies[s].keys[k].word;
    }
    const unsigned used = std::min<unsigned>(m.count, macro_slots);
    for (unsigned s = 0; s < used; ++s) m.macros.push_back({m.triggers[s], m.bodies[s]});
    return m;
}

// The image the model stands for.
MacroTable image_of(const MacroTable& start, const Model& m) {
    MacroTable t = start;
    t.head.count = m.count;
    for (unsigned s = 0; s < macro_slots; ++s) {
        const bool used = s < m.macros.size();
        t.head.triggers[s] = KeyCode(used ? m.macros[s].trigger : m.triggers[s]);
        const Body& body = used ? m.macros[s].body : m.bodies[s];
        for (unsigned k = 0; k < macro_body_keys; ++k) t.bodies[s].keys[k] = KeyCode(body[k]);
    }
    return t;
}

void compare(const MacroTable& t, const MacroTable& start, const Model& m) {
    check(t.in_use() == m.macros.size(), "slots in use");
    check(t.is_full() == (m.count >= macro_slots), "full");
    check(t.saved_size() == 320 + 30 * m.macros.size(), "bytes a save writes");
    const MacroTable expected = image_of(start, m);
    check(std::memcmp(&t, &expected, sizeof t) == 0, "the table image");
}

LoadCheck expected_check(const uint8_t* bytes, size_t size) {
    if (size > 4160) return LoadCheck::too_long;
    if (size < 300) return LoadCheck::too_short;
    if (std::memcmp(bytes, "(Z90", 4) != 0) return LoadCheck::not_macro_file;
    if (std::memcmp(bytes + 4, "0000", 4) != 0) return LoadCheck::wrong_version;
    return LoadCheck::accepted;
}

// Enough operations to fill, empty and refill a table, and no more, so that
// a run tries many files.
constexpr unsigned max_steps = 300;

}  // namespace

// The longest file a read takes (one byte past the longest file accepted,
// so a file too long shows), its length, and every operation's key and
// choice.
FUZZ_MAX_LEN(macro_file_read_size + sizeof(uint16_t) + max_steps * (sizeof(uint16_t) + 1))

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    // What a read put into the load area, up to the one byte more it asks for.
    const auto read = in.ConsumeIntegralInRange<uint16_t>(0, macro_file_read_size);
    std::vector<uint8_t> file = in.ConsumeBytes<uint8_t>(read);
    const auto got = static_cast<uint16_t>(file.size());
    // The load area on the heap, its exact size, with stale bytes in it.
    auto area = std::make_unique<uint8_t[]>(load_area_size);
    std::memset(area.get(), 0xA5, load_area_size);
    if (got) std::memcpy(area.get(), file.data(), got);

    check(check_macro_file(area.get(), got) == expected_check(file.data(), got), "the file check");
    prepare_load_area(area.get(), got);
    for (uint16_t i = 0; i < load_area_size; ++i)
        check(area[i] == (i < got ? file[i] : 0), "the load area keeps the file and is cleared behind it");

    auto table = std::make_unique<MacroTable>();
    std::memcpy(table.get(), area.get(), sizeof(MacroTable));
    const MacroTable start = *table;
    Model model = model_of(*table);
    compare(*table, start, model);
    for (unsigned s = 0; s < macro_slots; ++s) {
        unsigned length = 0;
        while (length < macro_body_keys && model.bodies[s][length] != 0) ++length;
        check(table->bodies[s].length() == length, "body length");
    }

    for (unsigned step = 0; step < max_steps && in.remaining_bytes(); ++step) {
        const auto key = in.ConsumeIntegral<uint16_t>();
        switch (in.ConsumeIntegralInRange(0, 2)) {
        case 0: {
            const auto found = std::find_if(model.macros.begin(), model.macros.end(),
                                            [key](const Macro& m) { return m.trigger == key; });
            const uint8_t slot = found == model.macros.end() ? no_slot : static_cast<uint8_t>(found - model.macros.begin());
            check(table->lookup(KeyCode(key)) == slot, "lookup finds the lowest slot");
            break;
        }
        case 1: {
            const uint8_t slot = table->add(KeyCode(key));
            if (model.count >= macro_slots) {
                check(slot == no_slot, "a full table takes no macro");
            } else {
                check(slot == model.macros.size(), "add takes the first free slot");
                // The body of the new slot is what lay there.
                model.macros.push_back({key, model.bodies[slot]});
                model.count = static_cast<uint16_t>(model.macros.size());
            }
            break;
        }
        case 2: {
            const auto slot = static_cast<uint8_t>(key);
            table->remove(slot);
            if (slot < model.macros.size()) {
                // The last body in use keeps its words; its trigger is cleared.
                const unsigned last = static_cast<unsigned>(model.macros.size() - 1);
                model.bodies[last] = model.macros[last].body;
                model.triggers[last] = 0;
                model.macros.erase(model.macros.begin() + slot);
                model.count = static_cast<uint16_t>(model.macros.size());
            }
            break;
        }
        }
        compare(*table, start, model);
    }
    return 0;
}
