# The annotation editor: its blur of a 1000 x 800 region against libvips'
# gaussblur of the same region (the peer), and a marked-up 2880 x 1800 sheet.
kesp_add_bench(inkwen_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/inkwen_bench.cpp DEPENDS Inkwen)
