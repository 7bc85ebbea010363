# The catch engine's ranking and tile choice, asked on the main thread while a drag moves.
if(TARGET Catch)
  kesp_add_bench(catch_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/catch_bench.cpp DEPENDS Catch)
endif()
