/*
 * Moves a macro table between a file and memory through DOS handles. Saving writes straight from
 * the resident segment; loading fills this program's own load area, tests what was read and
 * prepares the area only if it was accepted. The results of creating, opening, reading and writing
 * pass through a small check that reports a failure before the value is used as a handle or a byte
 * count.
 */
#include "macpad/startup/macro_file_io.h"

#include "common/console.h"
#include "common/overwrite_question.h"
#include "macpad/resident/screen.h"
#include "macpad/resident/settings.h"
#include "macpad/startup/install.h"
#include "common/macro_file.h"
#include "macpad/startup/resident_copy.h"
#include "platform/dos.h"

namespace {

DosResult read_succeeded(DosResult result) {
    if (!result.ok) report_file_error(result.value);
    return result;
}

DosResult write_succeeded(DosResult result) {
    if (!result.ok) report_write_error(result.value);
    return result;
}

}  // namespace

void save_macros(Segment resident, const char* name) {
    ask_before_overwriting(name, read_character);
    const uint16_t handle = write_succeeded(dos::create(name)).value;
    // The table is read only now, after the question's key reads, which are
    // the only calls that could run the resident copy's code.
    const uint16_t size = saved_file_size(read_from_resident(resident, macro_table.head.count));
    const FarPtr table{dos::near_offset(&macro_table), resident};
    const uint16_t written = write_succeeded(dos::write(handle, table, size)).value;
    dos::close(handle);
    // A full disk is no DOS error: the write succeeds with fewer bytes than asked. The short file
    // is removed after its handle is closed.
    if (written < size) {
        dos::remove(name);
        exit_with_error(save_message::disk_full);
    }
    print_message(save_message::saved);
}

void load_macros(const char* name) {
    const uint16_t handle = read_succeeded(dos::open(name, dos::OpenMode::read)).value;
    const uint16_t size = read_succeeded(dos::read(handle, load_area, macro_file_read_size)).value;
    dos::close(handle);
    const LoadCheck outcome = check_macro_file(load_area, size);
    if (outcome != LoadCheck::accepted) exit_with_error(load_check_message(outcome));
    prepare_load_area(load_area, size);
    print_message(load_check_message(outcome));
}
