kesp_add_bench(peers_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/peers_bench.cpp DEPENDS Photrel Leafrin Lexmond)
