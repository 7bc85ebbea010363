kesp_add_bench(lexmond_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/lexmond_bench.cpp DEPENDS Lexmond)
kesp_add_bench(lexmond_grab_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/lexmond_grab_bench.cpp DEPENDS Lexmond)
kesp_add_bench(lexmond_memory_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/lexmond_memory_bench.cpp DEPENDS Lexmond)
