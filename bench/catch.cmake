# The catch engine's ranking and tile choice, asked on the main thread while a drag moves.
if(TARGET Catch)
  kesp_add_bench(catch_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/catch_bench.cpp DEPENDS Catch)
endif()

# One frame of the island at the notch, drawn on every display refresh while the pointer moves.
if(TARGET Catch)
  kesp_add_bench(catch_island_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/catch_island.cpp DEPENDS Catch)
endif()

# From a spotted drag of one photo to the panel's first frame, with the real
# tools answering (offscreen drawing; the X server's own time is not in it).
if(TARGET Catch AND TARGET CatchApp)
  kesp_add_bench(catch_first_frame_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/catch_first_frame.cpp DEPENDS Catch CatchApp)
endif()

# From a spotted drag of a 12-megapixel JPEG or HEIC to the first island frame
# that shows it on the tiles, beside `vipsthumbnail -s 512` on the same file;
# the shelf's thumbnail of the same photo in each format.
if(TARGET Catch AND TARGET CatchApp)
  kesp_add_bench(catch_preview_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/catch_preview.cpp ${CMAKE_CURRENT_LIST_DIR}/support/CatchBench.cpp
    DEPENDS Catch CatchApp)
endif()

# A huge picture in a small BMP beside it as a PNG, read by the island, the
# shelf and the text grabber, each in a process of its own, with its peak memory.
if(TARGET Catch AND TARGET CatchApp)
  kesp_add_bench(bmp_beside_png_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/bmp_beside_png.cpp ${CMAKE_CURRENT_LIST_DIR}/support/CatchBench.cpp
    DEPENDS Catch CatchApp KespTestPictures)
endif()

# Eight "Make it a JPG" jobs of an 8000 × 6000 PNG dropped at once, started
# through the catcher's job runner: threads, peak memory, first and last outcome.
if(TARGET Catch AND TARGET Photrel)
  kesp_add_bench(jobs_at_once_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/jobs_at_once_bench.cpp DEPENDS Catch Photrel)
endif()
