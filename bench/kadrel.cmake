# The screenshot framer: preview and full-size renders of a 5K screenshot, and
# its PNG export against libvips' own pngsave of the same pixels.
kesp_add_bench(kadrel_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/kadrel_bench.cpp DEPENDS Kadrel)
