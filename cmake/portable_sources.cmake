# The portable sources: code that needs no platform, shared unchanged with
# the DOS builds. The host tests and the fuzz harnesses build them for this
# machine.
set(PORTABLE_SOURCES)
foreach(source
    pileup/startup/key_script.cpp
    macpad/resident/macro_table.cpp
    common/macro_file.cpp
    mactext/macro_text.cpp
    common/decimal.cpp
    common/file_error.cpp
    common/key_names.cpp)
  list(APPEND PORTABLE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../${source})
endforeach()
