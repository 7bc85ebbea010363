# Field libraries opened the first time they are used, not when a program
# starts. Linked as usual, libvips and the hundred libraries it needs (librsvg,
# OpenEXR, HDF5, cfitsio, ...) and Tesseract with its own (libcurl and what it
# brings) cost every start of every Kesp program 31 ms and 11 MB, zipping
# included.
#
# Their interfaces are C and C++ all through the code that uses them, so
# instead of a table of function pointers, every function a library exports
# gets a stub of the same name (generated here from the library's own symbol
# list): the stub jumps through a table whose entries first point at a
# resolver. The first call of any function opens the library, looks the
# function up and mends its entry; later calls cost one indirect jump.
# A library whose code is used through a data symbol (a vtable the compiler
# wants) gets it written out in EXTRA_ASM (kesp_lazy_class_asm below writes
# the usual case), or the link says which one is missing.
#
#   kesp_lazy_library(<name> SONAME_OF <library file> FILES <library files...>
#                     [EXTRA_ASM <assembly>])
#
# makes the static library kesp-lazy-<name> with the stubs of every function
# FILES define, opened by the SONAME of SONAME_OF, and the C function
# `kesp_<name>_library(const char** error)`: the opened library, or null
# with the reason. Only on x86-64: kesp_lazy_supported says so.

if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(kesp_lazy_supported TRUE)
  find_program(KESP_NM NAMES nm REQUIRED)
  find_program(KESP_READELF NAMES readelf REQUIRED)
else()
  set(kesp_lazy_supported FALSE)
endif()

function(kesp_lazy_library NAME)
  cmake_parse_arguments(ARG "" "SONAME_OF;EXTRA_ASM" "FILES" ${ARGN})
  execute_process(COMMAND ${KESP_READELF} -d ${ARG_SONAME_OF} OUTPUT_VARIABLE dynamic COMMAND_ERROR_IS_FATAL ANY)
  if(NOT dynamic MATCHES "SONAME\\)[^[]*\\[([^]]+)\\]")
    message(FATAL_ERROR "No SONAME in ${ARG_SONAME_OF}")
  endif()
  set(KESP_LAZY_SONAME "${CMAKE_MATCH_1}")
  execute_process(COMMAND ${KESP_NM} -D --defined-only ${ARG_FILES} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)

  # Only the functions the library defines as its own (T). Inline and
  # template functions (W) are compiled into Kesp's code as well, and so are
  # the standard library's instantiations a C++ library exports: a stub of
  # those could be bound by other libraries and open this one for nothing.
  string(REGEX MATCHALL "[0-9a-f]+ T [^\n@]+" functions "${symbols}")
  set(prefix "kesp_${NAME}")
  set(names "")
  set(stubs "")
  set(firsts "")
  set(table "")
  set(index 0)
  foreach(line IN LISTS functions)
    string(REGEX REPLACE "^[0-9a-f]+ T " "" function "${line}")
    if(function MATCHES "^_Z(NK?)?S[tabsiod]|^_init$|^_fini$")
      continue()
    endif()
    math(EXPR offset "${index} * 8")
    string(APPEND names "    \"${function}\",\n")
    string(APPEND stubs
      "    .weak ${function}\n    .type ${function}, @function\n"
      "${function}:\n    jmp *${prefix}_table+${offset}(%rip)\n    .size ${function}, .-${function}\n")
    string(APPEND firsts ".L${prefix}_first_${index}:\n    movl $${index}, %r11d\n    jmp ${prefix}_first\n")
    string(APPEND table "    .quad .L${prefix}_first_${index}\n")
    math(EXPR index "${index} + 1")
  endforeach()
  if(index LESS 10)
    message(FATAL_ERROR "Only ${index} functions found in ${ARG_FILES}")
  endif()

  set(KESP_LAZY_NAME "${NAME}")
  set(KESP_LAZY_PREFIX "${prefix}")
  set(KESP_LAZY_COUNT ${index})
  set(KESP_LAZY_NAMES "${names}")
  set(KESP_LAZY_STUBS "${stubs}")
  set(KESP_LAZY_FIRSTS "${firsts}")
  set(KESP_LAZY_TABLE "${table}")
  set(KESP_LAZY_EXTRA_ASM "${ARG_EXTRA_ASM}")
  set(generated "${CMAKE_BINARY_DIR}/generated/${prefix}_stubs.cpp")
  configure_file(${CMAKE_SOURCE_DIR}/cmake/LazyStubs.cpp.in ${generated} @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_FILES})

  add_library(kesp-lazy-${NAME} STATIC ${generated})
  target_link_libraries(kesp-lazy-${NAME} PRIVATE ${CMAKE_DL_LIBS})
  set_target_properties(kesp-lazy-${NAME} PROPERTIES UNITY_BUILD OFF)
endfunction()

# Appends to <out> the assembly for the type of a class whose one virtual
# function is its destructor, and with VTABLE its vtable as well: code that
# builds such a class through an inline constructor needs them, and a library
# opened late has not brought its own yet. <mangled> is the class's name as
# it is mangled after "_ZTI": "N4vips7VOptionE", "16QPDFObjectHelper".
#
#   kesp_lazy_class_asm(<out> <mangled> [VTABLE])
function(kesp_lazy_class_asm OUT MANGLED)
  cmake_parse_arguments(ARG "VTABLE" "" "" ${ARGN})
  string(LENGTH "${MANGLED}" length)
  math(EXPR name_size "${length} + 1")
  # The destructors' names: a nested name keeps its closing E last.
  if(MANGLED MATCHES "^N(.*)E$")
    set(scope "${CMAKE_MATCH_1}")
  else()
    set(scope "${MANGLED}")
  endif()
  set(asm "    .section .data.rel.ro,\"aw\"\n    .p2align 3\n")
  if(ARG_VTABLE)
    string(APPEND asm
      "    .weak _ZTV${MANGLED}\n    .type _ZTV${MANGLED}, @object\n    .size _ZTV${MANGLED}, 32\n"
      "_ZTV${MANGLED}:\n    .quad 0\n    .quad _ZTI${MANGLED}\n"
      "    .quad _ZN${scope}D1Ev\n    .quad _ZN${scope}D0Ev\n")
  endif()
  string(APPEND asm
    "    .weak _ZTI${MANGLED}\n    .type _ZTI${MANGLED}, @object\n    .size _ZTI${MANGLED}, 16\n"
    "_ZTI${MANGLED}:\n    .quad _ZTVN10__cxxabiv117__class_type_infoE+16\n    .quad _ZTS${MANGLED}\n"
    "    .section .rodata\n"
    "    .weak _ZTS${MANGLED}\n    .type _ZTS${MANGLED}, @object\n    .size _ZTS${MANGLED}, ${name_size}\n"
    "_ZTS${MANGLED}:\n    .string \"${MANGLED}\"\n")
  set(${OUT} "${${OUT}}${asm}" PARENT_SCOPE)
endfunction()
