kesp_add_bench(leafrin_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/leafrin_bench.cpp DEPENDS Leafrin)
kesp_add_bench(leafrin_thumbnails_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/leafrin_thumbnails_bench.cpp DEPENDS Leafrin)
