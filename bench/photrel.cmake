kesp_add_bench(photrel_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/photrel_bench.cpp DEPENDS Photrel)
