# The film's frames: 60 frames of the "upload" scene drawn and encoded through
# the film's encoder, beside ffmpeg encoding the same frames from a raw file.
if(TARGET CatchApp)
  kesp_add_bench(film_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/film_bench.cpp DEPENDS CatchApp)
endif()
