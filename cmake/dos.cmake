# Building DOS executables with the machine's g++ (-m16) and nasm.
find_program(NASM nasm REQUIRED)
find_program(DOS_LD ld REQUIRED)
find_program(DOS_OBJCOPY objcopy REQUIRED)

# Every interrupt entry saves EBP with the other registers, so the code may
# use it as one more register instead of a frame pointer (MACPAD keeps 5
# paragraphs fewer, and each key read costs 5 to 21 instructions less).
set(DOS_CXX_FLAGS
  -m16 -march=i386 -std=c++20 -Os -fomit-frame-pointer
  -ffreestanding -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables
  -fno-pic -fno-stack-protector -fno-threadsafe-statics -fno-jump-tables
  -mregparm=3 -mpreferred-stack-boundary=2 -malign-data=abi
  -ffunction-sections -fdata-sections
  ${WARNING_FLAGS})
# The inline assembly's warnings (gas) and the link's count as well.
set(DOS_LD_WARNING_FLAGS)
if(WARNINGS_AS_ERRORS)
  list(APPEND DOS_CXX_FLAGS -Wa,--fatal-warnings)
  list(APPEND DOS_LD_WARNING_FLAGS --fatal-warnings)
endif()

# The common routines and the platform layer, linked into both programs; the
# linker drops what a program does not call.
set(DOS_COMMON_SOURCES
  ${PROJECT_SOURCE_DIR}/common/chars.cpp
  ${PROJECT_SOURCE_DIR}/common/console.cpp
  ${PROJECT_SOURCE_DIR}/common/decimal.cpp
  ${PROJECT_SOURCE_DIR}/common/file_error.cpp
  ${PROJECT_SOURCE_DIR}/common/going_resident.cpp
  ${PROJECT_SOURCE_DIR}/common/key_names.cpp
  ${PROJECT_SOURCE_DIR}/common/overwrite_question.cpp
  ${PROJECT_SOURCE_DIR}/common/removal.cpp
  ${PROJECT_SOURCE_DIR}/common/series_copy.cpp
  ${PROJECT_SOURCE_DIR}/platform/entry.asm
  ${PROJECT_SOURCE_DIR}/platform/dos.cpp
  ${PROJECT_SOURCE_DIR}/platform/far.cpp
  ${PROJECT_SOURCE_DIR}/platform/program.cpp
  ${PROJECT_SOURCE_DIR}/platform/resident/runtime.cpp)

# add_dos_program(<name> OUTPUT <FILE.EXE> SOURCES <.cpp and .asm files>
#                 [LINKER_SCRIPT <script>])
# Makes the target <name>_exe, which writes <FILE.EXE> and <FILE>.MAP into
# DOS_OUTPUT_DIR.
function(add_dos_program name)
  cmake_parse_arguments(P "" "OUTPUT;LINKER_SCRIPT" "SOURCES" ${ARGN})
  if(NOT P_LINKER_SCRIPT)
    set(P_LINKER_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/dos.ld)
  endif()
  set(cpp_sources)
  set(asm_objects)
  foreach(source IN LISTS P_SOURCES DOS_COMMON_SOURCES)
    get_filename_component(abs ${source} ABSOLUTE)
    if(abs MATCHES "\\.asm$")
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${abs})
      set(object ${CMAKE_CURRENT_BINARY_DIR}/${name}_asm/${rel}.o)
      get_filename_component(object_dir ${object} DIRECTORY)
      add_custom_command(OUTPUT ${object}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${object_dir}
        COMMAND ${NASM} ${NASM_WARNING_FLAGS} -f elf32 -I${PROJECT_SOURCE_DIR}/ -o ${object} ${abs}
        DEPENDS ${abs}
        IMPLICIT_DEPENDS C ${abs}
        COMMENT "nasm ${rel}")
      list(APPEND asm_objects ${object})
    else()
      list(APPEND cpp_sources ${abs})
    endif()
  endforeach()

  add_library(${name}_objects OBJECT ${cpp_sources})
  target_include_directories(${name}_objects PRIVATE ${PROJECT_SOURCE_DIR})
  # The DOS objects share nothing with the host build's flags.
  set_target_properties(${name}_objects PROPERTIES COMPILE_OPTIONS "${DOS_CXX_FLAGS}")
  target_compile_definitions(${name}_objects PRIVATE DOS_TARGET=1)

  get_filename_component(stem ${P_OUTPUT} NAME_WE)
  set(exe ${DOS_OUTPUT_DIR}/${P_OUTPUT})
  set(map ${DOS_OUTPUT_DIR}/${stem}.MAP)
  add_custom_command(OUTPUT ${exe} ${map}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DOS_OUTPUT_DIR}
    # ld collects garbage sections only when it writes ELF: link to ELF,
    # then take the loadable bytes (MZ header and image) out of it.
    COMMAND ${DOS_LD} -m elf_i386 -nostdlib -L ${PROJECT_SOURCE_DIR}/cmake --gc-sections --no-warn-rwx-segments -z noexecstack -T ${P_LINKER_SCRIPT}
            ${DOS_LD_WARNING_FLAGS} --oformat elf32-i386 -Map=${map} -o ${CMAKE_CURRENT_BINARY_DIR}/${stem}.elf ${asm_objects} $<TARGET_OBJECTS:${name}_objects>
    COMMAND ${DOS_OBJCOPY} -O binary ${CMAKE_CURRENT_BINARY_DIR}/${stem}.elf ${exe}
    DEPENDS ${asm_objects} $<TARGET_OBJECTS:${name}_objects> ${P_LINKER_SCRIPT} ${PROJECT_SOURCE_DIR}/cmake/mz_header.ld
    COMMAND_EXPAND_LISTS
    COMMENT "ld ${P_OUTPUT}")
  add_custom_target(${name}_exe ALL DEPENDS ${exe})
  add_dependencies(${name}_exe ${name}_objects)
  set(${name}_EXE ${exe} PARENT_SCOPE)
endfunction()
