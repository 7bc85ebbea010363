# kesp_add_loadable_module(NAME <file stem> SOURCES <files…> LIBS <libraries…>)
#
# A shared module of ours that Platform opens on first use (Platform/App/
# LoadableModule) instead of linking the library it wraps, so that library
# and its own dependencies stay out of every start of the program. It links
# only Qt and that library and includes only Platform's header-only
# interfaces: linking Platform into it would give the process two copies of
# Platform's statics. Everything in it is hidden except its C factories.
#
# Modules are written to one folder of the build tree, compiled into Platform
# as the place to look when the program runs from the build; installed, they
# go to lib/kesp beside bin/. Platform depends on every module, so building
# anything that links Platform (the program, each test program, the
# benchmarks) builds the modules too.
set(KESP_MODULE_BUILD_FOLDER ${CMAKE_BINARY_DIR}/modules)

function(kesp_add_loadable_module NAME)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${NAME} MODULE ${ARG_SOURCES})
  set_target_properties(${NAME} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${KESP_MODULE_BUILD_FOLDER}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    AUTOMOC OFF)
  target_include_directories(${NAME} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${NAME} PRIVATE ${ARG_LIBS})
  # A module must not lean on symbols of the program that opens it (the
  # sanitizers' runtime is the program's, so their builds leave this out).
  if(NOT KESP_SANITIZE)
    target_link_options(${NAME} PRIVATE LINKER:--no-undefined)
  endif()
  kesp_set_warnings(${NAME})
  add_dependencies(Platform ${NAME})
  install(TARGETS ${NAME} LIBRARY DESTINATION lib/kesp)
endfunction()
