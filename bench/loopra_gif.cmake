# The GIF engine: our encoder against FFmpeg's two-pass palette filters.
kesp_add_bench(loopra_gif_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/loopra_gif_bench.cpp DEPENDS Loopra)
