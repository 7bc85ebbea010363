# libvips is opened the first time a picture is touched, not when a program
# starts. Linked as usual, libvips and the hundred libraries it needs (librsvg,
# OpenEXR, HDF5, cfitsio, poppler-glib, ...) cost every start of every Kesp
# program 50 ms and 23 MB, zipping and reading words included.
#
# Its interface is C and C++ all through the image code, so instead of a
# table of function pointers, every function the two libraries export gets a
# stub of the same name (generated here from the libraries' own symbol lists):
# the stub jumps through a table whose entries first point at a resolver. The
# first call of any function opens libvips-cpp (which brings libvips), looks
# the function up and mends its entry; later calls cost one indirect jump.
#
# Defines Kesp::Vips: what code that uses libvips compiles and links with.
# On processors other than x86-64 it links libvips as usual.

if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  add_library(Kesp::Vips INTERFACE IMPORTED)
  target_link_libraries(Kesp::Vips INTERFACE PkgConfig::VIPS)
  return()
endif()

pkg_get_variable(_kesp_vips_libdir vips-cpp libdir)
set(_kesp_vips_cpp "${_kesp_vips_libdir}/libvips-cpp.so")
set(_kesp_vips_c "${_kesp_vips_libdir}/libvips.so")
find_program(KESP_NM NAMES nm REQUIRED)
find_program(KESP_READELF NAMES readelf REQUIRED)
execute_process(COMMAND ${KESP_READELF} -d ${_kesp_vips_cpp} OUTPUT_VARIABLE _kesp_dynamic COMMAND_ERROR_IS_FATAL ANY)
if(NOT _kesp_dynamic MATCHES "SONAME\\)[^[]*\\[([^]]+)\\]")
  message(FATAL_ERROR "No SONAME in ${_kesp_vips_cpp}")
endif()
set(_kesp_vips_soname "${CMAKE_MATCH_1}")
execute_process(COMMAND ${KESP_NM} -D --defined-only ${_kesp_vips_cpp} ${_kesp_vips_c}
                OUTPUT_VARIABLE _kesp_symbols COMMAND_ERROR_IS_FATAL ANY)

# Only the functions each library defines as its own (T): inline and template
# functions (W) are compiled into Kesp's code as well, and the few data
# symbols are not used but for VOption's vtable, written out below.
string(REGEX MATCHALL "[0-9a-f]+ T [^\n@]+" _kesp_functions "${_kesp_symbols}")
set(_kesp_names "")
set(_kesp_stubs "")
set(_kesp_firsts "")
set(_kesp_table "")
set(_kesp_index 0)
foreach(_kesp_line IN LISTS _kesp_functions)
  string(REGEX REPLACE "^[0-9a-f]+ T " "" _kesp_name "${_kesp_line}")
  math(EXPR _kesp_offset "${_kesp_index} * 8")
  string(APPEND _kesp_names "    \"${_kesp_name}\",\n")
  string(APPEND _kesp_stubs
    "    .weak ${_kesp_name}\n    .type ${_kesp_name}, @function\n"
    "${_kesp_name}:\n    jmp *kesp_vips_table+${_kesp_offset}(%rip)\n    .size ${_kesp_name}, .-${_kesp_name}\n")
  string(APPEND _kesp_firsts ".Lkesp_first_${_kesp_index}:\n    movl $${_kesp_index}, %r11d\n    jmp kesp_vips_first\n")
  string(APPEND _kesp_table "    .quad .Lkesp_first_${_kesp_index}\n")
  math(EXPR _kesp_index "${_kesp_index} + 1")
endforeach()
if(_kesp_index LESS 100)
  message(FATAL_ERROR "Only ${_kesp_index} functions found in ${_kesp_vips_cpp} and ${_kesp_vips_c}")
endif()

set(KESP_VIPS_SONAME "${_kesp_vips_soname}")
set(KESP_VIPS_COUNT ${_kesp_index})
set(KESP_VIPS_NAMES "${_kesp_names}")
set(KESP_VIPS_STUBS "${_kesp_stubs}")
set(KESP_VIPS_FIRSTS "${_kesp_firsts}")
set(KESP_VIPS_TABLE "${_kesp_table}")
set(_kesp_generated "${CMAKE_BINARY_DIR}/generated/VipsStubs.cpp")
configure_file(${CMAKE_CURRENT_LIST_DIR}/VipsStubs.cpp.in ${_kesp_generated} @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_kesp_vips_cpp} ${_kesp_vips_c})

add_library(KespVipsStubs STATIC ${_kesp_generated})
target_link_libraries(KespVipsStubs PRIVATE ${CMAKE_DL_LIBS})
set_target_properties(KespVipsStubs PROPERTIES UNITY_BUILD OFF)

add_library(Kesp::Vips INTERFACE IMPORTED)
target_include_directories(Kesp::Vips INTERFACE ${VIPS_INCLUDE_DIRS})
target_compile_options(Kesp::Vips INTERFACE ${VIPS_CFLAGS_OTHER})
target_compile_definitions(Kesp::Vips INTERFACE KESP_LAZY_VIPS=1)
target_link_libraries(Kesp::Vips INTERFACE KespVipsStubs PkgConfig::GIO)
