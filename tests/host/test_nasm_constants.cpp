// The nasm includes that the interrupt entries share with the C++ side: every
// `equ` there must be a constant of the C++ headers, with the same value.
#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include "common/series_service.h"
#include "platform/saved_registers.h"

namespace {

// One constant as the C++ side has it, under the name that the include gives it.
struct Twin {
    const char* name;
    long value;
};

// Collects name and value of each line that fits the pattern. A file that can't be opened fails
// the test but still returns an empty map, so the caller then reports each twin as lacking.
std::map<std::string, long> equs_of(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    // Values are plain decimal or 0x hex. The closing \b keeps 12h from being read as 12; such a
    // line doesn't match at all.
    const std::regex equ(R"(^\s*([A-Za-z_][A-Za-z0-9_]*)\s+equ\s+(0x[0-9A-Fa-f]+|[0-9]+)\b)");
    std::map<std::string, long> found;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        // Base 0 lets the prefix decide: 0x10 gives 16, 10 gives 10.
        if (std::regex_search(line, m, equ)) found[m[1]] = std::strtol(m[2].str().c_str(), nullptr, 0);
    }
    return found;
}

// Checks both ways: each twin must be in the file, and what remains in the map afterwards has no
// twin.
void expect_twins(const char* file, std::initializer_list<Twin> twins) {
    auto equs = equs_of(std::string(SOURCE_DIR "/") + file);
    for (const Twin& t : twins) {
        auto it = equs.find(t.name);
        if (it == equs.end()) {
            ADD_FAILURE() << file << " lacks " << t.name;
            continue;
        }
        EXPECT_EQ(it->second, t.value) << file << ": " << t.name;
        // Erased even when the values differ, so a wrong value isn't reported again as a missing
        // twin. A name listed twice would fail the second time.
        equs.erase(it);
    }
    for (const auto& [name, value] : equs) ADD_FAILURE() << file << ": " << name << " has no C++ twin here";
}

// SAVED_BYTES against sizeof catches growth of the struct that moves none of the listed offsets.
TEST(NasmConstants, SavedRegisters) {
    expect_twins("platform/saved_registers.inc",
                 {{"SAVED_FS", offsetof(SavedRegisters, fs)},
                  {"SAVED_ES", offsetof(SavedRegisters, es)},
                  {"SAVED_DS", offsetof(SavedRegisters, ds)},
                  {"SAVED_EDI", offsetof(SavedRegisters, edi)},
                  {"SAVED_ESI", offsetof(SavedRegisters, esi)},
                  {"SAVED_EBP", offsetof(SavedRegisters, ebp)},
                  {"SAVED_ESP", offsetof(SavedRegisters, esp)},
                  {"SAVED_EBX", offsetof(SavedRegisters, ebx)},
                  {"SAVED_EDX", offsetof(SavedRegisters, edx)},
                  {"SAVED_ECX", offsetof(SavedRegisters, ecx)},
                  {"SAVED_EAX", offsetof(SavedRegisters, eax)},
                  {"SAVED_FLAGS", offsetof(SavedRegisters, flags)},
                  {"SAVED_BYTES", sizeof(SavedRegisters)}});
}

// A new equ in this include needs an entry here, or the test fails.
TEST(NasmConstants, SeriesService) {
    expect_twins("common/series_service.inc", {{"SIGNATURE_MACPAD", series_signature::macpad},
                                               {"SIGNATURE_PILEUP", series_signature::pileup},
                                               {"SERVICE_CALL", resident_service::service_call},
                                               {"SHORT_FORM", resident_service::short_form},
                                               {"PRESENCE_ANSWER", resident_service::presence_answer},
                                               {"FUNCTION_PRESENCE", resident_service::function::presence}});
}

}  // namespace
