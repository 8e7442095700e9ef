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
  ${PROJECT_SOURCE_DIR}/common/console.cpp
  ${PROJECT_SOURCE_DIR}/common/decimal.cpp
  ${PROJECT_SOURCE_DIR}/common/file_error.cpp
  ${PROJECT_SOURCE_DIR}/common/going_resident.cpp
  ${PROJECT_SOURCE_DIR}/common/key_names.cpp
  ${PROJECT_SOURCE_DIR}/common/macro_file.cpp
  ${PROJECT_SOURCE_DIR}/common/overwrite_question.cpp
  ${PROJECT_SOURCE_DIR}/common/removal.cpp
  ${PROJECT_SOURCE_DIR}/common/series_copy.cpp
  ${PROJECT_SOURCE_DIR}/platform/entry.asm
  ${PROJECT_SOURCE_DIR}/platform/dos.cpp
  ${PROJECT_SOURCE_DIR}/platform/far.cpp
  ${PROJECT_SOURCE_DIR}/platform/program.cpp
  ${PROJECT_SOURCE_DIR}/platform/resident/runtime.cpp)

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The files that the .asm sources %include. Every object depends on all of
# them: nasm 2.16.01's -MD leaves included files out of what it writes.
file(GLOB_RECURSE DOS_NASM_INCLUDES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/common/*.inc ${PROJECT_SOURCE_DIR}/platform/*.inc
  ${PROJECT_SOURCE_DIR}/macpad/*.inc ${PROJECT_SOURCE_DIR}/pileup/*.inc ${PROJECT_SOURCE_DIR}/mactext/*.inc)

# add_dos_program(<name> OUTPUT <FILE.EXE> SOURCES <.cpp and .asm files>
#                 [LINKER_SCRIPT <script>] [RESIDENT_LIMIT <symbol>]
#                 [ASM_CONSTANTS <.cpp file>])
# Makes the target <name>_exe, which writes <FILE.EXE> and <FILE>.MAP into
# DOS_OUTPUT_DIR.
#
# The C++ sources are compiled by the target <name>_objects, which lives in
# a folder of its own (cmake/dos_objects): a source's own options go to it
# as set_source_files_properties(... TARGET_DIRECTORY <name>_objects ...).
#
# RESIDENT_LIMIT: the end of what stays in memory. The link fails when the
# resident part refers to anything at or past it (resident_closure.py).
#
# ASM_CONSTANTS: a C++ file whose asm statements put "%define" lines into a
# section .nasm_constants. It is compiled as the program is, and that
# section becomes nasm_constants.inc, which every .asm file of the program
# can include: the numbers the assembly shares with C++ are written once, in
# C++, and a change there reaches the assembly or fails the build.
function(add_dos_program name)
  cmake_parse_arguments(P "" "OUTPUT;LINKER_SCRIPT;RESIDENT_LIMIT;ASM_CONSTANTS" "SOURCES" ${ARGN})
  if(NOT P_LINKER_SCRIPT)
    set(P_LINKER_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/dos.ld)
  endif()
  set(asm_include_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}_asm)
  set(asm_constants)
  if(P_ASM_CONSTANTS)
    get_filename_component(constants_source ${P_ASM_CONSTANTS} ABSOLUTE)
    set(asm_constants ${asm_include_dir}/nasm_constants.inc)
    set(constants_object ${asm_include_dir}/nasm_constants.o)
    add_custom_command(OUTPUT ${asm_constants}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${asm_include_dir}
      COMMAND ${CMAKE_CXX_COMPILER} ${DOS_CXX_FLAGS} -I${PROJECT_SOURCE_DIR} -MD -MF ${constants_object}.d -MT ${asm_constants}
              -c -o ${constants_object} ${constants_source}
      COMMAND ${DOS_OBJCOPY} -O binary -j .nasm_constants ${constants_object} ${asm_constants}
      DEPENDS ${constants_source}
      DEPFILE ${constants_object}.d
      COMMAND_EXPAND_LISTS
      COMMENT "nasm constants of ${P_OUTPUT}")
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
        COMMAND ${NASM} ${NASM_WARNING_FLAGS} -f elf32 -I${PROJECT_SOURCE_DIR}/ -I${asm_include_dir}/ -o ${object} ${abs}
        DEPENDS ${abs} ${asm_constants} ${DOS_NASM_INCLUDES}
        COMMENT "nasm ${rel}")
      list(APPEND asm_objects ${object})
    else()
      list(APPEND cpp_sources ${abs})
    endif()
  endforeach()

  # The DOS objects share nothing with the host build's flags.
  set(DOS_OBJECTS_TARGET ${name}_objects)
  set(DOS_OBJECTS_SOURCES ${cpp_sources})
  add_subdirectory(${PROJECT_SOURCE_DIR}/cmake/dos_objects ${CMAKE_CURRENT_BINARY_DIR}/${name}_objects)

  get_filename_component(stem ${P_OUTPUT} NAME_WE)
  set(exe ${DOS_OUTPUT_DIR}/${P_OUTPUT})
  set(map ${DOS_OUTPUT_DIR}/${stem}.MAP)
  set(elf ${CMAKE_CURRENT_BINARY_DIR}/${stem}.elf)
  set(closure_check)
  if(P_RESIDENT_LIMIT)
    set(closure_check COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/resident_closure.py ${elf} ${P_RESIDENT_LIMIT})
  endif()
  add_custom_command(OUTPUT ${exe} ${map}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DOS_OUTPUT_DIR}
    # ld collects garbage sections only when it writes ELF: link to ELF,
    # then take the loadable bytes (MZ header and image) out of it. The ELF
    # keeps its relocations (-q) for the check of the resident part, which
    # comes before the executable is written.
    COMMAND ${DOS_LD} -m elf_i386 -nostdlib -L ${PROJECT_SOURCE_DIR}/cmake --gc-sections --no-warn-rwx-segments -z noexecstack -T ${P_LINKER_SCRIPT}
            ${DOS_LD_WARNING_FLAGS} -q --oformat elf32-i386 -Map=${map} -o ${elf} ${asm_objects} $<TARGET_OBJECTS:${name}_objects>
    ${closure_check}
    COMMAND ${DOS_OBJCOPY} -O binary ${elf} ${exe}
    DEPENDS ${asm_objects} $<TARGET_OBJECTS:${name}_objects> ${P_LINKER_SCRIPT} ${PROJECT_SOURCE_DIR}/cmake/mz_header.ld ${PROJECT_SOURCE_DIR}/cmake/resident_closure.py
    COMMAND_EXPAND_LISTS
    COMMENT "ld ${P_OUTPUT}")
  add_custom_target(${name}_exe ALL DEPENDS ${exe})
  add_dependencies(${name}_exe ${name}_objects)
  set(${name}_EXE ${exe} PARENT_SCOPE)
endfunction()
