# A huge picture in a small BMP opened in the framer's and the annotation
# editor's windows, one process a run: time and peak memory.
kesp_add_bench(window_open_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_open_bench.cpp
               DEPENDS Kadrel Inkwen KespTestPictures Qt6::Test)
