# The catch engine's ranking and tile choice, asked on the main thread while a drag moves.
if(TARGET Catch)
  kesp_add_bench(catch_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/catch_bench.cpp DEPENDS Catch)
endif()

# One frame of the island at the notch, drawn on every display refresh while the pointer moves.
if(TARGET Catch)
  kesp_add_bench(catch_island_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/catch_island.cpp DEPENDS Catch)
endif()
