# kesp_add_module(NAME <target> [NAMESPACE dir] DEPENDS <targets...> [LIBS <libs...>])
#
# One static library per module folder. Its sources are every .cpp below the
# folder except tests/; its unit tests are tests/*.cpp, built into one
# GoogleTest program labelled with the module's name, sharing one main()
# (TestSupport/TestMain.cpp). The DEPENDS list is the
# module's whole view of the program: link rules live here, nowhere else.
function(kesp_add_module NAME)
  cmake_parse_arguments(ARG "" "" "DEPENDS;LIBS;TEST_LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  add_library(${NAME} STATIC ${sources})
  # A module's sources compile in batches of twelve: the Qt and field headers
  # are read once per batch instead of once per source.
  set_target_properties(${NAME} PROPERTIES UNITY_BUILD ${KESP_UNITY} UNITY_BUILD_BATCH_SIZE 12)
  target_include_directories(${NAME} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${NAME} PUBLIC ${ARG_DEPENDS} ${ARG_LIBS})
  kesp_set_warnings(${NAME})

  if(KESP_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp
                                             ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
    if(test_sources)
      set(test_target ${NAME}_tests)
      add_executable(${test_target} ${test_sources})
      target_link_libraries(${test_target} PRIVATE ${NAME} ${ARG_TEST_LIBS} KespTestMain GTest::gtest GTest::gmock)
      kesp_set_warnings(${test_target})
      # Test sources compile in batches of eight, like the module's own: each
      # reads GoogleTest, Qt and the module's headers, which then happens once
      # per batch. A file whose file-local names clash with another's goes
      # through kesp_compile_alone(tests/…) in the module's CMakeLists.
      set_target_properties(${test_target} PROPERTIES UNITY_BUILD ${KESP_UNITY} UNITY_BUILD_BATCH_SIZE 8)
      if(KESP_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # In a batch each test file is an included one, so GCC
        # takes a TEST_F class built on a fixture in an unnamed namespace for a
        # header type using a file-local one; within one program that is fine.
        target_compile_options(${test_target} PRIVATE -Wno-subobject-linkage)
      endif()
      # Tests need no optimiser: what they exercise is built optimised in the module.
      target_compile_options(${test_target} PRIVATE $<$<CONFIG:Release>:-O0>)
      # One test program per module, run whole: starting a process that links
      # every field library costs more than most single tests take.
      add_test(NAME ${NAME}.unit COMMAND ${test_target} --gtest_brief=1)
      set_tests_properties(${NAME}.unit PROPERTIES LABELS ${NAME}
                           ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
    endif()
  endif()
endfunction()

# kesp_split_unit_tests(<module> "<name>|<gtest filter>|<cost>"…): the
# module's test program runs as several CTest entries side by side instead of
# one: <module>.unit.<name> runs the tests its filter takes (patterns joined
# by ':', none negative), and <module>.unit runs all the others, so a test
# added later runs somewhere without a line here. Each entry keeps the
# module's label and time limit; the cost orders the longest first.
function(kesp_split_unit_tests MODULE)
  set(taken)
  foreach(part IN LISTS ARGN)
    string(REPLACE "|" ";" fields "${part}")
    list(GET fields 0 name)
    list(GET fields 1 filter)
    list(GET fields 2 cost)
    add_test(NAME ${MODULE}.unit.${name} COMMAND ${MODULE}_tests --gtest_brief=1 --gtest_filter=${filter})
    set_tests_properties(${MODULE}.unit.${name} PROPERTIES LABELS ${MODULE} TIMEOUT 600 COST ${cost}
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    list(APPEND taken ${filter})
  endforeach()
  list(JOIN taken ":" excluded)
  set_tests_properties(${MODULE}.unit PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_FILTER=-${excluded}")
endfunction()

function(kesp_set_warnings TARGET)
  target_compile_options(${TARGET} PRIVATE -Wall -Wextra)
endfunction()


# kesp_compile_alone(<files…>): sources of the current folder's module that
# compile on their own even in a batched build, because they keep file-local
# helpers named like another file's, or include headers that clash with Qt's.
function(kesp_compile_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# kesp_scale_test_timeouts(): sanitizer builds run several times slower, so
# there each test of the calling folder gets four times its time bound.
# Called last in every folder's CMakeLists that adds tests.
function(kesp_scale_test_timeouts)
  if(NOT KESP_SANITIZE)
    return()
  endif()
  get_directory_property(tests TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} TIMEOUT seconds)
    if(seconds)
      math(EXPR seconds "${seconds} * 4")
      set_tests_properties(${test} PROPERTIES TIMEOUT ${seconds})
    endif()
  endforeach()
endfunction()
